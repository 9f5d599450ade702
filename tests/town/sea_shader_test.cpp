// The sea shader drawn by the GPU, checked point by point against the water's formulas worked out
// on the CPU.
#include "sea_reference.hpp"
#include "town/sea_shader.hpp"
#include "town/tint.hpp"

#include "town/fit.hpp"

#include <engine/render/projection.hpp>
#include <engine/render/renderer.hpp>
#include <engine/render/transform.hpp>
#include <engine/window/window.hpp>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

namespace velmor_client::town {
namespace {

constexpr int side = 96; // pixels of the pictures each way

// `extent` world units each way around `centre`.
struct View {
    glm::vec2 centre;
    float extent;

    // The world (x, z) at the middle of a pixel.
    glm::vec2 world_at(int x, int y) const {
        const float unit = extent / side;
        return {centre.x + (x + 0.5f - side / 2.0f) * unit, centre.y + (y + 0.5f - side / 2.0f) * unit};
    }
};

class SeaShader : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowDesc desc;
        desc.title = "sea";
        desc.width = 32;
        desc.height = 32;
        desc.resizable = false;
        desc.visible = false;
        auto opened = engine::open_window(desc);
        ASSERT_TRUE(opened) << opened.error();
        window.emplace(std::move(*opened));
        auto made = engine::Renderer::create();
        ASSERT_TRUE(made) << made.error();
        renderer = std::move(*made);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }

    // The water seen straight from above: picture right is world +X, picture up world -Z.
    engine::Picture draw(const Sea& sea, float time, View view) {
        auto material = renderer->add_material(sea_material(sea));
        EXPECT_TRUE(material) << material.error();
        if (!material) return {};
        const engine::ImageHandle image = renderer->create_image(side, side);
        engine::Frame frame{32, 32, time, {}, {}};
        engine::CameraView camera;
        camera.target = engine::RenderTarget::to_image(image);
        camera.projection = engine::Orthographic{
            .near = 1, .far = 100, .scaling_mode = engine::scaling::Fixed{view.extent, view.extent}};
        camera.world = engine::Transform::from_translation({view.centre.x, 50, view.centre.y})
                           .looking_at({view.centre.x, 0, view.centre.y}, {0, 0, -1})
                           .matrix();
        frame.cameras.push_back(camera);
        frame.items.push_back(engine::DrawItem{renderer->add_mesh(engine::plane(30, 59)), *material, glm::mat4(1)});
        renderer->render(frame);
        return *renderer->read_image(image);
    }

    std::optional<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
};

int srgb_byte(float linear) {
    return static_cast<int>(engine::linear_to_srgb(std::clamp(linear, 0.0f, 1.0f)) * 255.0f + 0.5f);
}

// The largest difference of the three channels between a pixel and a linear colour, in sRGB bytes.
int distance(const std::uint8_t* pixel, glm::vec3 linear) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(pixel[k] - srgb_byte(linear[k])));
    return d;
}

struct Feature {
    const char* name;
    bool (*shows)(const testing::SeaSample&);
};

bool calm(const testing::SeaSample& s) {
    return s.web < 0.01f && s.ring < 0.01f && s.foot < 0.01f && s.disc < 0.01f && s.path < 0.01f && s.stars < 0.01f;
}

// One kind of place on the water each; the first smooth pixel of each kind is compared.
const Feature wide_features[] = {
    {"deep water", [](const testing::SeaSample& s) { return s.off > 5.5f && calm(s); }},
    {"swell's back", [](const testing::SeaSample& s) { return s.swell > 0.06f && calm(s); }},
    {"swell's trough", [](const testing::SeaSample& s) { return s.swell < -0.06f && calm(s); }},
    {"pale shelf", [](const testing::SeaSample& s) { return s.shelf > 0.9f && s.off > 0 && calm(s); }},
    {"land under foam", [](const testing::SeaSample& s) { return s.off < -1; }},
    {"web of light", [](const testing::SeaSample& s) { return s.web > 0.3f && s.off > 2; }},
    {"disc", [](const testing::SeaSample& s) { return s.disc > 0.99f && s.bite < 0.01f; }},
    {"bitten part of the disc", [](const testing::SeaSample& s) { return s.disc > 0.99f && s.bite > 0.99f; }},
    {"path of light", [](const testing::SeaSample& s) { return s.path > 0.99f && s.disc < 0.01f; }},
};
// The rings are a few hundredths of a unit wide: seen from closer.
const Feature shore_features[] = {
    {"foam ring", [](const testing::SeaSample& s) { return s.ring > 0.5f && s.foot < 0.01f; }},
};

constexpr float moment = 2.5f;
// The island, the sun's place and the path between them.
constexpr View wide{{0, -5}, 24};
// Off the middle of the island's east edge.
constexpr View shore{{6.2f, 0.5f}, 1.5f};

// Looks in the picture of the view for the first pixel of each feature around which the water is
// smooth (a sharp edge moves with the last bit of a rasterised position) and compares it.
void compare(const engine::Picture& picture, const Sea& sea, View view, std::span<const Feature> features) {
    ASSERT_EQ(picture.width, side);
    for (const Feature& feature : features) {
        SCOPED_TRACE(feature.name);
        bool found = false;
        for (int y = 0; y < side && !found; ++y)
            for (int x = 0; x < side && !found; ++x) {
                const glm::vec2 p = view.world_at(x, y);
                const testing::SeaSample sample = testing::reference_sea(sea, p, moment);
                if (!feature.shows(sample)) continue;
                bool smooth = true;
                const float nudge = 0.35f * view.extent / side;
                for (glm::vec2 d :
                     {glm::vec2(nudge, 0), glm::vec2(-nudge, 0), glm::vec2(0, nudge), glm::vec2(0, -nudge)}) {
                    const glm::vec3 near = testing::reference_sea(sea, p + d, moment).colour;
                    for (int k = 0; k < 3; ++k)
                        smooth = smooth && std::abs(srgb_byte(near[k]) - srgb_byte(sample.colour[k])) <= 1;
                }
                if (!smooth) continue;
                found = true;
                EXPECT_LE(distance(picture.at(x, y), sample.colour), 3) << "at pixel " << x << "," << y;
            }
        EXPECT_TRUE(found) << "no smooth point of this kind in the picture";
    }
}

TEST_F(SeaShader, AgreesWithTheFormulasAtOnePointOfEveryFeatureInBothLooks) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Sea sea;
        tint_sea(sea, dark);
        compare(draw(sea, moment, wide), sea, wide, wide_features);
        compare(draw(sea, moment, shore), sea, shore, shore_features);
    }
}

TEST_F(SeaShader, AgreesWithTheFormulasOnAGlint) {
    Sea sea;
    tint_sea(sea, false);
    // The glints are stars a tenth of a unit across: find one in the wide view and look closer.
    std::optional<glm::vec2> star;
    for (float z = -12; z < 2 && !star; z += 0.02f)
        for (float x = -6; x < 6 && !star; x += 0.02f)
            if (testing::reference_sea(sea, {x, z}, moment).stars > 0.5f) star = glm::vec2(x, z);
    ASSERT_TRUE(star) << "no glint in the wide view";
    const View close{*star, 0.5f};
    const Feature glint[] = {{"glint", [](const testing::SeaSample& s) { return s.stars > 0.5f; }}};
    compare(draw(sea, moment, close), sea, close, glint);
}

TEST_F(SeaShader, AgreesWithTheFormulasAlmostEverywhere) {
    Sea sea;
    tint_sea(sea, true);
    const engine::Picture picture = draw(sea, moment, wide);
    ASSERT_EQ(picture.width, side);
    int off = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            off += distance(picture.at(x, y), testing::reference_sea(sea, wide.world_at(x, y), moment).colour) > 3;
    // What differs lies on the thinnest lines, where the last bit of a position decides.
    EXPECT_LT(off, side * side / 100);
}

// Seen as the town's camera sees it, the water meets the island's wall at the swell's height
// there: the wall shows above that line and the water below it, never the water's colour on the
// wall nor the wall through the water.
TEST_F(SeaShader, MeetsTheIslandsWallAtTheSwellsHeight) {
    constexpr int size = 192;
    constexpr float rest = -0.47f, half_land = 5.5f;
    Sea sea;
    tint_sea(sea, false);
    auto material = renderer->add_material(sea_material(sea));
    ASSERT_TRUE(material) << material.error();
    const engine::MaterialHandle wall = renderer->add_material(engine::StandardMaterial{engine::Color::linear(1, 0, 1)});
    const engine::ImageHandle image = renderer->create_image(size, size);
    engine::Frame frame{32, 32, moment, {}, {}};
    engine::CameraView camera;
    camera.target = engine::RenderTarget::to_image(image);
    camera.projection = engine::Orthographic{.near = 1, .far = 300, .scaling_mode = engine::scaling::Fixed{4, 4}};
    // Looking at the island's +X wall from where the town's camera looks.
    const glm::vec3 looked_at(half_land, rest, 1.5f);
    camera.world = engine::Transform::from_translation(looked_at + 150.0f * glm::normalize(eye_home))
                       .looking_at(looked_at, {0, 1, 0})
                       .matrix();
    frame.cameras.push_back(camera);
    // The island as one block 11 units wide, its top at 0 and its foot far under the water.
    frame.items.push_back(engine::DrawItem{renderer->add_mesh(engine::cuboid({2 * half_land, 2, 2 * half_land})), wall,
                                           engine::Transform::from_translation({0, -1, 0}).matrix()});
    frame.items.push_back(engine::DrawItem{renderer->add_mesh(engine::plane(400, 0)), *material, glm::mat4(1)});
    renderer->render(frame);
    const engine::Picture picture = *renderer->read_image(image);
    ASSERT_EQ(picture.width, size);

    const glm::mat4 to_world = glm::inverse(
        engine::projection_matrix(camera.projection, glm::vec2(size)) * glm::inverse(camera.world));
    int wall_above = 0, water_over = 0, lifted = 0, lowered = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Where the pixel's line of sight meets the wall's plane.
            const glm::vec2 at((x + 0.5f) / size * 2 - 1, 1 - (y + 0.5f) / size * 2);
            const glm::vec4 near = to_world * glm::vec4(at, -1, 1), far = to_world * glm::vec4(at, 1, 1);
            const glm::vec3 a = glm::vec3(near) / near.w, b = glm::vec3(far) / far.w;
            const glm::vec3 w = a + (b - a) * ((half_land - a.x) / (b.x - a.x));
            if (w.y >= 0 || std::abs(w.z) >= half_land) continue;
            const float water = rest + testing::reference_swell(sea, {w.x, w.z}, moment);
            // A hundredth of a unit either way is left to the rasteriser's rounding.
            if (std::abs(w.y - water) < 0.01f) continue;
            const bool shows_wall = distance(picture.at(x, y), {1, 0, 1}) <= 2;
            if (w.y > water) {
                ++wall_above;
                lowered += w.y < rest;
                EXPECT_TRUE(shows_wall) << "water on the wall at pixel " << x << "," << y;
            } else {
                ++water_over;
                lifted += w.y > rest;
                EXPECT_FALSE(shows_wall) << "the wall through the water at pixel " << x << "," << y;
            }
        }
    EXPECT_GT(wall_above, 1000);
    EXPECT_GT(water_over, 1000);
    // The line is the swell's: above the water's rest in places, below it in others.
    EXPECT_GT(lifted, 20);
    EXPECT_GT(lowered, 20);
}

} // namespace
} // namespace velmor_client::town

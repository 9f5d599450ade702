#include "gl_fixture.hpp"

#include <engine/render/transform.hpp>

#include <cstring>

namespace engine::testing {
namespace {

const char* const tinted_vertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 engine_model;
uniform mat4 engine_view_proj;
void main() { gl_Position = engine_view_proj * engine_model * vec4(position, 1.0); }
)";

const char* const tinted_fragment = R"(#version 330 core
layout(std140) uniform Material { vec4 tint; vec4 extra; };
uniform float engine_time;
out vec4 color;
void main() { color = vec4(tint.rgb + extra.rgb * engine_time, 1.0); }
)";

std::vector<std::byte> block(glm::vec4 tint, glm::vec4 extra) {
    std::vector<std::byte> bytes(32);
    std::memcpy(bytes.data(), &tint, 16);
    std::memcpy(bytes.data() + 16, &extra, 16);
    return bytes;
}

class MaterialTest : public GlTest {
protected:
    Picture draw(MaterialHandle material, float time) {
        const ImageHandle image = renderer->create_image(16, 16);
        Frame f = frame();
        f.time = time;
        f.cameras.push_back(square_camera(image));
        f.items.push_back(DrawItem{renderer->add_mesh(cuboid({4, 4, 1})), material, glm::mat4(1)});
        renderer->render(f);
        return *renderer->read_image(image);
    }
};

TEST_F(MaterialTest, UniformBlockAndTimeReachThePicture) {
    auto material = renderer->add_material(
        CustomMaterialDesc{"tinted", tinted_vertex, tinted_fragment, block({0.2f, 0.5f, 0.0f, 1}, {0, 0, 0.25f, 0}), {}});
    ASSERT_TRUE(material) << material.error();
    Picture p = draw(*material, 2.0f);
    EXPECT_PIXEL_NEAR(p, 8, 8, srgb_byte(0.2f), srgb_byte(0.5f), srgb_byte(0.5f), 1);

    // New uniform bytes show in the next frame.
    ASSERT_TRUE(renderer->set_uniforms(*material, block({1, 0, 0, 1}, {0, 0, 0, 0})));
    p = draw(*material, 2.0f);
    EXPECT_PIXEL_NEAR(p, 8, 8, 255, 0, 0, 1);
}

TEST_F(MaterialTest, StandardMaterialShowsItsSrgbBaseColourUnderAmbientLight) {
    const MaterialHandle material = renderer->add_material(StandardMaterial{Color::srgb_hex(0x3D5F63)});
    Picture p = draw(material, 0);
    EXPECT_PIXEL_NEAR(p, 8, 8, 0x3D, 0x5F, 0x63, 1);
    // Changing the material in place is seen next frame.
    renderer->standard_material(material)->base_color = Color::srgb_hex(0xF8F0DC);
    p = draw(material, 0);
    EXPECT_PIXEL_NEAR(p, 8, 8, 0xF8, 0xF0, 0xDC, 1);
    EXPECT_EQ(renderer->standard_material(MaterialHandle{999}), nullptr);
    EXPECT_FALSE(renderer->set_uniforms(material, {})); // not a custom material
}

// Two tables of two texels each: the first read at its nearest texel, the second between its two.
const char* const table_fragment = R"(#version 330 core
uniform sampler2D first;
uniform sampler2D second;
out vec4 color;
void main() {
    color = vec4(texture(first, vec2(1.25, 0.5)).r,  // beyond the edge: as at 0.25, the first texel
                 texture(second, vec2(0.5, 0.5)).r,  // halfway between the texels
                 texture(first, vec2(0.51, 0.5)).r, // nearest: the second texel
                 1.0);
}
)";

std::shared_ptr<const MaterialTable> two_texels(float left, float right, bool smooth) {
    return std::make_shared<const MaterialTable>(MaterialTable{2, 1, 1, {left, right}, smooth});
}

TEST_F(MaterialTest, TablesReachTheirSamplersRepeatingAndReadNearestOrBetweenTexels) {
    auto material = renderer->add_material(CustomMaterialDesc{
        "tables",
        tinted_vertex,
        table_fragment,
        {},
        {{"first", two_texels(0.2f, 0.8f, false)}, {"second", two_texels(0.1f, 0.5f, true)}}});
    ASSERT_TRUE(material) << material.error();
    const Picture p = draw(*material, 0);
    EXPECT_PIXEL_NEAR(p, 8, 8, srgb_byte(0.2f), srgb_byte(0.3f), srgb_byte(0.8f), 1);

    // A table short of values is a sentence, not a read past its end.
    auto short_table = std::make_shared<const MaterialTable>(MaterialTable{2, 2, 4, {0.5f, 0.5f}, false});
    auto refused =
        renderer->add_material(CustomMaterialDesc{"short", tinted_vertex, table_fragment, {}, {{"first", short_table}}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The material \"short\" has a table whose values do not fill it.");
}

// Shaded per pixel: the colour tells which material shaded the pixel (red or blue) and where its
// point lies (green follows the point's height).
const char* const point_vertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 engine_model;
uniform mat4 engine_view_proj;
out vec3 world;
void main() {
    vec4 placed = engine_model * vec4(position, 1.0);
    world = placed.xyz;
    gl_Position = engine_view_proj * placed;
}
)";

const char* const point_fragment = R"(#version 330 core
layout(std140) uniform Material { vec4 tint; vec4 extra; };
out vec4 color;
void main() {
    vec3 p = engine_point();
    color = vec4(tint.r, 0.5 + 0.4 * p.y, tint.b, 1.0);
}
)";

TEST_F(MaterialTest, PerPixelMaterialsShadeOnlyThePixelsWhereTheirOwnSurfaceIsInFront) {
    auto red = renderer->add_material(
        CustomMaterialDesc{"red", point_vertex, point_fragment, block({1, 0, 0, 1}, {}), {}, true});
    auto blue = renderer->add_material(
        CustomMaterialDesc{"blue", point_vertex, point_fragment, block({0, 0, 1, 1}, {}), {}, true});
    ASSERT_TRUE(red) << red.error();
    ASSERT_TRUE(blue) << blue.error();
    const MaterialHandle grey = renderer->add_material(StandardMaterial{Color::srgb_hex(0x3D5F63)});

    const ImageHandle image = renderer->create_image(16, 16);
    Frame f = frame();
    f.cameras.push_back(square_camera(image));
    const MeshHandle half = renderer->add_mesh(cuboid({1, 2, 0.1f}));
    const MeshHandle quarter = renderer->add_mesh(cuboid({1, 1, 0.1f}));
    const auto at = [](float x, float y, float z) { return Transform::from_translation({x, y, z}).matrix(); };
    // Red on the left, blue on the right; grey before the red's upper half and behind the blue's
    // lower half.
    f.items.push_back(DrawItem{half, *red, at(-0.5f, 0, 0)});
    f.items.push_back(DrawItem{quarter, grey, at(-0.5f, 0.5f, 1)});
    f.items.push_back(DrawItem{half, *blue, at(0.5f, 0, 0)});
    f.items.push_back(DrawItem{quarter, grey, at(0.5f, -0.5f, -1)});
    renderer->render(f);
    const Picture p = *renderer->read_image(image);

    // Pixel rows from the top: row 12's middle is 0.5625 units below the middle.
    const int low = srgb_byte(0.5f - 0.4f * 0.5625f), high = srgb_byte(0.5f + 0.4f * 0.5625f);
    EXPECT_PIXEL_NEAR(p, 4, 3, 0x3D, 0x5F, 0x63, 1);   // grey in front of the red
    EXPECT_PIXEL_NEAR(p, 4, 12, 255, low, 0, 2);      // the red where nothing is in front
    EXPECT_PIXEL_NEAR(p, 12, 3, 0, high, 255, 2);     // the blue, not the red's program
    EXPECT_PIXEL_NEAR(p, 12, 12, 0, low, 255, 2);     // the blue over the grey behind it
}

// Seen from above, three squares of the standard material: facing up, turned over, and mirrored
// (x scaled by -1, which winds its corners the other way round) but still facing up.
TEST_F(MaterialTest, StandardMaterialsDrawTheFrontOfTheirTrianglesAloneMirroredOrNot) {
    const MaterialHandle grey = renderer->add_material(StandardMaterial{Color::srgb_hex(0x3D5F63)});
    const ImageHandle image = renderer->create_image(24, 8);
    Frame f = frame();
    CameraView camera;
    camera.target = RenderTarget::to_image(image);
    camera.clear = ClearColorConfig::custom_color(Color::linear(0, 0, 0, 1));
    camera.projection = Orthographic{.near = 0.1f, .far = 10, .scaling_mode = scaling::Fixed{3, 1}};
    camera.world = Transform::from_translation({0, 5, 0}).looking_at({0, 0, 0}, {0, 0, -1}).matrix();
    f.cameras.push_back(camera);
    const MeshHandle square = renderer->add_mesh(plane(0.4f, 0));
    Transform up = Transform::from_translation({-1, 0, 0});
    Transform over = Transform::from_translation({0, 0, 0});
    over.rotation = glm::quat(0, 1, 0, 0); // half a turn about +X
    Transform mirrored = Transform::from_translation({1, 0, 0});
    mirrored.scale = {-1, 1, 1};
    for (const Transform& t : {up, over, mirrored}) f.items.push_back(DrawItem{square, grey, t.matrix()});
    renderer->render(f);
    const Picture p = *renderer->read_image(image);

    EXPECT_PIXEL_NEAR(p, 4, 4, 0x3D, 0x5F, 0x63, 1);  // facing up
    EXPECT_PIXEL_NEAR(p, 12, 4, 0, 0, 0, 1);          // its back: not drawn
    EXPECT_PIXEL_NEAR(p, 20, 4, 0x3D, 0x5F, 0x63, 1); // mirrored, facing up
}

// Traced: the surface z = x / 2, found along each pixel's line of sight; red, with green following
// the height of the point found. Its mesh is drawn in front of that surface.
const char* const traced_fragment = R"(#version 330 core
layout(std140) uniform Material { vec4 tint; vec4 extra; };
out vec4 color;
void main() {
    vec3 from, to_far;
    engine_sight(from, to_far);
    vec3 p = from + to_far * ((0.5 * from.x - from.z) / (to_far.z - 0.5 * to_far.x));
    engine_show(p);
    color = vec4(tint.r, 0.5 + 0.4 * p.z, tint.b, 1.0);
}
)";

TEST_F(MaterialTest, TracedMaterialsShadeTheirOwnPointsWhereNothingDrawnBeforeIsInFront) {
    auto red = renderer->add_material(
        CustomMaterialDesc{"traced", tinted_vertex, traced_fragment, block({1, 0, 0, 1}, {}), {}, true, true});
    ASSERT_TRUE(red) << red.error();
    const MaterialHandle grey = renderer->add_material(StandardMaterial{Color::srgb_hex(0x3D5F63)});

    const ImageHandle image = renderer->create_image(16, 16);
    Frame f = frame();
    f.cameras.push_back(square_camera(image));
    const auto at = [](float x, float y, float z) { return Transform::from_translation({x, y, z}).matrix(); };
    // Grey over the whole upper half in front of the traced mesh, and over the lower half at z = 0:
    // in front of the surface on the left (z < 0 there), behind it on the right.
    f.items.push_back(DrawItem{renderer->add_mesh(cuboid({2, 1, 0.1f})), grey, at(0, 0.5f, 2)});
    f.items.push_back(DrawItem{renderer->add_mesh(cuboid({2, 2, 0.1f})), *red, at(0, 0, 1)});
    f.items.push_back(DrawItem{renderer->add_mesh(cuboid({2, 1, 0.1f})), grey, at(0, -0.5f, 0)});
    renderer->render(f);
    const Picture p = *renderer->read_image(image);

    // Pixel columns from the left: column 13's middle is 0.6875 units right of the middle, where
    // the surface lies at z = 0.34375.
    EXPECT_PIXEL_NEAR(p, 12, 3, 0x3D, 0x5F, 0x63, 1);                           // grey before the mesh
    EXPECT_PIXEL_NEAR(p, 2, 12, 0x3D, 0x5F, 0x63, 1);                           // grey before the surface
    EXPECT_PIXEL_NEAR(p, 13, 12, 255, srgb_byte(0.5f + 0.4f * 0.34375f), 0, 2); // the surface before the grey
}

TEST_F(MaterialTest, ShaderThatDoesNotCompileIsASentenceNamingIt) {
    auto material = renderer->add_material(
        CustomMaterialDesc{"broken", tinted_vertex, "#version 330 core\nvoid main() { nonsense; }\n", {}, {}});
    ASSERT_FALSE(material);
    EXPECT_NE(material.error().find("The fragment shader of \"broken\" does not compile"), std::string::npos)
        << material.error();
}

} // namespace
} // namespace engine::testing

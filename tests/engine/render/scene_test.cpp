/*
 * Draws small scenes into offscreen images and checks single pixels of what is read back. Each
 * test creates an image, points one or more cameras at it, fills a frame with cameras and items,
 * renders, and only then reads the picture. With the shared orthographic camera one world unit is
 * one pixel, so expected pixels follow from world coordinates by hand: x grows to the right from
 * the image's middle, while rows count down from the top.
 */
#include "gl_fixture.hpp"

#include <engine/render/transform.hpp>

namespace engine::testing {
namespace {

// All three channels differ, and no box here uses this colour, so a pixel that matches it was
// cleared and not drawn on.
constexpr std::uint32_t background = 0x203040;

class SceneTest : public GlTest {
protected:
    // A camera at z = 10 looking down -Z, one world unit per pixel, the origin in the middle.
    CameraView ortho_camera(ImageHandle image) const {
        CameraView camera;
        camera.target = RenderTarget::to_image(image);
        camera.clear = ClearColorConfig::custom_color(Color::srgb_hex(background));
        // Seen from z = 10, this range keeps world z from 9.9 down to -90, which holds the boxes
        // the tests place between z = 0 and 5.
        camera.projection = Orthographic{.near = 0.1f, .far = 100, .scaling_mode = scaling::WindowSize{1}};
        camera.world = Transform::from_translation({0, 0, 10}).matrix();
        return camera;
    }
    // Adds a new mesh and a new material on each call, so two boxes never share either, even with
    // equal arguments. Tests about sharing have to build their items from handles of their own.
    DrawItem box(glm::vec3 size, glm::vec3 at, std::uint32_t srgb, RenderLayers layers = default_layers) {
        const MeshHandle mesh = renderer->add_mesh(cuboid(size));
        const MaterialHandle material = renderer->add_material(StandardMaterial{Color::srgb_hex(srgb)});
        return DrawItem{mesh, material, Transform::from_translation(at).matrix(), layers};
    }
    // Compares red, green and blue, each within one step of 255 to absorb rounding in the sRGB
    // conversion. Alpha is not looked at.
    static bool is(const Picture& p, int x, int y, std::uint32_t srgb) {
        const std::uint8_t* px = p.at(x, y);
        const int want[3] = {int((srgb >> 16) & 0xFF), int((srgb >> 8) & 0xFF), int(srgb & 0xFF)};
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(px[i]) - want[i]) > 1) return false;
        return true;
    }
};

TEST_F(SceneTest, CuboidUnderOrthographicCameraCoversItsProjectedPixels) {
    const ImageHandle image = renderer->create_image(100, 80);
    Frame f = frame();
    f.cameras.push_back(ortho_camera(image));
    // x from 5 to 25 and y from -10 to 0: pixels 55..74 across and rows 40..49 down.
    f.items.push_back(box({20, 10, 2}, {15, -5, 0}, 0xFF8000));
    renderer->render(f);
    const Picture p = *renderer->read_image(image);
    // Counts orange pixels over the whole image, so the total must come to 20 × 10 = 200 as well
    // as each pixel being right by itself.
    int covered = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const bool inside = x >= 55 && x < 75 && y >= 40 && y < 50;
            const bool orange = is(p, x, y, 0xFF8000);
            covered += orange;
            if (inside) EXPECT_TRUE(orange) << x << "," << y;
            else EXPECT_TRUE(is(p, x, y, background)) << x << "," << y;
        }
    }
    EXPECT_EQ(covered, 200);
}

TEST_F(SceneTest, AutoMinScalingKeepsTheAskedAreaInView) {
    const ImageHandle image = renderer->create_image(120, 60);
    Frame f = frame();
    CameraView camera = ortho_camera(image);
    // At least 20 × 20 units: the 60-pixel height shows 20, so 3 pixels per unit.
    camera.projection = Orthographic{.near = 0.1f, .far = 100, .scaling_mode = scaling::AutoMin{20, 20}};
    f.cameras.push_back(camera);
    f.items.push_back(box({2, 2, 2}, {0, 0, 0}, 0x00FF00));
    renderer->render(f);
    const Picture p = *renderer->read_image(image);
    // The 2-unit box is 6 pixels wide around the middle (60, 30): columns 57 to 62 and rows 27 to
    // 32. These two checks are its opposite corners; at one pixel per unit it would reach only 59
    // to 60 and both would fail.
    EXPECT_TRUE(is(p, 57, 27, 0x00FF00));
    EXPECT_TRUE(is(p, 62, 32, 0x00FF00));
    EXPECT_TRUE(is(p, 52, 30, background));
    EXPECT_TRUE(is(p, 67, 30, background));
}

TEST_F(SceneTest, DepthDecidesWhatShowsAndLayersWhatIsDrawn) {
    const ImageHandle image = renderer->create_image(40, 40);
    Frame f = frame();
    f.cameras.push_back(ortho_camera(image));
    f.items.push_back(box({10, 10, 1}, {0, 0, 2}, 0xFF0000));     // nearer, drawn first
    f.items.push_back(box({20, 20, 1}, {0, 0, 0}, 0x0000FF));     // farther, drawn last
    // This box is nearest to the camera and as large as the image, so if its layer were ignored it
    // would hide everything the three checks look for.
    f.items.push_back(box({40, 40, 1}, {0, 0, 5}, 0xFFFFFF, 2u)); // another layer: not seen
    renderer->render(f);
    const Picture p = *renderer->read_image(image);
    EXPECT_TRUE(is(p, 20, 20, 0xFF0000));
    // Column 12 lies in the blue box (10 to 29) but outside the red one (15 to 24).
    EXPECT_TRUE(is(p, 12, 20, 0x0000FF));
    EXPECT_TRUE(is(p, 2, 2, background));
}

// Neighbouring items of one mesh and one material are drawn together: each still shows where its
// own matrix puts it, a run broken by another material or mesh resumes after it, and a removed
// material hides only its items.
TEST_F(SceneTest, ItemsSharingAMeshAndMaterialEachShowInTheirPlace) {
    const ImageHandle image = renderer->create_image(100, 40);
    Frame f = frame();
    f.cameras.push_back(ortho_camera(image));
    const MeshHandle tile = renderer->add_mesh(cuboid({8, 8, 1}));
    const MaterialHandle red = renderer->add_material(StandardMaterial{Color::srgb_hex(0xFF0000)});
    const MaterialHandle gone = renderer->add_material(StandardMaterial{Color::srgb_hex(0xFFFFFF)});
    // Items may still name the removed handle; the one at x = -16 below does, in the middle of a
    // run of red tiles.
    renderer->remove_material(gone);
    const auto at = [](float x) { return Transform::from_translation({x, 0, 0}).matrix(); };
    f.items.push_back({tile, red, at(-40), default_layers});
    f.items.push_back({tile, red, at(-28), default_layers});
    f.items.push_back({tile, gone, at(-16), default_layers});
    f.items.push_back({tile, red, at(-4), default_layers});
    // Breaks the run by both mesh and material, since box() makes its own of each; the removed
    // material above breaks it by material alone.
    f.items.push_back(box({8, 8, 1}, {8, 0, 0}, 0x00FF00));
    f.items.push_back({tile, red, at(20), default_layers});
    f.items.push_back({tile, red, at(32), default_layers});
    renderer->render(f);
    const Picture p = *renderer->read_image(image);
    // A tile's middle column is 50 plus its x, so -40 lands on 10 and 32 on 82. Tiles are 8 wide
    // and 12 apart, which leaves the 4-pixel gaps that the background columns below fall in.
    for (const int x : {10, 22, 46, 70, 82}) EXPECT_TRUE(is(p, x, 20, 0xFF0000)) << x;
    EXPECT_TRUE(is(p, 34, 20, background));
    EXPECT_TRUE(is(p, 58, 20, 0x00FF00));
    for (const int x : {4, 16, 28, 40, 52, 64, 76, 88, 96}) EXPECT_TRUE(is(p, x, 20, background)) << x;
}

TEST_F(SceneTest, CamerasDrawInOrderAndOnlyTheFirstOnATargetClears) {
    struct Case {
        int left_order, right_order;
        std::uint32_t expected_background;
    };
    // The left camera clears red, the right one blue; each draws one box on its own layer.
    const Case cases[] = {{0, 1, 0xFF0000}, {1, 0, 0x0000FF}, {5, -3, 0x0000FF}};
    for (const Case& c : cases) {
        const ImageHandle image = renderer->create_image(40, 20);
        Frame f = frame();
        CameraView left = ortho_camera(image);
        left.id = 1;
        left.order = c.left_order;
        left.layers = 1;
        left.clear = ClearColorConfig::custom_color(Color::srgb_hex(0xFF0000));
        left.viewport = Viewport{0, 0, 20, 20};
        // Copied after the left camera is complete, so the target and projection carry over; the
        // five fields set above are then each given a value of their own.
        CameraView right = left;
        right.id = 2;
        right.order = c.right_order;
        right.layers = 2;
        right.clear = ClearColorConfig::custom_color(Color::srgb_hex(0x0000FF));
        right.viewport = Viewport{20, 0, 20, 20};
        f.cameras = {left, right};
        f.items.push_back(box({4, 4, 1}, {0, 0, 0}, 0x00FF00, 1));
        f.items.push_back(box({4, 4, 1}, {0, 0, 0}, 0xFFFF00, 2));
        renderer->render(f);
        const Picture p = *renderer->read_image(image);
        EXPECT_TRUE(is(p, 10, 10, 0x00FF00)) << c.left_order; // the left box survives either order
        EXPECT_TRUE(is(p, 30, 10, 0xFFFF00)) << c.left_order; // the right box too
        // One pixel from each viewport, both expecting the same colour: the first camera's clear
        // covers the whole target and not just its own half.
        EXPECT_TRUE(is(p, 2, 2, c.expected_background)) << c.left_order;
        EXPECT_TRUE(is(p, 37, 17, c.expected_background)) << c.left_order;
    }
}

TEST_F(SceneTest, CustomTriangleListCoversItsTriangleOnly) {
    const ImageHandle image = renderer->create_image(40, 40);
    Frame f = frame();
    f.cameras.push_back(ortho_camera(image));
    // One triangle: the lower left half of the square from (-20, -20) to (20, 20).
    auto mesh =
        triangle_list({{-20, -20, 0}, {20, -20, 0}, {-20, 20, 0}}, std::vector<glm::vec3>(3, {0, 0, 1}), {0, 1, 2});
    // Building the list can fail, so the result is checked before it is dereferenced.
    ASSERT_TRUE(mesh) << mesh.error();
    f.items.push_back(DrawItem{renderer->add_mesh(*mesh),
                               renderer->add_material(StandardMaterial{Color::srgb_hex(0x00FFFF)}), glm::mat4(1)});
    renderer->render(f);
    const Picture p = *renderer->read_image(image);
    EXPECT_TRUE(is(p, 2, 37, 0x00FFFF)); // bottom left
    // The slanted edge runs where x + y = 0, which makes a pixel covered when its column is less
    // than its row: 15 < 30 is inside, and (30, 15) below is its mirror outside.
    EXPECT_TRUE(is(p, 15, 30, 0x00FFFF));
    EXPECT_TRUE(is(p, 37, 2, background)); // top right
    EXPECT_TRUE(is(p, 30, 15, background));
}

TEST_F(SceneTest, InactiveCameraDrawsNothing) {
    const ImageHandle image = renderer->create_image(8, 8);
    Frame f = frame();
    CameraView first = ortho_camera(image);
    first.clear = ClearColorConfig::custom_color(Color::srgb_hex(0x102030));
    first.layers = 2; // sees no item
    CameraView off = ortho_camera(image);
    // Were it counted, this camera would come first and do the clearing, and its view of the white
    // box would fill the image. The other camera's colour at the middle rules out both.
    off.order = -1;
    off.active = false;
    f.cameras = {first, off};
    f.items.push_back(box({100, 100, 1}, {0, 0, 0}, 0xFFFFFF));
    renderer->render(f);
    EXPECT_TRUE(is(*renderer->read_image(image), 4, 4, 0x102030));
}

TEST_F(SceneTest, PerspectiveCameraSeesASubdividedPlaneFromAbove) {
    const ImageHandle image = renderer->create_image(32, 32);
    Frame f = frame();
    CameraView camera;
    camera.target = RenderTarget::to_image(image);
    camera.clear = ClearColorConfig::custom_color(Color::srgb_hex(background));
    camera.projection = Perspective{};
    // The camera looks straight down, so the up direction cannot be the Y axis, which is parallel
    // to the view; -Z is used instead.
    camera.world = Transform::from_translation({0, 10, 0}).looking_at({0, 0, 0}, {0, 0, -1}).matrix();
    f.cameras.push_back(camera);
    const MeshHandle sheet = renderer->add_mesh(plane(1, 3));
    const MaterialHandle white = renderer->add_material(StandardMaterial{Color::srgb_hex(0xFFFFFF)});
    f.items.push_back(DrawItem{sheet, white, glm::mat4(1)});
    renderer->render(f);
    const Picture p = *renderer->read_image(image);
    EXPECT_TRUE(is(p, 16, 16, 0xFFFFFF));
    // The sheet covers the middle of the view but does not reach its corner.
    EXPECT_TRUE(is(p, 1, 1, background));
}

} // namespace
} // namespace engine::testing

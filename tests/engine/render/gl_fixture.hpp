/*
 * Sets up a new window and renderer around each GL test and offers helpers for cameras and pixel
 * checks. A test starts from `frame()`, adds cameras such as the one from `square_camera`,
 * renders, and compares the picture it reads back with EXPECT_PIXEL_NEAR. The window has to exist
 * before the renderer and outlast it.
 */
#pragma once
// A hidden window with a GL context and a renderer, headless under SDL_VIDEODRIVER=offscreen.
#include <engine/render/renderer.hpp>
#include <engine/render/transform.hpp>
#include <engine/window/window.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace engine::testing {

class GlTest : public ::testing::Test {
protected:
    static constexpr int window_width = 64;
    static constexpr int window_height = 48;

    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment. This must come before the
        // window opens, since SDL picks its driver when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowDesc desc;
        desc.title = "test";
        desc.width = window_width;
        desc.height = window_height;
        desc.resizable = false;
        desc.visible = false;
        auto opened = open_window(desc);
        // A failed assertion here leaves SetUp, and GoogleTest then skips the test body but still
        // runs TearDown, where resetting an empty member does nothing.
        ASSERT_TRUE(opened) << opened.error();
        window.emplace(std::move(*opened));
        auto made = Renderer::create();
        ASSERT_TRUE(made) << made.error();
        renderer = std::move(*made);
    }
    void TearDown() override {
        // The renderer goes first because its GL objects belong to the window's context.
        renderer.reset();
        window.reset();
    }

    Frame frame() const { return Frame{window_width, window_height, 0, {}, {}}; }

    std::optional<Window> window;
    std::unique_ptr<Renderer> renderer;
};

// sRGB bytes of a colour given in linear values.
inline int srgb_byte(float linear) { return static_cast<int>(linear_to_srgb(linear) * 255.0f + 0.5f); }

// The do/while makes the checks one statement, so a loop without braces can take the macro as its
// body. `x` and `y` are evaluated several times and must have no side effects.
#define EXPECT_PIXEL_NEAR(picture, x, y, r, g, b, tolerance)                                                           \
    do {                                                                                                               \
        const std::uint8_t* px_ = (picture).at((x), (y));                                                              \
        EXPECT_NEAR(px_[0], (r), (tolerance)) << "red at " << (x) << "," << (y);                                       \
        EXPECT_NEAR(px_[1], (g), (tolerance)) << "green at " << (x) << "," << (y);                                     \
        EXPECT_NEAR(px_[2], (b), (tolerance)) << "blue at " << (x) << "," << (y);                                      \
    } while (0)

// An orthographic camera 5 units out along +z, seeing 2 × 2 units around the origin, drawing into
// an image.
inline CameraView square_camera(ImageHandle image) {
    CameraView camera;
    camera.target = RenderTarget::to_image(image);
    // From z = 5 the depth range 0.1 to 10 covers z from 4.9 down to -5, and the picture's edges
    // lie at x and y of ±1.
    camera.projection = Orthographic{.near = 0.1f, .far = 10, .scaling_mode = scaling::Fixed{2, 2}};
    camera.world = Transform::from_translation({0, 0, 5}).matrix();
    return camera;
}

// A full-screen pass that reads the picture: every pixel inverted.
inline constexpr const char* invert_fragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
out vec4 color;
void main() { vec4 c = texture(source, uv); color = vec4(1.0 - c.rgb, c.a); }
)";

} // namespace engine::testing

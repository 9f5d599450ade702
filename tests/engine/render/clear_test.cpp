/*
 * Checks clearing, the sRGB conversion of the output and the reuse of textures, on a real GL
 * context from GlTest. The picture tests put one camera in a frame, render it and read the bytes
 * back from an image or the window. The cache tests work on a TextureCache of their own and need
 * only the fixture's context. Since every test gets a new renderer, a changed setting or an added
 * pass does not reach the next test.
 */
#include "gl_fixture.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::testing {
namespace {

class ClearTest : public GlTest {};

TEST_F(ClearTest, ClearedTargetReadsBackItsSrgbColour) {
    struct Case {
        std::uint32_t srgb;
    };
    const Case cases[] = {{0x000000}, {0xFFFFFF}, {0x3366CC}, {0x808080}, {0xD9EFCF}, {0x0A0B0C}};
    for (const Case& c : cases) {
        const ImageHandle image = renderer->create_image(16, 8);
        Frame f = frame();
        CameraView camera;
        camera.target = RenderTarget::to_image(image);
        // The colour is held in linear values and converted back to sRGB on output, so a tolerance
        // of one step allows for rounding on the way.
        camera.clear = ClearColorConfig::custom_color(Color::srgb_hex(c.srgb));
        f.cameras.push_back(camera);
        renderer->render(f);
        auto picture = renderer->read_image(image);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width, 16);
        ASSERT_EQ(picture->height, 8);
        const int r = (c.srgb >> 16) & 0xFF, g = (c.srgb >> 8) & 0xFF, b = c.srgb & 0xFF;
        // Two opposite corners and a pixel inside show that the clear covers the whole 16 × 8
        // target.
        for (auto [x, y] : {std::pair{0, 0}, {15, 7}, {8, 4}}) EXPECT_PIXEL_NEAR(*picture, x, y, r, g, b, 1);
    }
}

// The picture is written out in the exact sRGB curve's bytes: every value its half floats hold
// from 0 to 1 is put in the picture and read back from the image. Only a value whose exact byte
// lies within a five-hundredth of a step of halfway between two may round the other way.
TEST_F(ClearTest, EveryLinearValueIsWrittenAsItsSrgbByte) {
    // 128 × 128 gives 16384 texels, enough for the 15361 half floats from 0 to 0x3C00. The texels
    // left over keep 1.0.
    constexpr int side = 128;
    constexpr std::uint16_t one = 0x3C00; // 1.0 as a half float
    std::vector<std::uint16_t> halves(std::size_t(side) * side * 4, one);
    // The bit pattern is also the texel index. It goes into red and blue, while green and alpha
    // stay at one, so a mix-up with green would show.
    for (std::uint16_t h = 0; h <= one; ++h) halves[std::size_t(h) * 4] = halves[std::size_t(h) * 4 + 2] = h;
    // The pass overwrites the main texture, so the values meet only what the renderer does after
    // this phase. It refers to `halves` without copying, which must therefore outlive the render
    // call.
    renderer->add_view_pass(PassPhase::post_process, "values", [&](ViewContext& view) {
        glBindTexture(GL_TEXTURE_2D, view.main_texture());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGBA, GL_HALF_FLOAT, halves.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    });
    const ImageHandle image = renderer->create_image(side, side);
    Frame f = frame();
    CameraView camera;
    camera.target = RenderTarget::to_image(image);
    f.cameras.push_back(camera);
    renderer->render(f);
    const Picture p = *renderer->read_image(image);
    // Decodes a half float: 5 exponent bits and 10 mantissa bits. Exponent 0 means a subnormal,
    // mantissa × 2^-24; otherwise the hidden bit 1024 is added. For 0x3C00 the exponent is 15 and
    // the result 1024 × 2^-10 = 1.
    const auto value_of = [](std::uint16_t h) {
        const int exponent = (h >> 10) & 31, mantissa = h & 1023;
        return exponent == 0 ? std::ldexp(double(mantissa), -24) : std::ldexp(double(mantissa | 1024), exponent - 25);
    };
    int checked = 0;
    for (std::uint16_t h = 0; h <= one; ++h) {
        const double c = value_of(h);
        const double exact = 255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
        if (std::abs(exact - std::floor(exact) - 0.5) < 0.002) continue;
        // Rows run bottom up in GL and top down in the picture.
        const int x = h % side, y = side - 1 - h / side;
        const int want = int(std::floor(exact + 0.5));
        ASSERT_EQ(int(p.at(x, y)[0]), want) << "linear " << c;
        ASSERT_EQ(int(p.at(x, y)[2]), want) << "linear " << c;
        ASSERT_EQ(int(p.at(x, y)[1]), 255) << "linear " << c;
        ++checked;
    }
    // Guards against the skip above leaving out so many values that the test proves little.
    EXPECT_GT(checked, 15000);
}

TEST_F(ClearTest, WindowShowsTheClearColourAndTheRendererDefault) {
    Frame f = frame();
    // A default camera draws to the window and brings no clear colour of its own, so the
    // renderer's setting applies. It is read at render time, as it is set after the camera was
    // added.
    f.cameras.push_back(CameraView{});
    renderer->settings().clear_color = Color::srgb_hex(0x224466);
    renderer->render(f);
    Picture shown = renderer->read_window(window_width, window_height);
    EXPECT_PIXEL_NEAR(shown, 0, 0, 0x22, 0x44, 0x66, 1);
    EXPECT_PIXEL_NEAR(shown, window_width - 1, window_height - 1, 0x22, 0x44, 0x66, 1);
}

TEST_F(ClearTest, TextureCacheHandsOutDistinctTexturesAndReusesThemNextFrame) {
    TextureCache cache;
    const TextureDesc desc{32, 16, TextureFormat::rgba16f, mip_levels_for(32, 16, 8)};
    const GLuint first = cache.get(desc).texture.id();
    const GLuint second = cache.get(desc).texture.id();
    EXPECT_NE(first, second);
    // Within a frame a texture stays with whoever asked for it; ending the frame makes both
    // available again, and they are handed out in the same order.
    cache.end_frame();
    EXPECT_EQ(cache.get(desc).texture.id(), first);
    EXPECT_EQ(cache.get(desc).texture.id(), second);
    cache.end_frame();
    // The call above ends the frame that used the textures; five more without a request are enough
    // for the cache to drop them.
    for (int i = 0; i < 5; ++i) cache.end_frame();
    EXPECT_EQ(cache.size(), 0u); // idle textures are freed
    CachedTexture& mips = cache.get(desc);
    // Every mip level has its own framebuffer and must be usable as a render target by itself.
    for (int level = 0; level < desc.levels; ++level) {
        glBindFramebuffer(GL_FRAMEBUFFER, mips.framebuffer(level));
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE)) << level;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(ClearTest, ATextureMadeReadyIsTheOneTheNextRequestTakes) {
    TextureCache cache;
    const TextureDesc desc{32, 16, TextureFormat::rgb10_a2, 3};
    cache.make_ready(desc);
    cache.make_ready(desc); // one waits already
    EXPECT_EQ(cache.size(), 1u);
    // Taking the waiting texture adds none, so the size stays at 1. Only the next make_ready, with
    // nothing left waiting, creates a second.
    const GLuint made = cache.get(desc).texture.id();
    EXPECT_EQ(cache.size(), 1u);
    cache.make_ready(desc); // that one is taken now
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.get(desc).texture.id(), made);
}

} // namespace
} // namespace engine::testing

#include "gl_fixture.hpp"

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
        camera.clear = ClearColorConfig::custom_color(Color::srgb_hex(c.srgb));
        f.cameras.push_back(camera);
        renderer->render(f);
        auto picture = renderer->read_image(image);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width, 16);
        ASSERT_EQ(picture->height, 8);
        const int r = (c.srgb >> 16) & 0xFF, g = (c.srgb >> 8) & 0xFF, b = c.srgb & 0xFF;
        for (auto [x, y] : {std::pair{0, 0}, {15, 7}, {8, 4}}) EXPECT_PIXEL_NEAR(*picture, x, y, r, g, b, 1);
    }
}

TEST_F(ClearTest, WindowShowsTheClearColourAndTheRendererDefault) {
    Frame f = frame();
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
    cache.end_frame();
    EXPECT_EQ(cache.get(desc).texture.id(), first);
    EXPECT_EQ(cache.get(desc).texture.id(), second);
    cache.end_frame();
    for (int i = 0; i < 5; ++i) cache.end_frame();
    EXPECT_EQ(cache.size(), 0u); // idle textures are freed
    CachedTexture& mips = cache.get(desc);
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
    const GLuint made = cache.get(desc).texture.id();
    EXPECT_EQ(cache.size(), 1u);
    cache.make_ready(desc); // that one is taken now
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.get(desc).texture.id(), made);
}

} // namespace
} // namespace engine::testing

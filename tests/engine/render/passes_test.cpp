/*
 * Checks drawing done outside the renderer's own materials: passes that a caller hooks into a
 * view, instanced quads, and a texture whose levels are drawn one from another. The pass tests
 * register callbacks with add_view_pass, render a frame and compare the pixels read back or the
 * order in which the callbacks ran. The callbacks capture the test's locals by reference, so those
 * locals have to be alive at each render. The pyramid test renders no frame: it takes a texture
 * from a cache of its own and sets framebuffer, viewport, program and vertex array itself.
 */
#include "gl_fixture.hpp"

#include <engine/render/instances.hpp>
#include <engine/render/program.hpp>

#include <string>
#include <vector>

namespace engine::testing {
namespace {

// Instanced quads: rect (centre x, centre y, half width, half height) in pixels from the top left,
// and a colour.
const char* const quad_vertex = R"(#version 330 core
layout(location = 0) in vec4 rect;
layout(location = 1) in vec4 tint;
uniform vec2 view_size;
flat out vec4 colour;
void main() {
    const vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vec2 at = rect.xy + corners[gl_VertexID] * rect.zw;
    colour = tint;
    gl_Position = vec4(at.x / view_size.x * 2.0 - 1.0, 1.0 - at.y / view_size.y * 2.0, 0.0, 1.0);
}
)";
const char* const quad_fragment = R"(#version 330 core
flat in vec4 colour;
out vec4 color;
void main() { color = colour; }
)";

// Halves the picture: reads the one level the sampler is limited to (level 0 of the view) at the
// texel centres of the level below.
const char* const halve_fragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
out vec4 color;
void main() { color = vec4(textureLod(source, uv, 0.0).rgb * 0.5, 1.0); color.a = float(textureSize(source, 0).x); }
)";

// One instance as the buffer holds it: eight floats, 32 bytes, with rect at byte 0 and tint at
// byte 16. The attribute offsets given to InstancedQuads and the locations in the vertex shader
// have to follow this layout.
struct Quad {
    float rect[4];
    float tint[4];
};

class PassesTest : public GlTest {};

// The clear colour is the whole picture here, so linear (0.2, 0.6, 0.9) has to come back as (0.8,
// 0.4, 0.1), sRGB encoded.
TEST_F(PassesTest, PostProcessPassInvertsThePictureOfEveryView) {
    auto invert = compile_program(fullscreen_vertex_shader, invert_fragment, "invert");
    ASSERT_TRUE(invert) << invert.error();
    invert->bind_sampler("source", 0);
    std::vector<std::uint64_t> seen;
    renderer->add_view_pass(PassPhase::post_process, "invert", [&](ViewContext& view) {
        seen.push_back(view.camera.id);
        // From this call on the view's main texture is the destination, so the pass has to fill
        // all of it; the picture so far is in the source. They must differ, because sampling a
        // texture while drawing into it is undefined in OpenGL.
        const PostProcessWrite write = view.post_process_write();
        EXPECT_NE(write.source, write.destination);
        EXPECT_EQ(view.main_texture(), write.destination);
        glBindFramebuffer(GL_FRAMEBUFFER, write.destination_framebuffer);
        glUseProgram(invert->id());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, write.source);
        draw_fullscreen_triangle();
    });
    const ImageHandle image = renderer->create_image(8, 8);
    Frame f = frame();
    CameraView camera;
    camera.id = 7;
    camera.target = RenderTarget::to_image(image);
    camera.clear = ClearColorConfig::custom_color(Color::linear(0.2f, 0.6f, 0.9f));
    f.cameras.push_back(camera);
    renderer->render(f);
    EXPECT_EQ(seen, std::vector<std::uint64_t>{7});
    const Picture p = *renderer->read_image(image);
    EXPECT_PIXEL_NEAR(p, 3, 3, srgb_byte(0.8f), srgb_byte(0.4f), srgb_byte(0.1f), 1);
}

// A pass's preparation runs once per view, before the view's passes and with the view's own size,
// whether the view's meshes are drawn at a lower resolution or not.
TEST_F(PassesTest, APassPreparesForEveryViewBeforeItRuns) {
    std::vector<std::string> seen;
    const auto named = [](const char* what, const ViewContext& view) {
        return std::string(what) + " " + std::to_string(view.camera.id) + " " + std::to_string(view.target_width);
    };
    // The preparation is the last argument although it runs first. Both callbacks add to the same
    // list, which therefore shows how they interleave.
    renderer->add_view_pass(
        PassPhase::glass, "marks", [&](ViewContext& view) { seen.push_back(named("pass", view)); },
        [&](ViewContext& view) { seen.push_back(named("prepare", view)); });
    Frame f = frame();
    for (const std::uint64_t id : {7u, 8u}) {
        CameraView camera;
        camera.id = id;
        camera.order = static_cast<int>(id);
        // Only camera 7 draws at half resolution, yet both views are expected to report the full
        // window width.
        camera.resolution = id == 7 ? 0.5f : 1.0f;
        f.cameras.push_back(camera);
    }
    renderer->render(f);
    const std::string w = std::to_string(window_width);
    EXPECT_EQ(seen, (std::vector<std::string>{"prepare 7 " + w, "pass 7 " + w, "prepare 8 " + w, "pass 8 " + w}));
}

TEST_F(PassesTest, OverlayPassDrawsInstancedQuadsByRangeOverThePicture) {
    auto program = compile_program(quad_vertex, quad_fragment, "quads");
    ASSERT_TRUE(program) << program.error();
    // Each attribute is location, number of floats and byte offset within a record.
    InstancedQuads quads(sizeof(Quad), {{0, 4, 0}, {1, 4, 16}});
    const std::vector<Quad> records{
        {{4, 4, 4, 4}, {1, 0, 0, 1}},   // top left 8 × 8, red
        {{24, 4, 4, 4}, {0, 1, 0, 1}},  // top right, green
        {{14, 12, 2, 2}, {0, 0, 1, 1}}, // middle, blue
    };
    quads.write(records.data(), records.size() * sizeof(Quad));
    std::vector<PassPhase> order;
    renderer->add_view_pass(PassPhase::overlay, "quads", [&](ViewContext& view) {
        order.push_back(PassPhase::overlay);
        glUseProgram(program->id());
        // The shader turns pixels into clip space with this size: in the 32 × 16 image the green
        // centre (24, 4) lands at (0.5, 0.5).
        glUniform2f(program->uniform("view_size"), float(view.target_width), float(view.target_height));
        quads.draw(1, 2); // the second and third only
    });
    // Registered after the overlay pass but expected to run before it: the phase sets the order,
    // not the registration.
    renderer->add_view_pass(PassPhase::post_process, "mark",
                            [&](ViewContext&) { order.push_back(PassPhase::post_process); });
    const ImageHandle image = renderer->create_image(32, 16);
    Frame f = frame();
    CameraView camera;
    camera.target = RenderTarget::to_image(image);
    camera.clear = ClearColorConfig::custom_color(Color::linear(0, 0, 0));
    f.cameras.push_back(camera);
    renderer->render(f);
    EXPECT_EQ(order, (std::vector<PassPhase>{PassPhase::post_process, PassPhase::overlay}));
    const Picture p = *renderer->read_image(image);
    EXPECT_PIXEL_NEAR(p, 3, 3, 0, 0, 0, 1); // first record not drawn
    EXPECT_PIXEL_NEAR(p, 24, 4, 0, 255, 0, 1);
    EXPECT_PIXEL_NEAR(p, 14, 12, 0, 0, 255, 1);
    // Between the quads: green covers x 20 to 28, and blue starts at y 10.
    EXPECT_PIXEL_NEAR(p, 14, 4, 0, 0, 0, 1);

    // Growing the buffer keeps drawing right.
    std::vector<Quad> many(500, Quad{{4, 4, 4, 4}, {1, 1, 1, 1}});
    // From 96 bytes to 16000. The pass still draws records 1 and 2, which are now white squares
    // over the top left corner, so pixel (3, 3) turns from black to white.
    quads.write(many.data(), many.size() * sizeof(Quad));
    EXPECT_GE(quads.capacity(), many.size() * sizeof(Quad));
    renderer->render(f);
    const Picture grown = *renderer->read_image(image);
    EXPECT_PIXEL_NEAR(grown, 3, 3, 255, 255, 255, 1);
}

TEST_F(PassesTest, MipPyramidDrawsEachLevelFromTheOneAboveIt) {
    auto halve = compile_program(fullscreen_vertex_shader, halve_fragment, "halve");
    ASSERT_TRUE(halve) << halve.error();
    halve->bind_sampler("source", 0);
    TextureCache cache;
    // The five levels are 40 × 24, 20 × 12, 10 × 6, 5 × 3 and 2 × 1.
    const TextureDesc desc{40, 24, TextureFormat::rgba16f, mip_levels_for(40, 24, 8)};
    ASSERT_EQ(desc.levels, 5);
    CachedTexture& pyramid = cache.get(desc);
    glBindFramebuffer(GL_FRAMEBUFFER, pyramid.framebuffer(0));
    glViewport(0, 0, 40, 24);
    glClearColor(0.8f, 0.4f, 2.0f, 1); // a float target keeps values above 1
    glClear(GL_COLOR_BUFFER_BIT);
    // A core profile draws nothing without a vertex array bound, even when the shader reads no
    // attributes.
    GlObject vertex_array = make_gl(GlKind::vertex_array);
    glBindVertexArray(vertex_array.id());
    glUseProgram(halve->id());
    glActiveTexture(GL_TEXTURE0);
    int width = 40, height = 24;
    for (int level = 1; level < desc.levels; ++level) {
        // Limiting the texture to the level above makes that level the shader's level 0 and keeps
        // the level being drawn out of what is sampled. The loop binds no texture itself, so it
        // relies on the pyramid being bound to the unit made active before it.
        pyramid.sample_levels(level - 1, level - 1);
        // Integer halving rounds down as OpenGL's level sizes do, 5 × 3 giving 2 × 1. There is no
        // clamp to 1, so a sixth level would get a height of 0 here.
        width /= 2;
        height /= 2;
        glBindFramebuffer(GL_FRAMEBUFFER, pyramid.framebuffer(level));
        glViewport(0, 0, width, height);
        draw_fullscreen_triangle();
    }
    // The step stores w in above before halving it, so above runs 40, 20, 10, 5.
    for (int level = 1, above = 40, w = 20, h = 12; level < desc.levels; ++level, above = w, w /= 2, h /= 2) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, pyramid.framebuffer(level));
        float px[4] = {};
        // The far corner is read, which a viewport too small for the level would have left
        // undrawn.
        glReadPixels(w - 1, h - 1, 1, 1, GL_RGBA, GL_FLOAT, px);
        // Each level halves the colour once more: at level 4 the red is 0.8 / 16 = 0.05 and the
        // blue 2 / 16 = 0.125.
        const float factor = 1.0f / float(1 << level);
        EXPECT_NEAR(px[0], 0.8f * factor, 2e-3) << level;
        EXPECT_NEAR(px[2], 2.0f * factor, 2e-3) << level;
        // Compared exactly, since a half float holds such small whole numbers without rounding.
        EXPECT_EQ(px[3], float(above)) << level; // the level above, seen as level 0
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Handed out again next frame, the texture samples all its levels once more.
    cache.end_frame();
    EXPECT_EQ(&cache.get(desc), &pyramid);
    EXPECT_FALSE(pyramid.limited);
    // Starting at -1, a query that writes nothing cannot pass for the expected 0 and 4.
    GLint base = -1, max = -1;
    glBindTexture(GL_TEXTURE_2D, pyramid.texture.id());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &base);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &max);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(max, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
}

} // namespace
} // namespace engine::testing

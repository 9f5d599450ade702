// Camera views on shared targets: the glass hook between the 3D content and the UI, camera order,
// cameras drawing at a fraction of the resolution, and images sampled by later passes.
#include "gl_fixture.hpp"

#include <engine/render/transform.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

constexpr int W = 64, H = 48;

// Reads one level of the bound texture at the pixel's place, whatever the level's size.
const char* const level_fragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
uniform float level;
uniform vec4 from_target;
out vec4 color;
void main() { color = vec4(textureLod(source, uv * from_target.xy + from_target.zw, level).rgb, 1.0); }
)";

// A smooth ramp across the view from the fragment's world place, and the mesh drawn with it.
const char* const ramp_vertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 engine_model;
uniform mat4 engine_view_proj;
out vec2 place;
void main() {
    vec4 world = engine_model * vec4(position, 1.0);
    place = world.xy;
    gl_Position = engine_view_proj * world;
}
)";
const char* const ramp_fragment = R"(#version 330 core
in vec2 place;
out vec4 color;
void main() { color = vec4(0.2 + 0.6 * (place.x / 64.0 + 0.5), 0.3 + 0.4 * (place.y / 48.0 + 0.5), 0.25, 1.0); }
)";

// A backdrop's level 0 as the glass makes it, in a curve's values: the picture texel for texel, or
// the smaller picture filtered.
const char* const encode_fragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
out vec4 color;
void main() { color = vec4(sqrt(clamp(texelFetch(source, ivec2(uv * vec2(textureSize(source, 0))), 0).rgb, 0.0, 1.0)), 1.0); }
)";
const char* const encode_scaled_fragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
out vec4 color;
void main() { color = vec4(sqrt(clamp(texture(source, uv).rgb, 0.0, 1.0)), 1.0); }
)";
const char* const half_white_fragment = R"(#version 330 core
out vec4 color;
void main() { color = vec4(0.5); }
)";

class ViewsTest : public GlTest {
protected:
    CameraView ortho(std::uint64_t id, int order, ImageHandle image) const {
        CameraView camera;
        camera.id = id;
        camera.order = order;
        camera.target = RenderTarget::to_image(image);
        camera.projection = Orthographic{.near = 0.1f, .far = 100, .scaling_mode = scaling::WindowSize{1}};
        camera.world = Transform::from_translation({0, 0, 10}).matrix();
        return camera;
    }
    DrawItem box(glm::vec3 size, glm::vec3 at, Color color) {
        return DrawItem{renderer->add_mesh(cuboid(size)), renderer->add_material(StandardMaterial{color}),
                        Transform::from_translation(at).matrix()};
    }
    Program program(const char* fragment) {
        auto made = compile_program(fullscreen_vertex_shader, fragment, "test");
        EXPECT_TRUE(made) << made.error();
        made->bind_sampler("source", 0);
        return std::move(*made);
    }
    // Fills a rectangle of the view's picture (top-left pixels) with one colour, as a UI would.
    static void fill(ViewContext& view, Viewport r, Color c) {
        view.main_framebuffer();
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x, view.target_height - (r.y + r.height), r.width, r.height);
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // A camera drawing its view at half size over a blue clear.
    CameraView half_size_blue(ImageHandle image) const {
        CameraView half = ortho(1, 0, image);
        half.resolution = 0.5f;
        half.clear = ClearColorConfig::custom_color(Color::linear(0, 0, 1));
        return half;
    }
    // The UI's drawing: half-transparent white over one box of the overlay.
    static void lay_half_white(ViewContext& view, const Program& half_white) {
        view.overlay_framebuffer();
        glEnable(GL_SCISSOR_TEST);
        glScissor(16, view.target_height - 40, 40, 12);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        half_white.use();
        draw_fullscreen_triangle();
        glDisable(GL_SCISSOR_TEST);
    }
    static float linear_red(const Picture& p, int x, int y) { return srgb_to_linear(p.at(x, y)[0] / 255.0f); }
    static float linear_blue(const Picture& p, int x, int y) { return srgb_to_linear(p.at(x, y)[2] / 255.0f); }
};

TEST_F(ViewsTest, GlassHookSeesTheFirstCamerasPictureAndTheUiLiesOverTheGlass) {
    const ImageHandle image = renderer->create_image(W, H);
    Frame f = frame();
    // Listed out of order; the town-like camera (−1) draws red with a blue right half.
    CameraView ui = ortho(2, 0, image);
    ui.layers = 0;
    ui.clear = ClearColorConfig::custom_color(Color::linear(0, 1, 0)); // not the first: clears nothing
    CameraView town = ortho(1, -1, image);
    town.clear = ClearColorConfig::custom_color(Color::linear(1, 0, 0));
    f.cameras = {ui, town};
    f.items.push_back(box({32, 48, 1}, {16, 0, 0}, Color::linear(0, 0, 1))); // pixels 32..63

    const Program level = program(level_fragment);
    std::vector<std::string> order;
    Backdrop seen;
    renderer->add_view_pass(PassPhase::ui, "ui", [&](ViewContext& view) {
        order.push_back("ui " + std::to_string(view.camera.id));
        if (view.camera.id == 2) fill(view, {28, 20, 8, 8}, Color::linear(1, 1, 1));
    });
    renderer->add_view_pass(PassPhase::glass, "glass", [&](ViewContext& view) {
        order.push_back("glass " + std::to_string(view.camera.id));
        if (view.camera.id != 2) return;
        EXPECT_EQ(view.target_width, W);
        seen = view.backdrop({17, 9, 30, 30}, 4);
        // The glass: level 3 of the pyramid (8-pixel texels) over the region, written back.
        view.main_framebuffer();
        glEnable(GL_SCISSOR_TEST);
        glScissor(seen.region.x, H - (seen.region.y + seen.region.height), seen.region.width, seen.region.height);
        glUseProgram(level.id());
        glUniform1f(level.uniform("level"), 3.0f);
        const glm::vec4 to = seen.from_target(W, H);
        glUniform4f(level.uniform("from_target"), to.x, to.y, to.z, to.w);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, seen.texture->texture.id());
        draw_fullscreen_triangle();
    });
    renderer->render(f);

    EXPECT_EQ(order, (std::vector<std::string>{"glass 1", "ui 1", "glass 2", "ui 2"}));
    EXPECT_EQ(seen.levels, 4);
    // Grown to whole 8-pixel texels of the smallest level.
    EXPECT_EQ(seen.region.x, 16);
    EXPECT_EQ(seen.region.y, 8);
    EXPECT_EQ(seen.region.width, 32);
    EXPECT_EQ(seen.region.height, 32);
    // The texture starts at the region (GL's rows from the bottom) and reaches no further than the
    // target does.
    EXPECT_EQ(seen.origin_x, 16);
    EXPECT_EQ(seen.origin_y, H - 40);
    ASSERT_NE(seen.texture, nullptr);
    EXPECT_EQ(seen.texture->desc.width, W - 16);
    EXPECT_EQ(seen.texture->desc.height, 40);

    const Picture p = *renderer->read_image(image);
    EXPECT_PIXEL_NEAR(p, 2, 2, 255, 0, 0, 1); // the first camera's picture; the second cleared nothing
    EXPECT_PIXEL_NEAR(p, 60, 2, 0, 0, 255, 1);
    EXPECT_PIXEL_NEAR(p, 20, 12, 255, 0, 0, 2); // glass far from the edge: red through the blur
    EXPECT_PIXEL_NEAR(p, 43, 12, 0, 0, 255, 2);
    for (int x : {30, 33}) { // glass by the edge: red and blue mixed
        EXPECT_GT(linear_red(p, x, 12), 0.2f) << x;
        EXPECT_GT(linear_blue(p, x, 12), 0.2f) << x;
    }
    EXPECT_PIXEL_NEAR(p, 31, 24, 255, 255, 255, 1); // the UI over the glass
    EXPECT_PIXEL_NEAR(p, 31, 44, 255, 0, 0, 1);     // below the glass, untouched
}

// A part of the picture a pass leaves in gamma values is written out from them as they are, with
// the UI's overlay laid over it and over the rest; a later camera that reads the picture finds both
// put into it.
TEST_F(ViewsTest, APartLeftInGammaValuesIsWrittenOutUnderTheUiAndPutBackForAReader) {
    // sRGB (0x80, 0x40, 0x20) standing for the pixels 8..23 across and 16..31 down.
    std::vector<std::uint8_t> bytes(16 * 16 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = 0x80;
        bytes[i + 1] = 0x40;
        bytes[i + 2] = 0x20;
        bytes[i + 3] = 0xFF;
    }
    const GlObject gamma = make_texture_2d(GL_RGBA8, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    const Program invert = program(invert_fragment);
    renderer->add_view_pass(PassPhase::post_process, "invert", [&](ViewContext& view) {
        if (view.camera.id != 2) return;
        const PostProcessWrite write = view.post_process_write();
        glBindFramebuffer(GL_FRAMEBUFFER, write.destination_framebuffer);
        invert.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, write.source);
        draw_fullscreen_triangle();
    });
    renderer->add_view_pass(PassPhase::glass, "glass", [&](ViewContext& view) {
        if (view.camera.id == 1) view.replace_with_gamma({gamma.id(), 8, H - 32, {8, 16, 16, 16}});
    });
    // Half-transparent white over pixels 20..27 across, on both sides of the part's edge.
    renderer->add_view_pass(PassPhase::ui, "ui", [&](ViewContext& view) {
        if (view.camera.id != 1) return;
        view.overlay_framebuffer();
        glEnable(GL_SCISSOR_TEST);
        glScissor(20, H - 32, 8, 16);
        glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    const float r = srgb_to_linear(0x80 / 255.0f), g = srgb_to_linear(0x40 / 255.0f), b = srgb_to_linear(0x20 / 255.0f);
    for (const bool read_later : {false, true}) {
        const ImageHandle image = renderer->create_image(W, H);
        Frame f = frame();
        CameraView first = ortho(1, 0, image);
        first.clear = ClearColorConfig::custom_color(Color::linear(0, 0, 1));
        f.cameras = {first};
        if (read_later) f.cameras.push_back(ortho(2, 1, image));
        renderer->render(f);
        const Picture p = *renderer->read_image(image);
        const auto shown = [&](float c) { return srgb_byte(read_later ? 1 - c : c); };
        SCOPED_TRACE(read_later ? "read by a later camera" : "written out");
        if (!read_later) EXPECT_PIXEL_NEAR(p, 10, 20, 0x80, 0x40, 0x20, 0);
        EXPECT_PIXEL_NEAR(p, 10, 20, shown(r), shown(g), shown(b), 1);
        EXPECT_PIXEL_NEAR(p, 22, 20, shown(0.5f + 0.5f * r), shown(0.5f + 0.5f * g), shown(0.5f + 0.5f * b), 1);
        EXPECT_PIXEL_NEAR(p, 25, 20, shown(0.5f), shown(0.5f), shown(1), 1);
        EXPECT_PIXEL_NEAR(p, 40, 20, shown(0), shown(0), shown(1), 1);
        EXPECT_PIXEL_NEAR(p, 10, 34, shown(0), shown(0), shown(1), 1);
    }
}

// A UI pass is handed the overlay as an earlier frame left it only while it holds one drawing
// alone: not at another size, nor when something else drew on the overlay with it.
TEST_F(ViewsTest, TheOverlayIsHandedOverOnlyWhileItHoldsOneDrawingAlone) {
    std::vector<std::uint8_t> bytes(std::size_t(W) * H * 4, 0x80);
    const GlObject gamma = make_texture_2d(GL_RGBA8, W, H, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    struct Step {
        const char* name;
        bool glass;    // the picture held in gamma values, so the UI goes on the overlay
        int width;     // of the target
        int named;     // the named drawing: 1 red, 2 green, over pixels 8..15
        bool other;    // another pass draws white over pixels 40..47 too
        bool drawn;    // the named drawing is drawn, not found there
    };
    const Step steps[] = {
        {"first", true, W, 1, false, true},
        {"the same again", true, W, 1, false, false},
        {"another drawing", true, W, 2, false, true},
        {"the first again, which the overlay no longer holds", true, W, 1, false, true},
        {"another size", true, 56, 1, false, true},
        {"the same at that size", true, 56, 1, false, false},
        {"another pass draws on it too", true, 56, 1, true, false},
        {"alone again", true, 56, 1, false, true},
        {"no glass: drawn on the picture", false, 56, 1, false, true},
        {"glass again, the overlay as it was", true, 56, 1, false, false},
    };
    const Step* step = nullptr;
    std::map<int, std::uint64_t> numbers;
    bool drawn = false;
    renderer->add_view_pass(PassPhase::glass, "glass", [&](ViewContext& view) {
        if (step->glass) view.replace_with_gamma({gamma.id(), 0, 0, {0, 0, view.target_width, H}});
    });
    const auto fill = [](int x, Color c) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, H - 16, 8, 8);
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    renderer->add_view_pass(
        PassPhase::ui, "named",
        [&](ViewContext& view) {
            auto [at, added] = numbers.try_emplace(step->named, 0);
            if (added) at->second = view.new_overlay_drawing();
            const std::uint64_t held = view.draw_overlay(at->second);
            drawn = held != at->second;
            if (held != 0 && drawn) {
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            if (drawn) fill(8, step->named == 1 ? Color::linear(1, 0, 0) : Color::linear(0, 1, 0));
        },
        {}, PassTarget::own);
    renderer->add_view_pass(
        PassPhase::ui, "other",
        [&](ViewContext& view) {
            if (!step->other) return;
            view.overlay_framebuffer();
            fill(40, Color::linear(1, 1, 1));
        },
        {}, PassTarget::own);
    const ImageHandle image = renderer->create_image(W, H);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        step = &s;
        if (renderer->read_image(image)->width != s.width) renderer->replace_image(image, Picture{s.width, H, {}});
        Frame f = frame();
        CameraView camera = ortho(1, 0, image);
        camera.clear = ClearColorConfig::custom_color(Color::linear(0, 0, 1));
        f.cameras = {camera};
        renderer->render(f);
        EXPECT_EQ(drawn, s.drawn);
        const Picture p = *renderer->read_image(image);
        ASSERT_EQ(p.width, s.width);
        if (s.named == 1) EXPECT_PIXEL_NEAR(p, 12, 12, 255, 0, 0, 0);
        else EXPECT_PIXEL_NEAR(p, 12, 12, 0, 255, 0, 0);
        if (s.other) EXPECT_PIXEL_NEAR(p, 44, 12, 255, 255, 255, 0);
        else if (s.glass) EXPECT_PIXEL_NEAR(p, 44, 12, 0x80, 0x80, 0x80, 0);
        else EXPECT_PIXEL_NEAR(p, 44, 12, 0, 0, 255, 0);
    }
}

// The window is written from the overlay only where the drawings on it said they reach, and
// every pixel of it is written: a target whose sides are no multiple of the squares the output
// counts in, a held part not at its corner, and UI pixels on the target's edges and corners, none
// mirrored by another.
TEST_F(ViewsTest, TheOutputReadsTheOverlayWhereItsDrawingsReachAndWritesEveryPixel) {
    constexpr int w = 61, h = 77;
    const Viewport held{5, 3, 50, 70};
    std::vector<std::uint8_t> bytes(std::size_t(w) * h * 4, 0x80);
    const GlObject gamma = make_texture_2d(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // Pixels from the top left, each drawn opaque red on the overlay.
    const std::vector<Viewport> drawn{{w - 1, 0, 1, 1}, {0, h - 1, 1, 1}, {20, 20, 3, 2},
                                      {47, 50, 2, 9},   {5, 3, 1, 1},     {54, 40, 1, 1}};
    renderer->add_view_pass(PassPhase::glass, "glass", [&](ViewContext& view) {
        view.replace_with_gamma({gamma.id(), 0, 0, held});
    });
    std::uint64_t number = 0;
    renderer->add_view_pass(
        PassPhase::ui, "ui",
        [&](ViewContext& view) {
            if (number == 0) number = view.new_overlay_drawing();
            if (view.draw_overlay(number) == number) return;
            view.overlay_reach(drawn);
            glEnable(GL_SCISSOR_TEST);
            glClearColor(1, 0, 0, 1);
            for (const Viewport& box : drawn) {
                glScissor(box.x, h - (box.y + box.height), box.width, box.height);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
        },
        {}, PassTarget::own);
    const ImageHandle image = renderer->create_image(w, h);
    for (const char* frame_name : {"drawn", "kept"}) {
        SCOPED_TRACE(frame_name);
        Frame f = frame();
        CameraView camera = ortho(1, 0, image);
        camera.clear = ClearColorConfig::custom_color(Color::linear(0, 0, 1));
        f.cameras = {camera};
        renderer->render(f);
        const Picture p = *renderer->read_image(image);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto inside = [&](const Viewport& b) {
                    return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
                };
                const bool red = std::any_of(drawn.begin(), drawn.end(), inside);
                const std::uint8_t* px = p.at(x, y);
                const int r = red ? 255 : inside(held) ? 0x80 : 0, g = red ? 0 : inside(held) ? 0x80 : 0,
                          b = red ? 0 : inside(held) ? 0x80 : 255;
                if (px[0] != r || px[1] != g || px[2] != b) {
                    if (++wrong <= 5) ADD_FAILURE() << "at " << x << "," << y << ": " << int(px[0]) << " " << int(px[1]) << " " << int(px[2]);
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A backdrop prepared while the view's meshes are drawn is the texture the pass then takes.
TEST_F(ViewsTest, APreparedBackdropIsTheTextureThePassTakes) {
    const ImageHandle image = renderer->create_image(W, H);
    Frame f = frame();
    CameraView town = ortho(1, 0, image);
    town.resolution = 0.5f;
    f.cameras = {town};
    f.items.push_back(box({32, 48, 1}, {16, 0, 0}, Color::linear(0, 0, 1)));
    std::size_t before = 0, after = 0;
    Backdrop seen;
    renderer->add_view_pass(
        PassPhase::glass, "glass",
        [&](ViewContext& view) {
            before = view.textures.size();
            seen = view.backdrop({17, 9, 30, 30}, 4);
            after = view.textures.size();
        },
        [&](ViewContext& view) {
            view.prepare_backdrop({17, 9, 30, 30}, 4);
        });
    renderer->render(f);
    ASSERT_NE(seen.texture, nullptr);
    EXPECT_EQ(seen.texture->desc.width, W - 16);
    EXPECT_EQ(after, before);
}

TEST_F(ViewsTest, AHigherOrderCamerasUiDrawsOverALowerOnesWhateverTheListing) {
    renderer->add_view_pass(PassPhase::ui, "ui", [&](ViewContext& view) {
        if (view.camera.id == 1) fill(view, {0, 0, 40, H}, Color::linear(1, 1, 0));
        if (view.camera.id == 2) fill(view, {20, 0, 44, H}, Color::linear(0, 1, 1));
    });
    for (bool reversed : {false, true}) {
        const ImageHandle image = renderer->create_image(W, H);
        Frame f = frame();
        CameraView views = ortho(1, 1, image), lift = ortho(2, 2, image);
        views.clear = ClearColorConfig::custom_color(Color::linear(0, 0, 0));
        f.cameras = reversed ? std::vector<CameraView>{lift, views} : std::vector<CameraView>{views, lift};
        renderer->render(f);
        const Picture p = *renderer->read_image(image);
        SCOPED_TRACE(reversed ? "listed highest first" : "listed lowest first");
        EXPECT_PIXEL_NEAR(p, 10, 10, 255, 255, 0, 1);
        EXPECT_PIXEL_NEAR(p, 30, 10, 0, 255, 255, 1);
    }
}

TEST_F(ViewsTest, HalfResolutionCompositedUpMatchesTheFullOneOnASmoothRamp) {
    auto ramp = renderer->add_material(CustomMaterialDesc{"ramp", ramp_vertex, ramp_fragment, {}, {}});
    ASSERT_TRUE(ramp) << ramp.error();
    const MeshHandle sheet = renderer->add_mesh(cuboid({W, H, 1}));
    // A one-pixel dark line: sharp at full resolution, smeared at half.
    const DrawItem line = box({1, H, 1}, {-10.5f, 0, 1}, Color::linear(0, 0, 0));
    struct Case {
        const char* name;
        bool first; // the half-resolution camera is the first on its target
    };
    for (const Case c : {Case{"first on its target", true}, Case{"over another camera", false}}) {
        const ImageHandle full = renderer->create_image(W, H), half = renderer->create_image(W, H);
        Frame f = frame();
        f.cameras.push_back(ortho(1, 0, full));
        CameraView low = ortho(2, 0, half);
        low.resolution = 0.5f;
        if (!c.first) {
            // Under it, a camera clearing to white; the half camera draws only the left half.
            CameraView under = ortho(3, -1, half);
            under.layers = 0;
            under.clear = ClearColorConfig::custom_color(Color::linear(1, 1, 1));
            f.cameras.push_back(under);
            low.viewport = Viewport{0, 0, W / 2, H};
            low.clear = ClearColorConfig::no_clear();
        }
        f.cameras.push_back(low);
        f.items.push_back(DrawItem{sheet, *ramp, glm::mat4(1)});
        f.items.push_back(line);
        renderer->render(f);
        const Picture a = *renderer->read_image(full), b = *renderer->read_image(half);
        if (c.first) {
            int worst = 0;
            for (int y = 1; y < H - 1; ++y)
                for (int x = 1; x < W - 1; ++x) {
                    if (x >= 19 && x <= 23) continue; // about the line
                    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a.at(x, y)[k] - b.at(x, y)[k]));
                }
            EXPECT_LE(worst, 4) << c.name;
            EXPECT_GT(a.at(W - 2, 10)[0] - a.at(1, 10)[0], 100) << "the ramp spans the view";
            EXPECT_PIXEL_NEAR(a, 21, 10, 0, 0, 0, 1);
            EXPECT_GT(b.at(21, 10)[0], 30) << "half resolution blurs the line";
        } else {
            // The half camera's left half (a viewport of its own: the ramp shows from its middle).
            EXPECT_GT(b.at(20, 10)[0], 60) << c.name;
            EXPECT_LT(b.at(20, 10)[0], 250) << c.name;
            EXPECT_PIXEL_NEAR(b, 50, 10, 255, 255, 255, 1); // the camera under it
        }
    }
}

// The first camera's half-resolution picture over the whole target is scaled up only when
// something needs the target's picture itself; until then the backdrop and the output read the
// small one. Whatever reads it, draws on it or writes it out sees what scaling it up at once gives.
TEST_F(ViewsTest, AHalfResolutionPictureLooksTheSameToEveryReaderAsOneScaledUpAtOnce) {
    auto ramp = renderer->add_material(CustomMaterialDesc{"ramp", ramp_vertex, ramp_fragment, {}, {}});
    ASSERT_TRUE(ramp) << ramp.error();
    const MeshHandle sheet = renderer->add_mesh(cuboid({W, H, 1}));
    // A one-pixel dark line, smeared by the half resolution: nearest reads of the small picture
    // would not give what filtering it up does.
    const DrawItem line = box({1, H, 1}, {-10.5f, 0, 1}, Color::linear(0, 0, 0));
    constexpr RenderLayers later_only = 2;
    DrawItem later_box = box({8, 8, 1}, {12, 4, 2}, Color::linear(1, 1, 0));
    later_box.layers = later_only;
    const Program encode = program(encode_fragment);
    const Program encode_scaled = program(encode_scaled_fragment);
    const Program invert = program(invert_fragment);
    const Program half_white = program(half_white_fragment);
    enum class Backdrops { none, both, full_size_only, plain_copy };
    struct Case {
        const char* name;
        Backdrops backdrop; // the glass takes a backdrop and leaves its level 0 as the picture there
        bool ui;            // the UI draws half-transparent white over a box
        bool later_meshes;  // a later camera draws a box over it
        bool later_half;    // a later camera at half resolution is laid over its left half
        bool later_reads;   // a later camera's post-processing inverts it
        bool later_glass;   // a later camera's glass takes a backdrop of it, with the first's UI on it
    };
    const Case cases[] = {
        {"written out as it is", Backdrops::none, false, false, false, false, false},
        {"under the UI", Backdrops::none, true, false, false, false, false},
        {"read by the backdrop's program for it", Backdrops::both, true, false, false, false, false},
        {"read by a backdrop program for the full picture alone", Backdrops::full_size_only, false, false, false, false,
         false},
        {"read by the plain backdrop copy", Backdrops::plain_copy, false, false, false, false, false},
        {"drawn over by a later camera's meshes", Backdrops::both, true, true, false, false, false},
        {"under a later half-resolution camera", Backdrops::none, false, false, true, false, false},
        {"read by a later camera's post-processing", Backdrops::both, false, false, false, true, false},
        {"under the UI, read by a later camera's glass", Backdrops::none, true, false, false, false, true},
        {"with glass and UI, read by a later camera's glass", Backdrops::both, true, false, false, false, true},
    };
    const Case* now = nullptr;
    bool at_once = false; // the reference: the glass asks for the picture first, which scales it up
    renderer->add_view_pass(PassPhase::post_process, "invert", [&](ViewContext& view) {
        if (view.camera.id != 2 || !now->later_reads) return;
        const PostProcessWrite write = view.post_process_write();
        glBindFramebuffer(GL_FRAMEBUFFER, write.destination_framebuffer);
        invert.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, write.source);
        draw_fullscreen_triangle();
    });
    renderer->add_view_pass(PassPhase::glass, "glass", [&](ViewContext& view) {
        if (view.camera.id == 1 && at_once) view.main_texture();
        const Backdrops backdrop = view.camera.id == 1 ? now->backdrop
                                   : now->later_glass  ? Backdrops::both
                                                       : Backdrops::none;
        if (backdrop == Backdrops::none) return;
        BackdropPrograms programs;
        if (backdrop != Backdrops::plain_copy) programs.first = &encode;
        if (backdrop == Backdrops::both) programs.first_scaled = &encode_scaled;
        const Viewport region = view.camera.id == 1 ? Viewport{8, 8, 40, 24} : Viewport{24, 28, 32, 16};
        const Backdrop seen = view.backdrop(region, 2, programs, TextureFormat::rgb10_a2);
        view.replace_with_gamma({seen.texture->texture.id(), seen.origin_x, seen.origin_y, region});
    });
    renderer->add_view_pass(PassPhase::ui, "ui", [&](ViewContext& view) {
        if (view.camera.id == 1 && now->ui) lay_half_white(view, half_white);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = &c;
        Picture shown[2];
        for (const bool once : {true, false}) {
            at_once = once;
            const ImageHandle image = renderer->create_image(W, H);
            Frame f = frame();
            f.cameras.push_back(half_size_blue(image));
            if (c.later_meshes || c.later_half || c.later_reads || c.later_glass) {
                CameraView later = ortho(2, 1, image);
                later.layers = later_only;
                if (c.later_half) {
                    later.resolution = 0.5f;
                    later.viewport = Viewport{0, 0, W / 2, H};
                }
                f.cameras.push_back(later);
            }
            f.items.push_back(DrawItem{sheet, *ramp, glm::mat4(1)});
            f.items.push_back(line);
            if (c.later_meshes || c.later_half) f.items.push_back(later_box);
            renderer->render(f);
            shown[once ? 0 : 1] = *renderer->read_image(image);
            renderer->remove_image(image);
        }
        const Picture& a = shown[0];
        const Picture& b = shown[1];
        int worst = 0, worst_x = 0, worst_y = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 4; ++k)
                    if (const int d = std::abs(a.at(x, y)[k] - b.at(x, y)[k]); d > worst) {
                        worst = d;
                        worst_x = x;
                        worst_y = y;
                    }
        EXPECT_LE(worst, 1) << "worst at " << worst_x << "," << worst_y;
        // What is compared shows the picture: the line smeared, the ramp across the view.
        if (!c.later_reads) {
            EXPECT_GT(b.at(21, 40)[0], 30);
            EXPECT_LT(b.at(21, 40)[0], 200);
            EXPECT_GT(b.at(W - 2, 40)[0] - b.at(1, 40)[0], 100);
        }
        // The later camera's box (its own viewport's projection when it draws the left half).
        if (c.later_meshes) EXPECT_PIXEL_NEAR(b, 44, 20, 255, 255, 0, 1);
        if (c.later_half) EXPECT_PIXEL_NEAR(b, 28, 20, 255, 255, 0, 1);
    }
}

// A part held as a function of the picture under it looks, written out and to every later reader,
// as the same part computed into a backdrop's level 0 and handed over in gamma values does; and the
// backdrop's level 0 is left undrawn only when level 1 is made without it.
TEST_F(ViewsTest, APartHeldAsAFunctionLooksTheSameToEveryReaderAsItsValuesHandedOver) {
    auto ramp = renderer->add_material(CustomMaterialDesc{"ramp", ramp_vertex, ramp_fragment, {}, {}});
    ASSERT_TRUE(ramp) << ramp.error();
    const MeshHandle sheet = renderer->add_mesh(cuboid({W, H, 1}));
    const DrawItem line = box({1, H, 1}, {-10.5f, 0, 1}, Color::linear(0, 0, 0));
    // A premultiplied tint over the view, its alpha and colour varying across it.
    std::vector<std::uint8_t> bytes(std::size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint8_t* t = &bytes[std::size_t(y * W + x) * 4];
            t[3] = static_cast<std::uint8_t>(40 + 3 * x);
            t[0] = static_cast<std::uint8_t>(t[3] / 2);
            t[1] = static_cast<std::uint8_t>(y * t[3] / H);
            t[2] = 0;
        }
    const GlObject tint = make_texture_2d(GL_RGBA8, W, H, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // The curve is a square root here, in both forms.
    const std::string function = R"(
uniform sampler2D tint;
vec3 held(vec3 under, ivec2 at) {
    vec4 t = texelFetch(tint, at, 0);
    return sqrt(clamp(under, 0.0, 1.0)) * (1.0 - t.a) + t.rgb;
}
)";
    const Program encode = program(encode_fragment);
    const Program encode_scaled = program(encode_scaled_fragment);
    const Program lay_tint = program(R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
out vec4 color;
void main() { color = texelFetch(source, ivec2(uv * vec2(textureSize(source, 0))), 0); }
)");
    const Program invert = program(invert_fragment);
    const Program half_white = program(half_white_fragment);
    struct Case {
        const char* name;
        bool ui;           // the UI draws half-transparent white over a box
        bool later_reads;  // a later camera's post-processing inverts the first's picture
        bool later_glass;  // a later camera's glass holds a part too, over the picture made
        bool last_reads;   // and a last camera's post-processing inverts that
    };
    const Case cases[] = {
        {"written out", false, false, false, false},
        {"under the UI", true, false, false, false},
        {"read by a later camera's post-processing", true, true, false, false},
        {"under a later camera's held part", true, false, true, false},
        {"the later part read by a last camera", true, false, true, true},
    };
    const Case* now = nullptr;
    bool hold = false;
    bool first_drawn = true;
    renderer->add_view_pass(PassPhase::post_process, "invert", [&](ViewContext& view) {
        if (!(view.camera.id == 2 && now->later_reads) && view.camera.id != 3) return;
        const PostProcessWrite write = view.post_process_write();
        glBindFramebuffer(GL_FRAMEBUFFER, write.destination_framebuffer);
        invert.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, write.source);
        draw_fullscreen_triangle();
    });
    renderer->add_view_pass(PassPhase::glass, "glass", [&](ViewContext& view) {
        if (view.camera.id == 3 || (view.camera.id == 2 && !now->later_glass)) return;
        const Viewport region = view.camera.id == 1 ? Viewport{8, 8, 40, 24} : Viewport{24, 20, 32, 24};
        BackdropPrograms programs{&encode, &encode, &encode_scaled, &encode};
        programs.first_unread = hold;
        const Backdrop seen = view.backdrop(region, 2, programs, TextureFormat::rgb10_a2);
        if (view.camera.id == 1) first_drawn = seen.first_drawn;
        if (hold) {
            ASSERT_TRUE(view.can_hold(function));
            view.replace_with_held({function,
                                    [&](const Program& held) {
                                        glUniform1i(held.uniform("tint"), 2);
                                        glActiveTexture(GL_TEXTURE2);
                                        glBindTexture(GL_TEXTURE_2D, tint.id());
                                    },
                                    region});
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, seen.texture->framebuffer(0));
        glViewport(-seen.origin_x, -seen.origin_y, W, H);
        glEnable(GL_SCISSOR_TEST);
        glScissor(region.x - seen.origin_x, H - (region.y + region.height) - seen.origin_y, region.width,
                  region.height);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        lay_tint.use();
        glBindTexture(GL_TEXTURE_2D, tint.id());
        draw_fullscreen_triangle();
        view.replace_with_gamma({seen.texture->texture.id(), seen.origin_x, seen.origin_y, region});
    });
    renderer->add_view_pass(PassPhase::ui, "ui", [&](ViewContext& view) {
        if (view.camera.id == 1 && now->ui) lay_half_white(view, half_white);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = &c;
        Picture shown[2];
        for (const bool held : {false, true}) {
            hold = held;
            const ImageHandle image = renderer->create_image(W, H);
            Frame f = frame();
            f.cameras.push_back(half_size_blue(image));
            for (std::uint64_t later = 2; later <= (c.last_reads ? 3 : 2); ++later)
                if (later == 3 || c.later_reads || c.later_glass) {
                    CameraView camera = ortho(later, int(later), image);
                    camera.layers = 0;
                    f.cameras.push_back(camera);
                }
            f.items = {DrawItem{sheet, *ramp, glm::mat4(1)}, line};
            renderer->render(f);
            shown[held ? 1 : 0] = *renderer->read_image(image);
            renderer->remove_image(image);
            EXPECT_EQ(first_drawn, !held);
        }
        const Picture& a = shown[0];
        const Picture& b = shown[1];
        int worst = 0, worst_x = 0, worst_y = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 4; ++k)
                    if (const int d = std::abs(a.at(x, y)[k] - b.at(x, y)[k]); d > worst) {
                        worst = d;
                        worst_x = x;
                        worst_y = y;
                    }
        EXPECT_LE(worst, 1) << "worst at " << worst_x << "," << worst_y;
        // What is compared shows the tint over the ramp, and the ramp beside it.
        EXPECT_GT(std::abs(b.at(44, 12)[0] - b.at(44, 44)[0]), 20);
        EXPECT_GT(std::abs(b.at(W - 2, 40)[0] - b.at(1, 40)[0]), 100);
    }
}

// A backdrop's level 1 is made straight from a half-size picture when it has that level's texels:
// each texel the small picture's own, lined up with the level's, not smeared by halving level 0;
// made from level 0 otherwise.
TEST_F(ViewsTest, ABackdropsSecondLevelIsTheHalfSizePictureTexelForTexel) {
    // Target pixels 32..47 across (small texels 16..23), on a black clear.
    const DrawItem bright = box({16, H, 1}, {8, 0, 0}, Color::linear(1, 1, 1));
    const Program encode = program(R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
out vec4 color;
void main() { color = vec4(texelFetch(source, ivec2(uv * vec2(textureSize(source, 0))), 0).rgb, 1.0); }
)");
    const Program encode_scaled = program(R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
out vec4 color;
void main() { color = vec4(texture(source, uv).rgb, 1.0); }
)");
    struct Case {
        const char* name;
        int width;         // of the target: odd, the small picture is not half of it
        bool second;       // the pass gives a program for level 1
        bool straight;     // so level 1 is the small picture's texels
    };
    const Case cases[] = {{"from the small picture", W, true, true},
                          {"no program for it", W, false, false},
                          {"a small picture not half the target", W - 1, true, false}};
    std::vector<float> level1;
    int level1_width = 0, origin_x = 0;
    const Case* now = nullptr;
    renderer->add_view_pass(PassPhase::glass, "glass", [&](ViewContext& view) {
        BackdropPrograms programs{&encode, nullptr, &encode_scaled, now->second ? &encode : nullptr};
        const Backdrop seen = view.backdrop({6, 8, 50, 30}, 3, programs);
        origin_x = seen.origin_x;
        level1_width = seen.texture->desc.width / 2;
        level1.assign(std::size_t(level1_width) * std::size_t(seen.texture->desc.height / 2) * 4, 0);
        glBindTexture(GL_TEXTURE_2D, seen.texture->texture.id());
        glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_FLOAT, level1.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = &c;
        const ImageHandle image = renderer->create_image(c.width, H);
        Frame f = frame();
        CameraView half = ortho(1, 0, image);
        half.resolution = 0.5f;
        half.clear = ClearColorConfig::custom_color(Color::linear(0, 0, 0));
        f.cameras = {half};
        f.items = {bright};
        renderer->render(f);
        renderer->remove_image(image);
        ASSERT_EQ(origin_x, 4);
        // Level 1's texels 13..15 across, target pixels 30..35: by the bright part's left edge.
        const auto red = [&](int texel) { return level1[std::size_t(10 * level1_width + texel) * 4]; };
        if (c.straight) {
            EXPECT_NEAR(red(13), 0, 0.002);
            EXPECT_NEAR(red(14), 1, 0.002);
            EXPECT_NEAR(red(15), 1, 0.002);
        } else {
            // Halving level 0 smears the edge onto the dark texel beside it.
            EXPECT_GT(red(13), 0.02);
            EXPECT_LT(red(13), 0.9);
        }
    }
}

TEST_F(ViewsTest, AnImageACameraDrewIsSampledByALaterCamerasPass) {
    const ImageHandle first = renderer->create_image(16, 16), second = renderer->create_image(W, H);
    Frame f = frame();
    CameraView mirror = ortho(2, 1, second);
    mirror.layers = 0;
    CameraView drawn = ortho(1, 0, first);
    drawn.clear = ClearColorConfig::custom_color(Color::srgb_hex(0xE07020));
    f.cameras = {mirror, drawn};
    const Program copy = program(R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
out vec4 color;
void main() { color = texture(source, uv); }
)");
    renderer->add_view_pass(PassPhase::ui, "mirror", [&](ViewContext& view) {
        if (view.camera.id != 2) return;
        glUseProgram(copy.id());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, renderer->image_texture(first));
        draw_fullscreen_triangle();
    });
    renderer->render(f);
    const Picture p = *renderer->read_image(second);
    EXPECT_PIXEL_NEAR(p, 30, 20, 0xE0, 0x70, 0x20, 1); // sampled as linear, stored as sRGB again
}

TEST_F(ViewsTest, PicturesUploadAsGivenAndBadOnesAreWhite) {
    const Picture two_by_two{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 20, 40, 60, 255}};
    const ImageHandle image = renderer->add_picture(two_by_two);
    auto read = renderer->read_image(image);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rgba, two_by_two.rgba); // top row first, as given

    struct Case {
        const char* name;
        Picture picture;
        int width, height;
        std::vector<std::uint8_t> first_pixel;
    };
    const Case cases[] = {
        {"short of pixels", Picture{4, 4, {1, 2, 3}}, 1, 1, {255, 255, 255, 255}},
        {"no size", Picture{}, 1, 1, {255, 255, 255, 255}},
        {"size alone: blank", Picture{3, 5, {}}, 3, 5, {}},
        {"another picture", Picture{1, 1, {9, 8, 7, 255}}, 1, 1, {9, 8, 7, 255}},
    };
    for (const Case& c : cases) {
        renderer->replace_image(image, c.picture);
        auto now = renderer->read_image(image);
        ASSERT_TRUE(now) << c.name;
        EXPECT_EQ(now->width, c.width) << c.name;
        EXPECT_EQ(now->height, c.height) << c.name;
        if (!c.first_pixel.empty()) {
            EXPECT_EQ(std::vector<std::uint8_t>(now->rgba.begin(), now->rgba.begin() + 4), c.first_pixel) << c.name;
        }
    }
    renderer->remove_image(image);
    EXPECT_FALSE(renderer->read_image(image));
    EXPECT_EQ(renderer->image_texture(image), 0u);
}

} // namespace
} // namespace engine::testing

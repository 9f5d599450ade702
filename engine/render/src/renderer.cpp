#include <engine/render/renderer.hpp>

#include <engine/render/instances.hpp>
#include <engine/render/program.hpp>
#include "shaders.hpp"

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

namespace engine {

namespace {

constexpr GLuint material_block_binding = 1;

struct CustomMaterial {
    Program program; // for a material shaded per pixel: the one drawing its points
    GlObject uniforms;
    std::size_t uniform_size = 0;
    GLint model = -1, view_projection = -1, time = -1;
    std::vector<GlObject> tables; // on texture units 0, 1, … in order
    // Shaded per pixel: the full-screen pass, and the value its points carry in their fourth
    // component (the material's index plus one) in both programs.
    std::optional<Program> shade;
    GLint shade_time = -1, shade_surface = -1, points_surface = -1;
    // Traced: `program` draws its meshes with the fragment stage that finds its own points.
    bool traced = false;
    GLint to_world = -1, viewport = -1;
};

// What a per-pixel material's meshes leave in the picture of points: where they are, and whose.
constexpr const char* points_fragment = R"(#version 330 core
in vec3 world;
uniform float engine_surface;
out vec4 point;
void main() { point = vec4(world, engine_surface); }
)";

// Put after a per-pixel fragment stage's version line.
constexpr const char* per_pixel_prelude = R"(#define ENGINE_PER_PIXEL 1
uniform sampler2D engine_points;
uniform float engine_surface;
vec3 engine_point() {
    vec4 point = texelFetch(engine_points, ivec2(gl_FragCoord.xy), 0);
    if (point.w != engine_surface) discard;
    return point.xyz;
}
)";

// Put after a traced fragment stage's version line. The depth is the window's depth of what was
// drawn before (0 near to 1 far, the default depth range).
constexpr const char* traced_prelude = R"(#define ENGINE_PER_PIXEL 1
#define ENGINE_TRACED 1
uniform sampler2D engine_depth;
uniform mat4 engine_view_proj;
uniform mat4 engine_clip_to_world;
uniform vec4 engine_viewport;
void engine_sight(out vec3 from, out vec3 to_far) {
    vec2 at = (gl_FragCoord.xy - engine_viewport.xy) / engine_viewport.zw * 2.0 - 1.0;
    vec4 near = engine_clip_to_world * vec4(at, -1.0, 1.0);
    vec4 far = engine_clip_to_world * vec4(at, 1.0, 1.0);
    from = near.xyz / near.w;
    to_far = far.xyz / far.w - from;
}
void engine_show(vec3 point) {
    vec4 clip = engine_view_proj * vec4(point, 1.0);
    if (0.5 * clip.z / clip.w + 0.5 >= texelFetch(engine_depth, ivec2(gl_FragCoord.xy), 0).r) discard;
}
)";

std::string with_prelude(std::string_view fragment, const char* prelude) {
    const bool versioned = fragment.starts_with("#version");
    const std::size_t after = versioned ? std::min(fragment.find('\n'), fragment.size()) : 0;
    std::string out(fragment.substr(0, after));
    if (versioned) out += '\n';
    out += prelude;
    out += fragment.substr(std::min(after + (versioned ? 1 : 0), fragment.size()));
    return out;
}

// A material's table as a float texture that repeats beyond its edges.
expected<GlObject, std::string> upload_table(const MaterialTable& table, std::string_view label) {
    static constexpr GLint internal[] = {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F};
    static constexpr GLenum format[] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
    if (table.channels < 1 || table.channels > 4 || table.width <= 0 || table.height <= 0 ||
        table.values.size() != std::size_t(table.width) * std::size_t(table.height) * std::size_t(table.channels))
        return unexpected("The material \"" + std::string(label) + "\" has a table whose values do not fill it.");
    const auto c = static_cast<std::size_t>(table.channels - 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    GlObject texture =
        make_texture_2d(internal[c], table.width, table.height, format[c], GL_FLOAT, table.values.data());
    const GLint filter = table.smooth ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, texture.id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

struct Image {
    int width = 0, height = 0;
    GlObject texture;
    GlObject framebuffer;
};

// An RGBA8 texture holding sRGB values (so sampling gives linear ones) with a framebuffer; the
// pixels, when given, are `width` × `height` × 4 bytes, top row first.
Image make_image(int width, int height, const std::uint8_t* pixels) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<std::uint8_t> flipped;
    if (pixels) {
        // GL's rows run bottom up, as the window's and every target's do.
        const std::size_t row = std::size_t(width) * 4;
        flipped.resize(row * std::size_t(height));
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels + std::size_t(y) * row, row,
                        flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Image image{
        width, height,
        make_texture_2d(GL_SRGB8_ALPHA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels ? flipped.data() : nullptr),
        make_gl(GlKind::framebuffer)};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, image.framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.texture.id(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

bool holds_pixels(const Picture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.rgba.size() == std::size_t(picture.width) * std::size_t(picture.height) * 4;
}

// A viewport given from the top left, as GL counts it (from the bottom left of a picture `height` high).
void gl_viewport(const Viewport& v, int height) { glViewport(v.x, height - (v.y + v.height), v.width, v.height); }
void gl_scissor(const Viewport& v, int height) { glScissor(v.x, height - (v.y + v.height), v.width, v.height); }

struct RegisteredPass {
    PassPhase phase;
    std::string name;
    ViewPass pass;
    ViewPass prepare;
    PassTarget target = PassTarget::bound;
};

struct PendingScreenshot {
    RenderTarget target;
    std::filesystem::path path;
    ScreenshotDone done;
};

void bind_for_reading(GLuint framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (framebuffer == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

Picture read_framebuffer(GLuint framebuffer, int width, int height) {
    // The last draws are finished by the rasterizer threads while the picture's memory is made.
    glFlush();
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    bind_for_reading(framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom up.
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(picture.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         picture.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         picture.rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    return picture;
}

} // namespace

namespace {

// An output or settling program and where its uniforms are.
struct OutputProgram {
    Program program;
    GLint target_size = -1, origin = -1;
};

// One of them: `define`s and `function` (see HeldPart) go between the curves and `body`.
expected<OutputProgram, std::string> make_output_program(std::string_view vertex, std::string_view define,
                                                         std::string_view function, const char* body,
                                                         std::string_view label, const Program* shared,
                                                         const ProgramCache* cache) {
    std::string fragment("#version 330 core\n");
    fragment.append(define).append(shaders::curves).append(function).append(body);
    auto made = compile_program(vertex, fragment, label, shared, cache);
    if (!made) return unexpected(made.error());
    OutputProgram out;
    out.program = std::move(*made);
    out.program.bind_sampler("source", 0);
    out.program.bind_sampler("overlay", 1);
    out.target_size = out.program.uniform("target_size");
    out.origin = out.program.uniform("origin");
    return out;
}

// The programs of one held part's function: the output with it over the picture (index 0) or the
// smaller picture (1), without and with the overlay; and its settling from a copy of the picture
// (0) or from the smaller one (1).
struct HeldPrograms {
    std::string function;
    bool made = false; // they all compiled
    OutputProgram output[2][2];
    OutputProgram settle[2];
};

// Every held function's programs, kept while the renderer lives (a pass holds one or two).
struct HeldStore {
    const ProgramCache* cache = nullptr;
    const Program* fullscreen = nullptr; // the shared full-screen vertex stage, if any
    std::vector<std::unique_ptr<HeldPrograms>> kept;

    const HeldPrograms& of(std::string_view function) {
        for (const auto& held : kept)
            if (held->function == function) return *held;
        HeldPrograms& held = *kept.emplace_back(std::make_unique<HeldPrograms>());
        held.function = std::string(function);
        held.made = true;
        for (int scaled = 0; scaled < 2; ++scaled) {
            const std::string define = scaled ? "#define HELD\n#define SCALED\n" : "#define HELD\n";
            for (int over = 0; over < 2; ++over) {
                auto made = make_output_program(shaders::rectangles_vertex, over ? define + "#define OVERLAID\n" : define,
                                                held.function, shaders::output_fragment, "output_held", nullptr, cache);
                held.made = held.made && made.has_value();
                if (made) held.output[scaled][over] = std::move(*made);
            }
            auto made = make_output_program(fullscreen_vertex_shader, scaled ? "#define SCALED\n" : "", held.function,
                                            shaders::held_settle_fragment, "settle_held", fullscreen, cache);
            held.made = held.made && made.has_value();
            if (made) held.settle[scaled] = std::move(*made);
        }
        return held;
    }
};

// The programs that turn a view's deferred parts into its picture.
struct SettlePrograms {
    const Program* decode = nullptr; // a gamma picture back into the linear one
    GLint decode_origin = -1, decode_target_size = -1;
    const Program* lay_over = nullptr; // a layer over the picture
    const Program* scale_up = nullptr; // a smaller picture filtered up over the whole of it
};

// What the GL state a settling of a view's picture changes was, put back when it is done: the
// settling happens inside whatever asked for the picture.
class KeptGlState {
public:
    KeptGlState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_SCISSOR_BOX, scissor_);
        scissor_on_ = glIsEnabled(GL_SCISSOR_TEST);
        blend_on_ = glIsEnabled(GL_BLEND);
        depth_on_ = glIsEnabled(GL_DEPTH_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend_[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend_[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_[3]);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &pipeline_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active_);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    }
    ~KeptGlState() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
        set(GL_SCISSOR_TEST, scissor_on_);
        set(GL_BLEND, blend_on_);
        set(GL_DEPTH_TEST, depth_on_);
        glBlendFuncSeparate(static_cast<GLenum>(blend_[0]), static_cast<GLenum>(blend_[1]),
                            static_cast<GLenum>(blend_[2]), static_cast<GLenum>(blend_[3]));
        glUseProgram(static_cast<GLuint>(program_));
        if (program_ == 0) glBindProgramPipeline(static_cast<GLuint>(pipeline_));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glActiveTexture(static_cast<GLenum>(active_));
    }
    KeptGlState(const KeptGlState&) = delete;
    KeptGlState& operator=(const KeptGlState&) = delete;

private:
    static void set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    GLint framebuffer_ = 0, viewport_[4] = {}, scissor_[4] = {}, blend_[4] = {}, program_ = 0, pipeline_ = 0,
          active_ = 0, texture_ = 0;
    GLboolean scissor_on_ = GL_FALSE, blend_on_ = GL_FALSE, depth_on_ = GL_FALSE;
};

// A target's overlay (what the UI draws over a picture held apart), kept from frame to frame: a
// pass whose drawing did not change finds it there instead of drawing it again.
struct KeptOverlay {
    RenderTarget target;
    int width = 0, height = 0;
    GlObject texture, framebuffer;
    // The drawing it holds, alone, as draw_overlay() named it; 0 when it holds anything else.
    std::uint64_t drawing = 0;
    int idle_frames = 0;

    bool holds_one(int w, int h) const { return drawing != 0 && width == w && height == h && texture; }
    // Made anew when the size changed.
    void size(int w, int h) {
        if (texture && w == width && h == height) return;
        width = w;
        height = h;
        drawing = 0;
        texture = make_texture_2d(GL_RGBA16F, w, h, GL_RGBA, GL_HALF_FLOAT, nullptr);
        framebuffer = make_gl(GlKind::framebuffer);
        GLint previous = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id(), 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
};

// Overlays of targets not drawn for this many frames are let go.
constexpr int overlay_idle_frames = 3;

// Where this frame's drawings on an overlay reached, in squares of the target: the window is
// written from the overlay only in the squares they touched.
struct OverlayReach {
    static constexpr int side = 16; // pixels
    int columns = 0, rows = 0;
    bool everywhere = false;
    std::vector<std::uint8_t> touched; // row by row from the top

    void clear(int width, int height) {
        columns = (width + side - 1) / side;
        rows = (height + side - 1) / side;
        everywhere = false;
        touched.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    }
    void add(const Viewport& box) {
        if (box.width <= 0 || box.height <= 0) return;
        const int c0 = std::clamp(box.x / side, 0, columns), c1 = std::clamp((box.x + box.width - 1) / side + 1, 0, columns);
        const int r0 = std::clamp(box.y / side, 0, rows), r1 = std::clamp((box.y + box.height - 1) / side + 1, 0, rows);
        for (int r = r0; r < r1; ++r)
            std::fill_n(touched.begin() + static_cast<std::ptrdiff_t>(r * columns + c0), c1 - c0, std::uint8_t{1});
    }
    // The target as rectangles (x0, y0, x1, y1, GL's rows from the bottom), runs of squares along
    // each row: those the overlay reached first, then the others; returns how many reached.
    std::size_t rectangles(int width, int height, std::vector<glm::vec4>& out) const {
        out.clear();
        if (everywhere) {
            out.emplace_back(0, 0, width, height);
            return 1;
        }
        runs(1, width, height, out);
        const std::size_t reached = out.size();
        runs(0, width, height, out);
        return reached;
    }
    void runs(std::uint8_t wanted, int width, int height, std::vector<glm::vec4>& out) const {
        for (int r = 0; r < rows; ++r) {
            const float y1 = float(height - r * side), y0 = float(std::max(height - (r + 1) * side, 0));
            for (int c = 0; c < columns;) {
                if (touched[static_cast<std::size_t>(r * columns + c)] != wanted) {
                    ++c;
                    continue;
                }
                const int start = c;
                while (c < columns && touched[static_cast<std::size_t>(r * columns + c)] == wanted) ++c;
                out.emplace_back(float(start * side), y0, float(std::min(c * side, width)), y1);
            }
        }
    }
};

} // namespace

struct ViewContext::State {
    RenderTarget target;
    int width = 0, height = 0;
    // The second picture and the depth are taken from the cache only when a post-process step or
    // a mesh first needs them: at window size each is megabytes that most views never touch.
    CachedTexture* main[2] = {nullptr, nullptr};
    CachedTexture* depth = nullptr;
    TextureCache* textures = nullptr;
    int current = 0;
    bool cleared = false;
    bool written = false;
    const Program* copy = nullptr; // the default backdrop program
    const StageDone* stage_done = nullptr;
    SettlePrograms settling;
    // Parts of the picture not yet in it (see ViewContext::replace_with_gamma and overlay_framebuffer):
    // the output pass takes them as they are; anything else that reads or draws on the picture first
    // has them put into it.
    // The first camera's picture when it drew at a fraction of the resolution over the whole target:
    // what the picture holds under everything else, read filtered up (as compositing it would)
    // instead of scaled up into the picture, a full-size pass that most frames need nowhere.
    CachedTexture* scaled = nullptr;
    std::optional<GammaPicture> gamma;
    std::optional<HeldPart> held;
    const HeldPrograms* held_programs = nullptr; // held's
    HeldStore* held_store = nullptr;
    KeptOverlay* overlay = nullptr; // the target's
    bool overlaid = false;          // the overlay holds this frame's drawing
    bool overlay_started = false;   // it did at some time this frame
    OverlayReach reach;             // of this frame's drawings on the overlay
    bool reach_open = false;        // a named drawing was just bound: overlay_reach() may narrow it
    bool reach_before = false;      // whether the drawings before it reached everywhere
    std::uint64_t* drawings = nullptr; // the last number a drawing over the picture was given

    CachedTexture& picture(int which) {
        if (!main[which]) main[which] = &textures->get({width, height, TextureFormat::rgba16f, 1});
        return *main[which];
    }
    // Depth joins the current picture's framebuffer once anything drew with it; a framebuffer
    // without it (passes only) needs none.
    GLuint bind_current() {
        settle();
        return bind_unsettled();
    }
    GLuint bind_unsettled() {
        const GLuint fbo = picture(current).framebuffer(0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth ? depth->texture.id() : 0, 0);
        return fbo;
    }
    GLuint bind_with_depth() {
        if (!depth) depth = &textures->get({width, height, TextureFormat::depth24, 1});
        return bind_current();
    }
    bool deferred() const { return scaled || gamma || held || overlaid; }
    // The smaller picture scaled up, the gamma picture turned back into the linear one (or the held
    // part computed into it), then the overlay laid over it.
    void settle() {
        if (!deferred()) return;
        const KeptGlState kept;
        bind_unsettled();
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glActiveTexture(GL_TEXTURE0);
        CachedTexture* const smaller = scaled;
        if (scaled) {
            glDisable(GL_BLEND);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            settling.scale_up->use();
            glBindTexture(GL_TEXTURE_2D, scaled->texture.id());
            draw_fullscreen_triangle();
            scaled = nullptr;
        }
        if (held) {
            glDisable(GL_BLEND);
            const Viewport& b = held->box;
            // What lies under it: the smaller picture, or a copy of the picture's part (the
            // settling draws where it would read).
            GLuint under = 0;
            if (smaller) {
                under = smaller->texture.id();
            } else {
                CachedTexture& copy = textures->get({width, height, TextureFormat::rgba16f, 1});
                const int y0 = height - (b.y + b.height);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, picture(current).framebuffer(0));
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.framebuffer(0));
                glBlitFramebuffer(b.x, y0, b.x + b.width, y0 + b.height, b.x, y0, b.x + b.width, y0 + b.height,
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
                bind_unsettled();
                under = copy.texture.id();
            }
            glEnable(GL_SCISSOR_TEST);
            gl_scissor(b, height);
            const OutputProgram& settle_held = held_programs->settle[smaller ? 1 : 0];
            settle_held.program.use();
            glUniform2f(settle_held.target_size, float(width), float(height));
            held->bind(settle_held.program);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, under);
            draw_fullscreen_triangle();
            glDisable(GL_SCISSOR_TEST);
            held.reset();
        }
        if (gamma) {
            glDisable(GL_BLEND);
            glEnable(GL_SCISSOR_TEST);
            gl_scissor(gamma->box, height);
            settling.decode->use();
            glUniform2i(settling.decode_origin, gamma->origin_x, gamma->origin_y);
            glUniform2f(settling.decode_target_size, float(width), float(height));
            glBindTexture(GL_TEXTURE_2D, gamma->texture);
            draw_fullscreen_triangle();
            glDisable(GL_SCISSOR_TEST);
            gamma.reset();
        }
        if (overlaid) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            settling.lay_over->use();
            glBindTexture(GL_TEXTURE_2D, overlay->texture.id());
            draw_fullscreen_triangle();
            overlaid = false;
        }
    }
    GLuint bind_overlay() {
        overlay->size(width, height);
        const GLuint fbo = overlay->framebuffer.id();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        // Drawn on by a pass that did not name its drawing, or by a second one: it no longer holds
        // one named drawing alone (draw_overlay() names a drawing started on it afresh).
        overlay->drawing = 0;
        reach_open = false;
        if (!overlaid) reach.clear(width, height);
        reach.everywhere = true;
        if (!overlaid) {
            overlay_started = true;
            const KeptGlState kept;
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            overlaid = true;
        }
        return fbo;
    }
};

ViewContext::ViewContext(const CameraView& cam, TextureCache& cache, State& state)
    : camera(cam), textures(cache), state_(&state) {}

GLuint ViewContext::main_texture() const {
    state_->settle();
    return state_->picture(state_->current).texture.id();
}

GLuint ViewContext::main_framebuffer() const { return state_->bind_current(); }

void ViewContext::replace_with_gamma(const GammaPicture& picture) {
    // What the overlay holds lies over what the picture held before; and so does the new part
    // over a held one.
    if (state_->overlaid || state_->held) state_->settle();
    state_->gamma = picture;
}

bool ViewContext::can_hold(std::string_view function) { return state_->held_store->of(function).made; }

void ViewContext::replace_with_held(HeldPart part) {
    const HeldPrograms& programs = state_->held_store->of(part.function);
    if (!programs.made) return;
    // The function reads what the picture holds under it: all that lies there goes in first.
    if (state_->overlaid || state_->gamma || state_->held) state_->settle();
    state_->held = std::move(part);
    state_->held_programs = &programs;
}

GLuint ViewContext::overlay_framebuffer() {
    return state_->deferred() ? state_->bind_overlay() : state_->bind_unsettled();
}

std::uint64_t ViewContext::new_overlay_drawing() { return ++*state_->drawings; }

std::uint64_t ViewContext::draw_overlay(std::uint64_t drawing) {
    State& s = *state_;
    s.reach_open = false;
    if (!s.deferred()) {
        s.bind_unsettled();
        return 0;
    }
    KeptOverlay& kept = *s.overlay;
    // Handed over only while nothing else was drawn over the picture this frame: else the overlay
    // would lie over, or be laid twice over, what this frame drew.
    if (!s.overlay_started && kept.holds_one(s.width, s.height)) {
        const std::uint64_t held = kept.drawing;
        glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer.id());
        s.overlaid = true;
        s.overlay_started = true;
        kept.drawing = drawing;
        s.reach.clear(s.width, s.height);
        s.reach.everywhere = true;
        s.reach_before = false;
        s.reach_open = true;
        return held;
    }
    const bool afresh = !s.overlaid;
    const bool before = s.overlaid && s.reach.everywhere;
    s.bind_overlay();
    if (afresh) kept.drawing = drawing;
    s.reach_before = before;
    s.reach_open = true;
    return 0;
}

void ViewContext::overlay_reach(std::span<const Viewport> boxes) {
    State& s = *state_;
    if (!s.reach_open || !s.overlaid) return;
    s.reach_open = false;
    s.reach.everywhere = s.reach_before;
    for (const Viewport& box : boxes) s.reach.add(box);
}

PostProcessWrite ViewContext::post_process_write() {
    const GLuint source = main_texture();
    state_->current ^= 1;
    const GLuint framebuffer = state_->bind_current();
    return {source, main_texture(), framebuffer};
}

namespace {

// Backdrop textures come in sizes that are multiples of this, so a panel that grows or moves a
// little reuses last frame's texture instead of making a new one.
constexpr int backdrop_size_step = 128;

int round_up(int value, int step) { return (value + step - 1) / step * step; }

// Where a backdrop lies in its target and the size of its texture.
struct BackdropPlan {
    Backdrop out;
    int x1 = 0, y1 = 0; // the region's far corner, in target pixels from the bottom left
    int width = 0, height = 0;
};

BackdropPlan plan_backdrop(Viewport region, int levels, int width, int height) {
    levels = std::clamp(levels, 1, mip_levels_for(width, height, 16));
    // Whole texels of the smallest level, counted from the bottom left as the levels are, so every
    // level's part lines up with the one above.
    const int unit = 1 << (levels - 1);
    const int left = std::clamp(region.x, 0, width), right = std::clamp(region.x + region.width, 0, width);
    const int bottom = height - std::clamp(region.y + region.height, 0, height);
    const int top = height - std::clamp(region.y, 0, height);
    BackdropPlan plan;
    Backdrop& out = plan.out;
    out.levels = levels;
    out.origin_x = left / unit * unit;
    out.origin_y = bottom / unit * unit;
    plan.x1 = std::min(round_up(right, unit), width);
    plan.y1 = std::min(round_up(top, unit), height);
    out.region = {out.origin_x, height - plan.y1, std::max(plan.x1 - out.origin_x, 0),
                  std::max(plan.y1 - out.origin_y, 0)};
    if (out.region.width <= 0 || out.region.height <= 0) {
        out.origin_x = out.origin_y = 0;
        out.region = {};
    }
    // Never more than the target needs from the origin on, in whole texels of the smallest level.
    const int step = std::max(unit, backdrop_size_step);
    plan.width = std::max(std::min(round_up(plan.x1 - out.origin_x, step), round_up(width - out.origin_x, unit)), unit);
    plan.height =
        std::max(std::min(round_up(plan.y1 - out.origin_y, step), round_up(height - out.origin_y, unit)), unit);
    return plan;
}

} // namespace

glm::vec4 Backdrop::from_target(int target_width, int target_height) const {
    if (!texture) return {1, 1, 0, 0};
    const float w = static_cast<float>(texture->desc.width), h = static_cast<float>(texture->desc.height);
    return {static_cast<float>(target_width) / w, static_cast<float>(target_height) / h,
            -static_cast<float>(origin_x) / w, -static_cast<float>(origin_y) / h};
}

void ViewContext::stage_done(std::string_view stage) const {
    if (state_->stage_done && *state_->stage_done) (*state_->stage_done)(stage);
}

void ViewContext::prepare_backdrop(Viewport region, int levels, TextureFormat format) {
    const BackdropPlan plan = plan_backdrop(region, levels, state_->width, state_->height);
    textures.make_ready({plan.width, plan.height, format, plan.out.levels});
}

Backdrop ViewContext::backdrop(Viewport region, int levels, BackdropPrograms programs, TextureFormat format) {
    const int width = state_->width, height = state_->height;
    const BackdropPlan plan = plan_backdrop(region, levels, width, height);
    Backdrop out = plan.out;
    levels = out.levels;
    const int x1 = plan.x1, y1 = plan.y1, tw = plan.width, th = plan.height;
    CachedTexture& pyramid = textures.get({tw, th, format, levels});
    out.texture = &pyramid;
    // A picture still held at a fraction of the target's size, with nothing yet over it, is read
    // as it is, filtered, by a program that reads it so; one that knows only the target's own size,
    // or a picture with more held apart over it (an earlier camera's glass or UI), is read made.
    const State& s = *state_;
    const bool from_scaled =
        s.scaled && !s.gamma && !s.held && !s.overlaid && (programs.first_scaled || !programs.first);
    const Program& first = from_scaled && programs.first_scaled ? *programs.first_scaled
                           : programs.first                     ? *programs.first
                                                                : *state_->copy;
    const Program& down = programs.down ? *programs.down : *state_->copy;
    const bool half_scaled = from_scaled && programs.second_scaled && levels > 1 &&
                             state_->scaled->desc.width * 2 == width && state_->scaled->desc.height * 2 == height;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    for (int level = 0; level < levels && out.region.width > 0; ++level) {
        if (level == 0 && programs.first_unread && half_scaled) {
            out.first_drawn = false;
            continue;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, pyramid.framebuffer(level));
        const int texel = 1 << level;
        // The drawn part of this level, in its own texels.
        glScissor(0, 0, (x1 - out.origin_x + texel - 1) / texel, (y1 - out.origin_y + texel - 1) / texel);
        if (level == 0) {
            // The whole target as viewport, moved so that the origin lands on texel (0, 0).
            glViewport(-out.origin_x, -out.origin_y, width, height);
            const GLuint picture = from_scaled ? state_->scaled->texture.id() : main_texture();
            first.use();
            glBindTexture(GL_TEXTURE_2D, picture);
        } else if (level == 1 && half_scaled) {
            // The origin is in whole texels of level 1, which are the smaller picture's.
            glViewport(-out.origin_x / 2, -out.origin_y / 2, width / 2, height / 2);
            programs.second_scaled->use();
            glBindTexture(GL_TEXTURE_2D, state_->scaled->texture.id());
        } else {
            glViewport(0, 0, tw >> level, th >> level);
            down.use();
            pyramid.sample_levels(level - 1, level - 1);
        }
        draw_fullscreen_triangle();
    }
    pyramid.sample_all_levels();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_SCISSOR_TEST);
    // The picture's framebuffer, unless parts of it are held apart: putting them in would cost
    // what reading them as they are saved.
    if (state_->deferred()) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    else main_framebuffer();
    glViewport(0, 0, width, height);
    return out;
}

struct Renderer::Parts {
    RenderSettings settings;
    std::optional<ProgramCache> programs;
    TextureCache textures;
    std::vector<GpuMesh> meshes;
    std::vector<std::variant<std::monostate, StandardMaterial, CustomMaterial>> materials;
    std::vector<Image> images;
    std::vector<RegisteredPass> passes;
    std::vector<PendingScreenshot> screenshots;
    std::vector<std::unique_ptr<KeptOverlay>> overlays;
    std::uint64_t overlay_drawings = 0;
    Program standard;
    GLint standard_view_projection = -1, standard_color = -1, standard_ambient = -1;
    // The model matrices of a view's standard-material items, for their instanced draws.
    GlObject instance_models;
    std::size_t instance_capacity = 0;
    // Kept from frame to frame, so drawing a view allocates nothing once they have grown.
    std::vector<const DrawItem*> drawn;
    std::vector<const DrawItem*> per_pixel; // the drawn items of materials shaded per pixel
    std::vector<glm::mat4> models;
    // Before the programs drawn with it, so that it goes after them.
    std::optional<Program> fullscreen_vertex;
    // The output from the picture and from a part of it in gamma values, and that part back into
    // the picture.
    using Output = OutputProgram;
    // The output from the picture and from gamma values, each with the overlay over it and without;
    // and from a smaller picture, filtered up (scaled).
    Output output, output_over, output_gamma, output_gamma_over, output_scaled, output_scaled_over, from_gamma;
    HeldStore held;
    std::optional<InstancedQuads> output_rectangles;
    std::vector<glm::vec4> rectangles;
    Program copy;
    GlObject empty_vertex_array;
    GlObject depth_copy; // a framebuffer for copying a view's depth
    StageDone stage_done;

    void stage(std::string_view name) const {
        if (stage_done) stage_done(name);
    }
    void clear_target(ViewContext::State& state, const CameraView& camera);
    void draw_items(const ViewContext& view, const Frame& frame, ViewContext::State& state, const Viewport& v);
    bool drawable(const DrawItem& item, const CameraView& camera) const;
    // Binds a custom material's block and tables (on their units), or unbinds them.
    static void bind_tables(const CustomMaterial& custom, bool bound);
    // One item's mesh with its custom material's program (for one shaded per pixel: its points).
    void draw_custom(const CustomMaterial& custom, const DrawItem& item, const float* view_projection, float seconds);
    // The items of `per_pixel`: their points, then their materials' colours, the traced ones last
    // (see CustomMaterialDesc).
    void shade_per_pixel(ViewContext::State& state, const glm::mat4& view_projection, const Viewport& v,
                         float seconds);
    void write_instance_models(); // `models`, into `instance_models`
    void prepare_passes(ViewContext& view);
    void run_passes(PassPhase phase, ViewContext& view, ViewContext::State& state);
    void composite(const ViewContext::State& from, ViewContext::State& onto, const Viewport& v, bool blend);
    void draw_camera(const CameraView& camera, const Frame& frame, ViewContext::State& state);
    void write_output(ViewContext::State& state);
    void take_screenshots(const std::vector<std::unique_ptr<ViewContext::State>>& states, const Frame& frame);
    ViewContext::State make_state(const RenderTarget& target, int width, int height);
    KeptOverlay& overlay_of(const RenderTarget& target);
};

Renderer::Renderer() : parts_(std::make_unique<Parts>()) {}
Renderer::~Renderer() = default;

expected<std::unique_ptr<Renderer>, std::string> Renderer::create(RenderSettings settings) {
    if (epoxy_gl_version() < 33) return unexpected(std::string("The renderer needs OpenGL 3.3 or newer."));
    std::unique_ptr<Renderer> renderer(new Renderer());
    Parts& p = *renderer->parts_;
    p.settings = settings;
    p.programs = program_cache_in(settings.program_cache);
    const ProgramCache* cache = renderer->program_cache();
    auto standard =
        compile_program(shaders::standard_vertex, shaders::standard_fragment, "standard_material", nullptr, cache);
    if (!standard) return unexpected(standard.error());
    p.standard = std::move(*standard);
    p.standard_view_projection = p.standard.uniform("engine_view_proj");
    p.standard_color = p.standard.uniform("base_color");
    p.standard_ambient = p.standard.uniform("ambient");
    p.fullscreen_vertex = fullscreen_vertex_stage(cache);
    const Program* shared = p.fullscreen_vertex ? &*p.fullscreen_vertex : nullptr;
    for (auto [into, body, define, label] :
         {std::tuple{&p.output, shaders::output_fragment, "", "output"},
          std::tuple{&p.output_over, shaders::output_fragment, "#define OVERLAID\n", "output_over"},
          std::tuple{&p.output_gamma, shaders::output_fragment, "#define FROM_GAMMA\n", "output_gamma"},
          std::tuple{&p.output_gamma_over, shaders::output_fragment, "#define FROM_GAMMA\n#define OVERLAID\n",
                     "output_gamma_over"},
          std::tuple{&p.output_scaled, shaders::output_fragment, "#define SCALED\n", "output_scaled"},
          std::tuple{&p.output_scaled_over, shaders::output_fragment, "#define SCALED\n#define OVERLAID\n",
                     "output_scaled_over"},
          std::tuple{&p.from_gamma, shaders::from_gamma_fragment, "", "from_gamma"}}) {
        const bool output = into != &p.from_gamma;
        auto made = output ? make_output_program(shaders::rectangles_vertex, define, "", body, label, nullptr, cache)
                           : make_output_program(fullscreen_vertex_shader, define, "", body, label, shared, cache);
        if (!made) return unexpected(made.error());
        *into = std::move(*made);
    }
    p.held.cache = cache;
    p.held.fullscreen = shared;
    p.output_rectangles.emplace(static_cast<GLsizei>(sizeof(glm::vec4)), std::vector<InstanceAttribute>{{0, 4, 0}});
    auto copy = compile_program(fullscreen_vertex_shader, shaders::copy_fragment, "copy", shared, cache);
    if (!copy) return unexpected(copy.error());
    p.copy = std::move(*copy);
    p.copy.bind_sampler("source", 0);
    p.empty_vertex_array = make_gl(GlKind::vertex_array);
    p.instance_models = make_gl(GlKind::buffer);
    return renderer;
}

RenderSettings& Renderer::settings() { return parts_->settings; }

void Renderer::on_stage(StageDone done) { parts_->stage_done = std::move(done); }

void Renderer::stage_done(std::string_view stage) const { parts_->stage(stage); }

const ProgramCache* Renderer::program_cache() const { return parts_->programs ? &*parts_->programs : nullptr; }

const Program* Renderer::fullscreen_vertex() const {
    return parts_->fullscreen_vertex ? &*parts_->fullscreen_vertex : nullptr;
}

MeshHandle Renderer::add_mesh(const MeshData& mesh) {
    parts_->meshes.push_back(upload_mesh(mesh));
    return {static_cast<std::uint32_t>(parts_->meshes.size() - 1)};
}

void Renderer::replace_mesh(MeshHandle handle, const MeshData& mesh) {
    if (handle.index < parts_->meshes.size()) parts_->meshes[handle.index] = upload_mesh(mesh);
}

void Renderer::remove_mesh(MeshHandle handle) {
    if (handle.index < parts_->meshes.size()) parts_->meshes[handle.index] = GpuMesh{};
}

MaterialHandle Renderer::add_material(StandardMaterial material) {
    parts_->materials.emplace_back(material);
    return {static_cast<std::uint32_t>(parts_->materials.size() - 1)};
}

expected<MaterialHandle, std::string> Renderer::add_material(const CustomMaterialDesc& desc) {
    CustomMaterial material;
    material.traced = desc.per_pixel && desc.traced;
    const std::string traced_fragment = material.traced ? with_prelude(desc.fragment, traced_prelude) : "";
    auto program = compile_program(desc.vertex,
                                   material.traced ? traced_fragment : desc.per_pixel ? points_fragment : desc.fragment,
                                   desc.label, nullptr, program_cache());
    if (!program) return unexpected(program.error());
    material.program = std::move(*program);
    const float surface = static_cast<float>(parts_->materials.size() + 1);
    if (material.traced) {
        // The depth of what was drawn before on the unit after the tables.
        material.program.bind_sampler("engine_depth", static_cast<GLint>(desc.tables.size()));
        material.to_world = material.program.uniform("engine_clip_to_world");
        material.viewport = material.program.uniform("engine_viewport");
    } else if (desc.per_pixel) {
        auto shade = compile_program(fullscreen_vertex_shader, with_prelude(desc.fragment, per_pixel_prelude),
                                     desc.label, fullscreen_vertex(), program_cache());
        if (!shade) return unexpected(shade.error());
        material.shade = std::move(*shade);
        material.shade->bind_block("Material", material_block_binding);
        material.shade_time = material.shade->uniform("engine_time");
        material.shade_surface = material.shade->uniform("engine_surface");
        material.shade->bind_sampler("engine_points", static_cast<GLint>(desc.tables.size()));
        material.shade->use();
        glUniform1f(material.shade_surface, surface);
        material.points_surface = material.program.uniform("engine_surface");
        material.program.use();
        glUniform1f(material.points_surface, surface);
        if (material.shade->pipeline) glBindProgramPipeline(0);
    }
    material.program.bind_block("Material", material_block_binding);
    material.model = material.program.uniform("engine_model");
    material.view_projection = material.program.uniform("engine_view_proj");
    material.time = material.program.uniform("engine_time");
    material.uniforms = make_gl(GlKind::buffer);
    for (const MaterialTableUse& use : desc.tables) {
        if (!use.table) return unexpected("The material \"" + desc.label + "\" names a table that is not there.");
        auto texture = upload_table(*use.table, desc.label);
        if (!texture) return unexpected(texture.error());
        material.program.bind_sampler(use.sampler.c_str(), static_cast<GLint>(material.tables.size()));
        if (material.shade) material.shade->bind_sampler(use.sampler.c_str(), static_cast<GLint>(material.tables.size()));
        material.tables.push_back(std::move(*texture));
    }
    glUseProgram(0);
    parts_->materials.emplace_back(std::move(material));
    const MaterialHandle handle{static_cast<std::uint32_t>(parts_->materials.size() - 1)};
    set_uniforms(handle, desc.uniforms);
    return handle;
}

void Renderer::remove_material(MaterialHandle handle) {
    if (handle.index < parts_->materials.size()) parts_->materials[handle.index] = std::monostate{};
}

StandardMaterial* Renderer::standard_material(MaterialHandle handle) {
    if (handle.index >= parts_->materials.size()) return nullptr;
    return std::get_if<StandardMaterial>(&parts_->materials[handle.index]);
}

bool Renderer::set_uniforms(MaterialHandle handle, std::span<const std::byte> bytes) {
    if (handle.index >= parts_->materials.size()) return false;
    auto* material = std::get_if<CustomMaterial>(&parts_->materials[handle.index]);
    if (!material) return false;
    glBindBuffer(GL_UNIFORM_BUFFER, material->uniforms.id());
    if (bytes.size() != material->uniform_size || bytes.empty()) {
        // An empty block still gets a buffer so that binding it is valid.
        material->uniform_size = bytes.size();
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(bytes.size(), 16)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (!bytes.empty()) glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return true;
}

ImageHandle Renderer::create_image(int width, int height) {
    parts_->images.push_back(make_image(width, height, nullptr));
    return {static_cast<std::uint32_t>(parts_->images.size() - 1)};
}

ImageHandle Renderer::add_picture(const Picture& picture) {
    parts_->images.emplace_back();
    const ImageHandle handle{static_cast<std::uint32_t>(parts_->images.size() - 1)};
    replace_image(handle, picture);
    return handle;
}

void Renderer::replace_image(ImageHandle handle, const Picture& picture) {
    if (handle.index >= parts_->images.size()) return;
    static const std::uint8_t white[4] = {255, 255, 255, 255};
    Image& image = parts_->images[handle.index];
    if (holds_pixels(picture)) image = make_image(picture.width, picture.height, picture.rgba.data());
    else if (picture.width > 0 && picture.height > 0 && picture.rgba.empty())
        image = make_image(picture.width, picture.height, nullptr);
    else image = make_image(1, 1, white);
}

void Renderer::remove_image(ImageHandle handle) {
    if (handle.index < parts_->images.size()) parts_->images[handle.index] = Image{};
}

expected<Picture, std::string> Renderer::read_image(ImageHandle handle) {
    if (handle.index >= parts_->images.size() || !parts_->images[handle.index].texture)
        return unexpected(std::string("There is no such image."));
    const Image& image = parts_->images[handle.index];
    return read_framebuffer(image.framebuffer.id(), image.width, image.height);
}

GLuint Renderer::image_texture(ImageHandle handle) const {
    return handle.index < parts_->images.size() ? parts_->images[handle.index].texture.id() : 0;
}

Picture Renderer::read_window(int width, int height) { return read_framebuffer(0, width, height); }

void Renderer::add_view_pass(PassPhase phase, std::string name, ViewPass pass, ViewPass prepare, PassTarget target) {
    parts_->passes.push_back({phase, std::move(name), std::move(pass), std::move(prepare), target});
}

void Renderer::request_screenshot(RenderTarget target, std::filesystem::path path, ScreenshotDone done) {
    parts_->screenshots.push_back({target, std::move(path), std::move(done)});
}

ViewContext::State Renderer::Parts::make_state(const RenderTarget& target, int width, int height) {
    ViewContext::State state;
    state.target = target;
    state.width = width;
    state.height = height;
    state.textures = &textures;
    state.picture(0);
    state.copy = &copy;
    state.stage_done = &stage_done;
    state.settling = {&from_gamma.program, from_gamma.origin, from_gamma.target_size, &copy, &copy};
    state.overlay = &overlay_of(target);
    state.drawings = &overlay_drawings;
    state.held_store = &held;
    return state;
}

KeptOverlay& Renderer::Parts::overlay_of(const RenderTarget& target) {
    for (auto& kept : overlays)
        if (kept->target == target) {
            kept->idle_frames = 0;
            return *kept;
        }
    overlays.push_back(std::make_unique<KeptOverlay>());
    overlays.back()->target = target;
    return *overlays.back();
}

void Renderer::render(const Frame& frame) {
    Parts& p = *parts_;
    std::vector<const CameraView*> cameras;
    for (const CameraView& camera : frame.cameras)
        if (camera.active) cameras.push_back(&camera);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const CameraView* a, const CameraView* b) { return a->order < b->order; });

    std::vector<std::unique_ptr<ViewContext::State>> states;
    auto state_of = [&](const RenderTarget& target) -> ViewContext::State* {
        for (auto& s : states)
            if (s->target == target) return s.get();
        int width = frame.window_width, height = frame.window_height;
        if (target.image) {
            if (target.image->index >= p.images.size() || !p.images[target.image->index].texture) return nullptr;
            width = p.images[target.image->index].width;
            height = p.images[target.image->index].height;
        }
        if (width <= 0 || height <= 0) return nullptr;
        states.push_back(std::make_unique<ViewContext::State>(p.make_state(target, width, height)));
        return states.back().get();
    };

    glBindVertexArray(p.empty_vertex_array.id());
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        ViewContext::State* state = state_of(cameras[i]->target);
        if (!state) continue;
        p.draw_camera(*cameras[i], frame, *state);
        // An image is finished once its last camera is: later cameras' passes may sample it.
        const bool last = std::none_of(cameras.begin() + static_cast<std::ptrdiff_t>(i) + 1, cameras.end(),
                                       [&](const CameraView* c) { return c->target == state->target; });
        if (last && state->target.image) p.write_output(*state);
    }
    for (auto& state : states)
        if (!state->written) p.write_output(*state);
    p.take_screenshots(states, frame);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    p.textures.end_frame();
    std::erase_if(p.overlays, [](auto& kept) { return ++kept->idle_frames > overlay_idle_frames; });
}

void Renderer::Parts::clear_target(ViewContext::State& state, const CameraView& camera) {
    if (state.cleared) return;
    state.cleared = true;
    Color c{0, 0, 0, 0};
    if (camera.clear.mode == ClearColorConfig::Mode::renderer_default) c = settings.clear_color;
    if (camera.clear.mode == ClearColorConfig::Mode::custom) c = camera.clear.color;
    state.bind_current();
    glViewport(0, 0, state.width, state.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::Parts::draw_camera(const CameraView& camera, const Frame& frame, ViewContext::State& state) {
    const Viewport full{0, 0, state.width, state.height};
    const Viewport v = camera.viewport.value_or(full);
    ViewContext view(camera, textures, state);
    view.time = frame.time;
    view.scale_factor = camera.scale_factor > 0 ? camera.scale_factor : 1.0f;
    // The projection follows the viewport's size in target pixels, whatever resolution draws it.
    const glm::vec2 size(std::max(v.width, 1), std::max(v.height, 1));
    view.view_projection = projection_matrix(camera.projection, size) * glm::inverse(camera.world);

    const bool first = !state.cleared;
    const float resolution = camera.resolution;
    if (resolution > 0 && resolution < 1 && v.width > 0 && v.height > 0) {
        const int width = std::max(1, static_cast<int>(std::ceil(static_cast<float>(v.width) * resolution)));
        const int height = std::max(1, static_cast<int>(std::ceil(static_cast<float>(v.height) * resolution)));
        ViewContext::State small = make_state(state.target, width, height);
        // The first camera's own picture starts from the clear colour (it then replaces its part of
        // the target); a later camera's starts transparent and is laid over what is there.
        CameraView clear_as = camera;
        if (!first) clear_as.clear = ClearColorConfig::no_clear();
        clear_target(small, clear_as);
        view.use_state(small);
        view.target_width = width;
        view.target_height = height;
        view.viewport = {0, 0, width, height};
        draw_items(view, frame, small, view.viewport);
        run_passes(PassPhase::post_process, view, small);
        // The small picture is drawn by the rasterizer threads while the passes prepare and the
        // view's own picture is taken (at window size, software GL spends many milliseconds making
        // a new one).
        glFlush();
        view.use_state(state);
        view.target_width = state.width;
        view.target_height = state.height;
        view.viewport = v;
        prepare_passes(view);
        // The first camera's picture laid over the whole target replaces every pixel of it: a clear
        // first would be a full-size pass for nothing.
        const bool covers = first && v.x == 0 && v.y == 0 && v.width == state.width && v.height == state.height;
        if (covers) {
            // Scaled up only when anything needs the picture itself: the glass and the output read
            // the small one as they would read it scaled up. Its texture stays the frame's.
            state.cleared = true;
            state.scaled = small.main[small.current];
        } else {
            clear_target(state, camera);
            composite(small, state, v, !first);
        }
    } else {
        clear_target(state, camera);
        view.target_width = state.width;
        view.target_height = state.height;
        view.viewport = v;
        draw_items(view, frame, state, v);
        prepare_passes(view);
        run_passes(PassPhase::post_process, view, state);
    }
    stage("meshes");
    view.target_width = state.width;
    view.target_height = state.height;
    view.viewport = v;
    run_passes(PassPhase::glass, view, state);
    run_passes(PassPhase::ui, view, state);
}

bool Renderer::Parts::drawable(const DrawItem& item, const CameraView& camera) const {
    if ((item.layers & camera.layers) == 0) return false;
    if (item.mesh.index >= meshes.size() || item.material.index >= materials.size()) return false;
    if (!meshes[item.mesh.index].vertex_array) return false;
    return !std::holds_alternative<std::monostate>(materials[item.material.index]); // removed
}

void Renderer::Parts::write_instance_models() {
    const std::size_t bytes = models.size() * sizeof(glm::mat4);
    glBindBuffer(GL_ARRAY_BUFFER, instance_models.id());
    if (bytes > instance_capacity) {
        instance_capacity = std::max(bytes, instance_capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), models.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::Parts::draw_items(const ViewContext& view, const Frame& frame, ViewContext::State& state,
                                 const Viewport& v) {
    const CameraView& camera = view.camera;
    drawn.clear();
    for (const DrawItem& item : frame.items)
        if (drawable(item, camera)) drawn.push_back(&item);
    if (drawn.empty()) return;
    state.bind_with_depth();
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_viewport(v, state.height);
    glEnable(GL_SCISSOR_TEST);
    gl_scissor(v, state.height);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    // Software GL keeps a copy of the whole draw state, tens of kilobytes, for every change of a
    // uniform: a run of neighbouring items with one mesh and one standard material is therefore
    // one instanced draw, each item placed by its own matrix, instead of a draw per item.
    models.clear();
    for (const DrawItem* item : drawn)
        if (std::holds_alternative<StandardMaterial>(materials[item->material.index])) models.push_back(item->world);
    write_instance_models();

    const float* view_projection = glm::value_ptr(view.view_projection);
    std::size_t model = 0;
    for (std::size_t i = 0; i < drawn.size();) {
        const DrawItem& item = *drawn[i];
        const GpuMesh& mesh = meshes[item.mesh.index];
        auto& material = materials[item.material.index];
        std::size_t end = i + 1;
        if (const auto* standard_material = std::get_if<StandardMaterial>(&material)) {
            // Front faces only (see StandardMaterial): software GL sets up every triangle, the ones
            // turned away too. A mirroring transform turns the winding round: such items make runs
            // of their own, drawn whole.
            const auto mirrors = [](const DrawItem* d) { return glm::determinant(glm::mat3(d->world)) < 0; };
            const bool mirrored = mirrors(&item);
            while (end < drawn.size() && drawn[end]->mesh == item.mesh && drawn[end]->material == item.material &&
                   mirrors(drawn[end]) == mirrored)
                ++end;
            glUseProgram(standard.id());
            glUniformMatrix4fv(standard_view_projection, 1, GL_FALSE, view_projection);
            const Color c = standard_material->base_color;
            glUniform4f(standard_color, c.r, c.g, c.b, c.a);
            glUniform3f(standard_ambient, settings.ambient.r, settings.ambient.g, settings.ambient.b);
            if (!mirrored) glEnable(GL_CULL_FACE);
            mesh.draw_instanced(instance_models.id(), model, static_cast<GLsizei>(end - i));
            glDisable(GL_CULL_FACE);
            model += end - i;
        } else if (const auto* custom = std::get_if<CustomMaterial>(&material)) {
            if (custom->shade || custom->traced) per_pixel.push_back(&item);
            else draw_custom(*custom, item, view_projection, frame.time);
        }
        i = end;
    }
    if (!per_pixel.empty()) shade_per_pixel(state, view.view_projection, v, frame.time);
    glBindVertexArray(empty_vertex_array.id());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::Parts::bind_tables(const CustomMaterial& custom, bool bound) {
    glBindBufferBase(GL_UNIFORM_BUFFER, material_block_binding, bound ? custom.uniforms.id() : 0);
    for (std::size_t unit = custom.tables.size(); unit-- > 0;) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, bound ? custom.tables[unit].id() : 0);
    }
}

void Renderer::Parts::draw_custom(const CustomMaterial& custom, const DrawItem& item, const float* view_projection,
                                  float seconds) {
    custom.program.use();
    glUniformMatrix4fv(custom.model, 1, GL_FALSE, glm::value_ptr(item.world));
    glUniformMatrix4fv(custom.view_projection, 1, GL_FALSE, view_projection);
    glUniform1f(custom.time, seconds);
    bind_tables(custom, true);
    meshes[item.mesh.index].draw();
    bind_tables(custom, false);
}

void Renderer::Parts::shade_per_pixel(ViewContext::State& state, const glm::mat4& view_projection, const Viewport& v,
                                      float seconds) {
    const auto custom_of = [&](const DrawItem* item) -> const CustomMaterial& {
        return std::get<CustomMaterial>(materials[item->material.index]);
    };
    const auto traced = [&](const DrawItem* item) { return custom_of(item).traced; };
    const float* to_clip = glm::value_ptr(view_projection);

    if (!std::all_of(per_pixel.begin(), per_pixel.end(), traced)) {
        // The points, depth tested against everything drawn so far, into a picture of their own
        // that shares the view's depth; the rest of it holds no material's points.
        CachedTexture& points = textures.get({state.width, state.height, TextureFormat::rgba32f, 1});
        glBindFramebuffer(GL_FRAMEBUFFER, points.framebuffer(0));
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, state.depth->texture.id(), 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const DrawItem* item : per_pixel)
            if (!traced(item)) draw_custom(custom_of(item), *item, to_clip, seconds);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);

        // Then each material's colour over the pixels that show it, once per pixel.
        state.bind_current();
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(empty_vertex_array.id());
        for (std::size_t i = 0; i < per_pixel.size(); ++i) {
            const MaterialHandle material = per_pixel[i]->material;
            if (traced(per_pixel[i]) ||
                std::any_of(per_pixel.begin(), per_pixel.begin() + static_cast<std::ptrdiff_t>(i),
                            [&](const DrawItem* before) { return before->material == material; }))
                continue;
            const CustomMaterial& custom = custom_of(per_pixel[i]);
            const auto points_unit = GL_TEXTURE0 + static_cast<GLenum>(custom.tables.size());
            custom.shade->use();
            glUniform1f(custom.shade_time, seconds);
            bind_tables(custom, true);
            glActiveTexture(points_unit);
            glBindTexture(GL_TEXTURE_2D, points.texture.id());
            draw_fullscreen_triangle();
            glBindTexture(GL_TEXTURE_2D, 0);
            bind_tables(custom, false);
        }
        glActiveTexture(GL_TEXTURE0);
    }

    if (std::any_of(per_pixel.begin(), per_pixel.end(), traced)) {
        // The traced materials last, as their meshes are depth tested against everything drawn so
        // far, the other materials' points too, and write no depth: where what was drawn before is
        // in front of a mesh, its pixels are not shaded at all. Their programs read a copy of the
        // depth: reading the depth being tested is a feedback loop, whose result GL leaves undefined.
        CachedTexture& seen = textures.get({state.width, state.height, TextureFormat::depth24, 1});
        state.bind_current();
        if (!depth_copy) {
            depth_copy = make_gl(GlKind::framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depth_copy.id());
            glDrawBuffer(GL_NONE); // no colour: complete with the depth alone
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depth_copy.id());
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, seen.texture.id(), 0);
        // The scissor keeps the copy to the view.
        glBlitFramebuffer(0, 0, state.width, state.height, 0, 0, state.width, state.height, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        state.bind_current();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
        const glm::mat4 to_world = glm::inverse(view_projection);
        for (const DrawItem* item : per_pixel) {
            if (!traced(item)) continue;
            const CustomMaterial& custom = custom_of(item);
            custom.program.use();
            glUniformMatrix4fv(custom.to_world, 1, GL_FALSE, glm::value_ptr(to_world));
            glUniform4f(custom.viewport, float(v.x), float(state.height - (v.y + v.height)), float(v.width),
                        float(v.height));
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(custom.tables.size()));
            glBindTexture(GL_TEXTURE_2D, seen.texture.id());
            draw_custom(custom, *item, to_clip, seconds);
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(custom.tables.size()));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glDepthMask(GL_TRUE);
    }
    per_pixel.clear();
}

void Renderer::Parts::prepare_passes(ViewContext& view) {
    for (const RegisteredPass& pass : passes) {
        if (!pass.prepare) continue;
        pass.prepare(view);
        // What a preparation binds (programs, buffers, textures) is no concern of the drawing after it.
        glBindVertexArray(empty_vertex_array.id());
        glActiveTexture(GL_TEXTURE0);
        glUseProgram(0);
        glBindProgramPipeline(0);
    }
}

void Renderer::Parts::run_passes(PassPhase phase, ViewContext& view, ViewContext::State& state) {
    for (const RegisteredPass& pass : passes) {
        if (pass.phase != phase) continue;
        // While part of the picture is held apart, a pass asks for what it draws on or reads
        // (the UI draws over it).
        if (pass.target == PassTarget::own) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        else if (!state.deferred()) view.main_framebuffer();
        else if (phase == PassPhase::ui) view.overlay_framebuffer();
        glViewport(0, 0, state.width, state.height);
        pass.pass(view);
        glBindVertexArray(empty_vertex_array.id());
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        stage(pass.name);
    }
}

void Renderer::Parts::composite(const ViewContext::State& from, ViewContext::State& onto, const Viewport& v,
                                bool blend) {
    onto.bind_current();
    gl_viewport(v, onto.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    copy.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from.main[from.current]->texture.id());
    draw_fullscreen_triangle();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
}

void Renderer::Parts::write_output(ViewContext::State& state) {
    state.written = true;
    GLuint framebuffer = 0;
    if (state.target.image) framebuffer = images[state.target.image->index].framebuffer.id();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, state.width, state.height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, state.overlaid ? state.overlay->texture.id() : 0);
    glActiveTexture(GL_TEXTURE0);
    // The target in rectangles: first those the overlay's drawings reached, then the rest, which
    // is written without reading the overlay.
    std::size_t reached = 0;
    if (state.overlaid) {
        reached = state.reach.rectangles(state.width, state.height, rectangles);
    } else {
        rectangles.assign(1, glm::vec4(0, 0, state.width, state.height));
    }
    output_rectangles->write(rectangles.data(), rectangles.size() * sizeof(glm::vec4));
    const auto draw = [&](const Output& plain, const Output& over, GLuint source, int origin_x, int origin_y,
                          const HeldPart* held = nullptr) {
        for (const auto& [with, first, count] :
             {std::tuple{&over, std::size_t{0}, reached}, std::tuple{&plain, reached, rectangles.size() - reached}}) {
            if (count == 0) continue;
            with->program.use();
            if (held) held->bind(with->program);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, source);
            glUniform2f(with->target_size, float(state.width), float(state.height));
            glUniform2i(with->origin, origin_x, origin_y);
            output_rectangles->draw(static_cast<GLsizei>(first), static_cast<GLsizei>(count));
        }
    };
    // Under the held part: the picture, or the smaller one it would be scaled up from.
    const GLuint picture = state.scaled ? state.scaled->texture.id() : state.picture(state.current).texture.id();
    const Output& under = state.scaled ? output_scaled : output;
    const Output& under_over = state.scaled ? output_scaled_over : output_over;
    glEnable(GL_SCISSOR_TEST);
    if (state.gamma || state.held) {
        // The held part from its gamma values or its function, the rest (the bands above, below
        // and beside it) from the picture.
        const Viewport b = state.gamma ? state.gamma->box : state.held->box;
        gl_scissor(b, state.height);
        if (const auto& gamma = state.gamma) {
            draw(output_gamma, output_gamma_over, gamma->texture, gamma->origin_x, gamma->origin_y);
        } else {
            const auto& held = state.held_programs->output[state.scaled ? 1 : 0];
            draw(held[0], held[1], picture, 0, 0, &*state.held);
        }
        for (const Viewport& band : {Viewport{0, 0, state.width, b.y}, Viewport{0, b.y + b.height, state.width,
                                                                               state.height - (b.y + b.height)},
                                     Viewport{0, b.y, b.x, b.height},
                                     Viewport{b.x + b.width, b.y, state.width - (b.x + b.width), b.height}})
            if (band.width > 0 && band.height > 0) {
                gl_scissor(band, state.height);
                draw(under, under_over, picture, 0, 0);
            }
    } else {
        gl_scissor({0, 0, state.width, state.height}, state.height);
        draw(under, under_over, picture, 0, 0);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(empty_vertex_array.id());
    state.scaled = nullptr;
    state.gamma.reset();
    state.held.reset();
    state.overlaid = false;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    stage("output");
}

void Renderer::Parts::take_screenshots(const std::vector<std::unique_ptr<ViewContext::State>>& states,
                                       const Frame& frame) {
    if (screenshots.empty()) return;
    std::vector<PendingScreenshot> pending = std::move(screenshots);
    screenshots.clear();
    for (PendingScreenshot& shot : pending) {
        expected<void, std::string> outcome;
        const bool drawn =
            std::any_of(states.begin(), states.end(), [&](const auto& s) { return s->target == shot.target; });
        if (shot.target.image &&
            (shot.target.image->index >= images.size() || !images[shot.target.image->index].texture)) {
            outcome = unexpected(std::string("The picture \"") + shot.path.string() +
                                 "\" cannot be saved: its image does not exist.");
        } else if (!drawn && !shot.target.image && (frame.window_width <= 0 || frame.window_height <= 0)) {
            outcome = unexpected(std::string("The picture \"") + shot.path.string() +
                                 "\" cannot be saved: the window has no size.");
        } else {
            const GLuint framebuffer = shot.target.image ? images[shot.target.image->index].framebuffer.id() : 0;
            const int width = shot.target.image ? images[shot.target.image->index].width : frame.window_width;
            const int height = shot.target.image ? images[shot.target.image->index].height : frame.window_height;
            if (saves_as_bmp(shot.path)) {
                // GL's rows run bottom up, as a BMP's do: the file is written band by band.
                bind_for_reading(framebuffer);
                outcome = save_bmp_bands(width, height, shot.path, [&](int first_row, int rows, std::uint8_t* bgra) {
                    glReadPixels(0, first_row, width, rows, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
                });
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            } else {
                outcome = save_picture(read_framebuffer(framebuffer, width, height), shot.path);
            }
        }
        if (shot.done) shot.done(std::move(outcome));
    }
}

} // namespace engine

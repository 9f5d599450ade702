#include "glass/paint/passes.hpp"

#include "glass/paint/cover_squares.hpp"
#include "glass/paint/half_frost.hpp"
#include "glass/paint/layer_cache.hpp"
#include "glass/paint/layer_program.hpp"

#include <engine/render/instances.hpp>
#include <engine/render/program.hpp>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstddef>
#include <optional>

namespace velmor_client::glass::paint {

namespace {

// The quad vertex stage draws each record as a frame of eight rectangles around what it leaves
// alone.
constexpr GLsizei vertices_per_quad = 48;

std::vector<engine::InstanceAttribute> quad_attributes() {
    std::vector<engine::InstanceAttribute> attributes;
    for (GLuint i = 0; i < 9; ++i) attributes.push_back({i, 4, static_cast<GLsizei>(i * sizeof(glm::vec4))});
    return attributes;
}

// The driver's log is many lines; the first says what went wrong.
std::string first_line(const std::string& text) {
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// A layer kind's program: its fragment stage alone beside the quads' vertex stage (which every
// kind then shares), or, where GL has no separable programs, both stages linked.
struct LayerProgramGl {
    engine::Program program;
    GLuint vertex_program = 0; // holds the vertex stage's uniforms
    GLint region = -1, vertex_view_size = -1, view_size = -1, canvas_origin = -1, mode = -1, cache_origin = -1;

    // Uniforms of either stage: the fragment stage is the pipeline's active program, the vertex
    // stage's are reached by name of their program.
    void set(GLuint holder, GLint at, float x, float y) const {
        if (program.pipeline) glProgramUniform2f(holder, at, x, y);
        else glUniform2f(at, x, y);
    }
    void set(GLuint holder, GLint at, glm::vec4 v) const {
        if (program.pipeline) glProgramUniform4f(holder, at, v.x, v.y, v.z, v.w);
        else glUniform4f(at, v.x, v.y, v.z, v.w);
    }
    void set(GLuint holder, GLint at, int v) const {
        if (program.pipeline) glProgramUniform1i(holder, at, v);
        else glUniform1i(at, v);
    }
};

// How the layers' fragment stages paint (their `mode`).
enum class LayerMode : int { Straight = 0, IntoCache = 1, OverCache = 2 };

// A view's layer cache on GL (see layer_cache.hpp): the records' cover and how much of the backdrop
// records' colour shows, over the view's drawn box.
struct ViewCache {
    std::uint64_t view = 0;
    LayerCacheState state;
    int width = 0, height = 0;
    engine::GlObject cover, through, framebuffer;
    // The Frost colours on the half-size grid (see half_frost.hpp), made anew every frame.
    HalfGrid grid;
    engine::GlObject half_frost, half_framebuffer;
    int idle_frames = 0;

    // Textures of the size, made anew when it changed.
    void size(int w, int h) {
        if (w == width && h == height && framebuffer) return;
        width = w;
        height = h;
        // Half floats: at least twice as fine as the picture's 10-bit steps, so that the cache
        // adds no visible rounding to that of painting the records one by one.
        cover = engine::make_texture_2d(GL_RGBA16F, w, h, GL_RGBA, GL_HALF_FLOAT, nullptr);
        through = engine::make_texture_2d(GL_R16F, w, h, GL_RED, GL_HALF_FLOAT, nullptr);
        framebuffer = engine::make_gl(engine::GlKind::framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cover.id(), 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, through.id(), 0);
        const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, both);
    }

    // The grid's texture, of the grid's size; bound as the framebuffer.
    void bind_grid(const HalfGrid& g) {
        if (!(g.width == grid.width && g.height == grid.height && half_framebuffer)) {
            // Half floats: the colours are kept before the filter's clamp, beyond 0..1.
            half_frost = engine::make_texture_2d(GL_RGBA16F, g.width, g.height, GL_RGBA, GL_HALF_FLOAT, nullptr);
            half_framebuffer = engine::make_gl(engine::GlKind::framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, half_framebuffer.id());
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, half_frost.id(), 0);
        }
        grid = g;
        glBindFramebuffer(GL_FRAMEBUFFER, half_framebuffer.id());
    }
};

// Caches of views not drawn for this many frames are let go.
constexpr int cache_idle_frames = 3;

// The part of the view the region's backdrop copies.
engine::Viewport read_box(const GlassRegion& region) {
    const PixelBox& read = region.read;
    return {read.min_x, read.min_y, read.max_x - read.min_x, read.max_y - read.min_y};
}

void scissor(const PixelBox& box, int height) {
    glScissor(box.min_x, height - box.max_y, box.max_x - box.min_x, box.max_y - box.min_y);
}

} // namespace

std::string with_lines(std::string_view shader, std::string_view lines) {
    const auto line_end = shader.find('\n');
    const std::size_t at = line_end == std::string_view::npos ? shader.size() : line_end + 1;
    std::string out(shader.substr(0, at));
    if (line_end == std::string_view::npos) out += '\n';
    out += lines;
    out += shader.substr(at);
    return out;
}

std::string with_define(std::string_view shader, std::string_view define) {
    return with_lines(shader, "#define " + std::string(define) + "\n");
}

std::string does_not_compile(const std::string& error) {
    return "The glass shader does not compile, so panels are drawn without glass: " + first_line(error);
}

struct GlassPasses::Parts {
    // The full-screen programs' shared vertex stage; before them, so that it goes after them.
    std::optional<engine::Program> fullscreen_vertex;
    bool separable = false; // the programs are pipelines of stages alone
    engine::Program encode, encode_scaled, down, blur;
    std::optional<engine::ProgramCache> cache;
    GLint blur_levels = -1, blur_share = -1, blur_to_pyramid = -1;
    // The cover alone, and with the Frost colours of the half-size grid (index 1), drawn on the
    // squares where the cache holds anything.
    struct Cover {
        engine::Program program;
        GLint view_size = -1, cache_origin = -1, grid_origin = -1;
    };
    std::array<Cover, 2> covers;
    engine::InstancedQuads cover_squares{sizeof(glm::vec4), {{0, 4, 0}}};
    engine::Program frost_half;
    GLint frost_half_view_size = -1, frost_half_grid_origin = -1, frost_half_tint = -1, frost_half_filter = -1;
    std::vector<ViewCache> view_caches;
    // A layer kind's program is compiled when a quad of that kind is first painted: a screen uses
    // a few of the kinds, and every program costs the driver megabytes and milliseconds.
    std::string shader, vertex;
    // The quads' vertex stage shared by every layer kind's pipeline; none without separable programs.
    std::optional<engine::Program> quad_vertex;
    std::array<std::optional<LayerProgramGl>, layer_program_count> layers;
    // The layers stage's parts as a measuring listener hears them, one per program (layer_frost …).
    std::array<std::string, layer_program_count> stage_names;
    std::optional<std::string> error; // a layer's program did not compile: no more glass
    bool error_taken = false;
    engine::InstancedQuads instances{sizeof(Quad), quad_attributes()};
    engine::GlObject empty_vertex_array = engine::make_gl(engine::GlKind::vertex_array);
    GlassPasses::StageDone stage_done;

    void done(std::string_view stage) const {
        if (stage_done) stage_done(stage);
    }

    const LayerProgramGl* layer(LayerProgram which) {
        std::optional<LayerProgramGl>& slot = layers[which.index()];
        if (!slot && !error) {
            const std::string fragment = with_define(shader, program_define(which));
            auto made = engine::compile_program(vertex, fragment, "glass_quad_fragment",
                                                quad_vertex ? &*quad_vertex : nullptr, cache ? &*cache : nullptr);
            if (!made) {
                error = does_not_compile(made.error());
                return nullptr;
            }
            LayerProgramGl& layer = slot.emplace();
            layer.program = std::move(*made);
            layer.program.bind_sampler("source", 0);
            layer.program.bind_sampler("blurred_backdrop", 1);
            layer.program.bind_sampler("cached_through", 2);
            const engine::Program& vertex_stage = quad_vertex ? *quad_vertex : layer.program;
            layer.vertex_program = vertex_stage.id();
            layer.region = vertex_stage.uniform("region");
            layer.vertex_view_size = vertex_stage.uniform("view_size");
            layer.view_size = layer.program.uniform("view_size");
            layer.canvas_origin = layer.program.uniform("canvas_origin");
            layer.mode = layer.program.uniform("mode");
            layer.cache_origin = layer.program.uniform("cache_origin");
        }
        return slot ? &*slot : nullptr;
    }

    // Every program the records need; false when one does not compile.
    bool layers_for(std::span<const Quad> quads) {
        for (const Quad& quad : quads)
            if (const auto which = program_for(quad); which && !layer(*which)) return false;
        return true;
    }

    ViewCache& cache_of(std::uint64_t view) {
        const auto found =
            std::find_if(view_caches.begin(), view_caches.end(), [&](const ViewCache& c) { return c.view == view; });
        ViewCache& kept = found != view_caches.end() ? *found : view_caches.emplace_back();
        kept.view = view;
        kept.idle_frames = 0;
        return kept;
    }
};

void GlassPasses::on_stage(StageDone done) { parts_->stage_done = std::move(done); }

GlassPasses::GlassPasses(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
GlassPasses::~GlassPasses() = default;

engine::expected<std::unique_ptr<GlassPasses>, std::string>
GlassPasses::create(std::string_view shader, bool separable, const engine::ProgramCache* cache,
                    const engine::Program* fullscreen_vertex) {
    const auto failed = [](const std::string& error) { return engine::unexpected(does_not_compile(error)); };
    auto parts = std::make_unique<Parts>();
    if (cache) parts->cache = *cache;
    parts->separable = separable;
    if (separable && !fullscreen_vertex) parts->fullscreen_vertex = engine::fullscreen_vertex_stage(cache);
    const engine::Program* shared = !separable                 ? nullptr
                                    : fullscreen_vertex        ? fullscreen_vertex
                                    : parts->fullscreen_vertex ? &*parts->fullscreen_vertex
                                                               : nullptr;
    const auto fullscreen = [&](const char* defines, const char* label,
                                engine::Program& into) -> std::optional<std::string> {
        auto made = engine::compile_program(engine::fullscreen_vertex_shader, with_lines(shader, defines), label,
                                            shared, cache);
        if (!made) return made.error();
        into = std::move(*made);
        into.bind_sampler("source", 0);
        return std::nullopt;
    };
    for (auto [define, label, into] :
         {std::tuple{"#define PASS_ENCODE\n", "glass_encode", &parts->encode},
          std::tuple{"#define PASS_ENCODE\n#define ENCODE_SCALED\n", "glass_encode_scaled", &parts->encode_scaled},
          std::tuple{"#define PASS_DOWN\n", "glass_down", &parts->down},
          std::tuple{"#define PASS_BLUR\n", "glass_blur", &parts->blur},
          std::tuple{"#define LAYERS_FROST_HALF\n", "glass_frost_half", &parts->frost_half}})
        if (auto error = fullscreen(define, label, *into)) return failed(*error);
    const std::string squares = with_define(shader, "COVER_SQUARES");
    for (auto [define, label, into] :
         {std::tuple{"#define LAYERS_COVER\n", "glass_layers_cover", &parts->covers[0].program},
          std::tuple{"#define LAYERS_COVER\n#define COVER_HALF_FROST\n", "glass_layers_cover_half_frost",
                     &parts->covers[1].program}}) {
        auto made = engine::compile_program(squares, with_lines(shader, define), label, nullptr, cache);
        if (!made) return failed(made.error());
        *into = std::move(*made);
    }
    for (Parts::Cover& cover : parts->covers) {
        cover.program.bind_sampler("cover", 0);
        cover.view_size = cover.program.uniform("view_size");
        cover.cache_origin = cover.program.uniform("cache_origin");
    }
    parts->covers[1].program.bind_sampler("half_frost", 1);
    parts->covers[1].program.bind_sampler("cached_through", 2);
    parts->covers[1].grid_origin = parts->covers[1].program.uniform("grid_origin");
    parts->frost_half.bind_sampler("blurred_backdrop", 1);
    parts->frost_half_view_size = parts->frost_half.uniform("view_size");
    parts->frost_half_grid_origin = parts->frost_half.uniform("grid_origin");
    parts->frost_half_tint = parts->frost_half.uniform("tint");
    parts->frost_half_filter = parts->frost_half.uniform("filter_by");
    parts->blur_levels = parts->blur.uniform("levels_mixed");
    parts->blur_share = parts->blur.uniform("coarser_share");
    parts->blur_to_pyramid = parts->blur.uniform("to_pyramid");
    // The quads' stages read the records' kinds by the painter's values.
    parts->shader = with_lines(shader, kind_values());
    parts->vertex = with_define(parts->shader, "QUAD_VERTEX");
    for (std::size_t k = 0; k <= kind_count; ++k) {
        const LayerProgram program{static_cast<Kind>(k % kind_count), k == kind_count};
        std::string name = "layer_" + program_define(program).substr(std::string_view("LAYER_").size());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        parts->stage_names[program.index()] = std::move(name);
    }
    // A driver that will not take the vertex stage alone still links it with each kind.
    if (separable)
        if (auto vertex = engine::compile_stage_program(GL_VERTEX_SHADER, parts->vertex, "glass_quad_vertex", cache))
            parts->quad_vertex = std::move(*vertex);
    glUseProgram(0);
    return std::unique_ptr<GlassPasses>(new GlassPasses(std::move(parts)));
}

void GlassPasses::upload(std::span<const Quad> all) {
    parts_->instances.write(all.data(), all.size_bytes());
    // Once a frame: the caches of views that stopped showing glass go.
    std::erase_if(parts_->view_caches, [](ViewCache& c) { return ++c.idle_frames > cache_idle_frames; });
}

std::optional<std::string> GlassPasses::take_error() {
    if (!parts_->error || parts_->error_taken) return std::nullopt;
    parts_->error_taken = true;
    return parts_->error;
}

void GlassPasses::prepare(engine::ViewContext& view, std::span<const Quad> quads, const GlassRegion& region) {
    if (!parts_->layers_for(quads)) return;
    view.prepare_backdrop(read_box(region), region.top_level + 1, engine::TextureFormat::rgb10_a2);
}

void GlassPasses::draw(engine::ViewContext& view, std::span<const Quad> all, const ViewQuads& mine) {
    Parts& p = *parts_;
    const int width = view.target_width, height = view.target_height;
    if (width <= 0 || height <= 0 || mine.end <= mine.first || p.error) return;
    const GlassRegion& region = mine.region;
    // Every program the view's quads need, before anything is drawn: one that does not compile
    // leaves the picture as it is.
    if (!p.layers_for(all.subspan(mine.first, mine.end - mine.first))) return;

    // The pyramid of what the view holds, in gamma space, as far as the quads read it and as deep
    // as their largest blur. Ten bits a channel keep the layers' blending on it within a fraction of
    // a step of the picture's eight; its alpha is never read. While the view's picture is still the
    // half-size one it is filtered up from, level 1 is that picture's texels encoded.
    const engine::Backdrop backdrop =
        view.backdrop(read_box(region), region.top_level + 1, {&p.encode, &p.down, &p.encode_scaled, &p.encode},
                      engine::TextureFormat::rgb10_a2);
    engine::CachedTexture& pyramid = *backdrop.texture;
    p.done("pyramid");
    view.stage_done("pyramid");

    // Per blur deviation, the backdrop blurred by it on a coarse grid, where its glass reads.
    // (The textures are all taken first: making one unbinds the pyramid.)
    std::vector<engine::CachedTexture*> blurred;
    for (const BlurGroup& group : region.blurs)
        blurred.push_back(&view.textures.get(
            {std::max(1, width >> group.level), std::max(1, height >> group.level), engine::TextureFormat::rgba8, 1}));
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(p.empty_vertex_array.id());
    glBindTexture(GL_TEXTURE_2D, pyramid.texture.id());
    p.blur.use();
    const glm::vec4 to_pyramid = backdrop.from_target(width, height);
    glUniform4f(p.blur_to_pyramid, to_pyramid.x, to_pyramid.y, to_pyramid.z, to_pyramid.w);
    for (std::size_t g = 0; g < region.blurs.size(); ++g) {
        const BlurGroup& group = region.blurs[g];
        const int w = std::max(1, width >> group.level), h = std::max(1, height >> group.level);
        glBindFramebuffer(GL_FRAMEBUFFER, blurred[g]->framebuffer(0));
        glViewport(0, 0, w, h);
        scissor(at_level(group.box, group.level, width, height, 2), h);
        const LevelMix mix = level_mix(group.sigma, backdrop.levels);
        glUniform2i(p.blur_levels, mix.finer, mix.coarser);
        glUniform1f(p.blur_share, mix.coarser_share);
        engine::draw_fullscreen_triangle();
    }
    p.done("blur");
    view.stage_done("blur");

    // The layers, painted on the pyramid's level 0 (nothing reads it any more), which the
    // programs never sample. The view's viewport is moved onto it, so the quads keep view pixels.
    glBindTexture(GL_TEXTURE_2D, 0);
    const PixelBox& drawn = region.drawn;
    const glm::vec4 box(drawn.min_x, drawn.min_y, drawn.max_x, drawn.max_y);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Neighbouring records of one program (and one blur) go in one draw. `origin`: the view pixel
    // (y up) at the bound framebuffer's texel (0, 0).
    struct Run {
        std::optional<LayerProgram> program;
        const BlurGroup* blur = nullptr;
        bool operator==(const Run&) const = default;
    };
    // `on_grid`: per record, the texels it was shaded on at half size (empty: painted here).
    const auto paint_runs = [&](LayerMode mode, glm::vec2 origin, glm::vec2 cache_origin,
                                std::span<const PixelBox> on_grid) {
        std::size_t run_start = mine.first;
        Run run;
        const auto flush = [&](std::size_t end) {
            if (!run.program || end <= run_start) return;
            if (mode == LayerMode::OverCache && !run.program->reads_backdrop()) return;
            const LayerProgramGl& layer = *p.layer(*run.program);
            layer.program.use();
            layer.set(layer.vertex_program, layer.region, box);
            layer.set(layer.vertex_program, layer.vertex_view_size, float(width), float(height));
            layer.set(layer.program.id(), layer.view_size, float(width), float(height));
            layer.set(layer.program.id(), layer.canvas_origin, origin.x, origin.y);
            layer.set(layer.program.id(), layer.mode, static_cast<int>(mode));
            layer.set(layer.program.id(), layer.cache_origin, cache_origin.x, cache_origin.y);
            if (run.blur) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D,
                              blurred[static_cast<std::size_t>(run.blur - region.blurs.data())]->texture.id());
                glActiveTexture(GL_TEXTURE0);
            }
            p.instances.draw(static_cast<GLsizei>(run_start), static_cast<GLsizei>(end - run_start), vertices_per_quad);
            view.stage_done(p.stage_names[run.program->index()]);
        };
        for (std::size_t i = mine.first; i < mine.end; ++i) {
            const bool elsewhere = !on_grid.empty() && !on_grid[i - mine.first].empty();
            const Run next = elsewhere ? Run{} : Run{program_for(all[i]), region.blur_of(all[i])};
            if (next == run) continue;
            flush(i);
            run = next;
            run_start = i;
        }
        flush(mine.end);
    };

    ViewCache& kept = p.cache_of(view.camera.id);
    const std::span<const Quad> records = all.subspan(mine.first, mine.end - mine.first);
    const CacheStep step = kept.state.next(records, drawn, width, height);
    const CacheUse use = step.use;
    // The cache covers the drawn box; its texel (0, 0) is the box's bottom left.
    const glm::vec2 cache_origin(drawn.min_x, height - drawn.max_y);
    if (use == CacheUse::Build || use == CacheUse::Mend) {
        // Mending: every record painted again, within the box the changed ones paint.
        const PixelBox& fill = use == CacheUse::Build ? drawn : step.mend;
        kept.size(drawn.max_x - drawn.min_x, drawn.max_y - drawn.min_y);
        glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer.id());
        glViewport(-drawn.min_x, -(height - drawn.max_y), width, height);
        glScissor(fill.min_x - drawn.min_x, drawn.max_y - fill.max_y, fill.max_x - fill.min_x, fill.max_y - fill.min_y);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        paint_runs(LayerMode::IntoCache, cache_origin, cache_origin, {});
    }

    // Over the cache, the Frost records' colours, a smooth field, shaded at half size where the
    // grid can hold them.
    const std::vector<PixelBox> on_grid =
        use == CacheUse::Paint ? std::vector<PixelBox>{} : half_frost_texels(records, region, width, height);
    const bool half = std::any_of(on_grid.begin(), on_grid.end(), [](const PixelBox& b) { return !b.empty(); });
    if (half) {
        kept.bind_grid(half_grid(drawn, height));
        glViewport(0, 0, kept.grid.width, kept.grid.height);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glBindVertexArray(p.empty_vertex_array.id());
        p.frost_half.use();
        glUniform2f(p.frost_half_view_size, float(width), float(height));
        glUniform2f(p.frost_half_grid_origin, float(kept.grid.origin_x), float(kept.grid.origin_y));
        glActiveTexture(GL_TEXTURE1);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const PixelBox& texels = on_grid[i];
            if (texels.empty()) continue;
            const Quad& q = records[i];
            const BlurGroup* blur = region.blur_of(q);
            glBindTexture(GL_TEXTURE_2D, blurred[static_cast<std::size_t>(blur - region.blurs.data())]->texture.id());
            glScissor(texels.min_x, texels.min_y, texels.max_x - texels.min_x, texels.max_y - texels.min_y);
            glUniform4f(p.frost_half_tint, q.color.r, q.color.g, q.color.b, q.color.a);
            glUniform2f(p.frost_half_filter, q.p.z, q.p.w);
            engine::draw_fullscreen_triangle();
        }
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        view.stage_done("layer_frost_half");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, pyramid.framebuffer(0));
    glViewport(-backdrop.origin_x, -backdrop.origin_y, width, height);
    glScissor(drawn.min_x - backdrop.origin_x, height - drawn.max_y - backdrop.origin_y, drawn.max_x - drawn.min_x,
              drawn.max_y - drawn.min_y);
    const glm::vec2 canvas_origin(backdrop.origin_x, backdrop.origin_y);
    if (use == CacheUse::Paint) {
        paint_runs(LayerMode::Straight, canvas_origin, cache_origin, {});
    } else {
        // The cover over the picture, hiding what the records hide, with the colours of the Frost
        // on the grid added where they show; then the other backdrop records' colours added where
        // they show.
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, kept.through.id());
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, half ? kept.half_frost.id() : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, kept.cover.id());
        const CoverSquares squares = cover_squares(records, on_grid, drawn, width, height);
        p.cover_squares.write(squares.rectangles.data(), squares.rectangles.size() * sizeof(glm::vec4));
        for (const auto [program, first, count] :
             {std::tuple{&p.covers[1], std::size_t{0}, squares.on_grid},
              std::tuple{&p.covers[0], squares.on_grid, squares.rectangles.size() - squares.on_grid}}) {
            if (count == 0) continue;
            program->program.use();
            glUniform2f(program->view_size, float(width), float(height));
            glUniform2f(program->cache_origin, cache_origin.x, cache_origin.y);
            if (program == &p.covers[1])
                glUniform2f(program->grid_origin, float(kept.grid.origin_x), float(kept.grid.origin_y));
            p.cover_squares.draw(static_cast<GLsizei>(first), static_cast<GLsizei>(count));
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        view.stage_done("layer_cover");
        paint_runs(LayerMode::OverCache, canvas_origin, cache_origin, on_grid);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    // Nothing of the passes' left in use: the cover is a program of its own, the others pipelines.
    glUseProgram(0);
    if (p.separable) glBindProgramPipeline(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glBindVertexArray(p.empty_vertex_array.id());
    p.done("layers");
    view.stage_done("layers");

    // The view's picture where the quads painted is now the canvas's, in gamma values: the window
    // is written from it as it is, and the linear picture made from it only if anything else
    // needs it.
    glDisable(GL_SCISSOR_TEST);
    view.replace_with_gamma({pyramid.texture.id(), backdrop.origin_x, backdrop.origin_y,
                             {drawn.min_x, drawn.min_y, drawn.max_x - drawn.min_x, drawn.max_y - drawn.min_y}});
}

} // namespace velmor_client::glass::paint

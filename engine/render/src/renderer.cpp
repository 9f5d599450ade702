#include <engine/render/renderer.hpp>

#include <engine/render/program.hpp>
#include "shaders.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <map>
#include <variant>

namespace engine {

namespace {

constexpr GLuint material_block_binding = 1;

struct CustomMaterial {
    Program program;
    GlObject uniforms;
    std::size_t uniform_size = 0;
    GLint model = -1, view_projection = -1, time = -1;
};

struct Image {
    int width = 0, height = 0;
    GlObject texture;
    GlObject framebuffer;
};

struct RegisteredPass {
    PassPhase phase;
    std::string name;
    ViewPass pass;
};

struct PendingScreenshot {
    RenderTarget target;
    std::filesystem::path path;
    ScreenshotDone done;
};

Picture read_framebuffer(GLuint framebuffer, int width, int height) {
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (framebuffer == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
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

struct ViewContext::State {
    RenderTarget target;
    int width = 0, height = 0;
    CachedTexture* main[2] = {nullptr, nullptr};
    CachedTexture* depth = nullptr;
    int current = 0;
    bool cleared = false;

    GLuint bind_current() {
        const GLuint fbo = main[current]->framebuffer(0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth->texture.id(), 0);
        return fbo;
    }
};

ViewContext::ViewContext(const CameraView& cam, TextureCache& cache, State& state)
    : camera(cam), textures(cache), state_(state) {}

GLuint ViewContext::main_texture() const { return state_.main[state_.current]->texture.id(); }

GLuint ViewContext::main_framebuffer() const { return state_.bind_current(); }

PostProcessWrite ViewContext::post_process_write() {
    const GLuint source = main_texture();
    state_.current ^= 1;
    const GLuint framebuffer = state_.bind_current();
    return {source, main_texture(), framebuffer};
}

struct Renderer::Parts {
    RenderSettings settings;
    TextureCache textures;
    std::vector<GpuMesh> meshes;
    std::vector<std::variant<StandardMaterial, CustomMaterial>> materials;
    std::vector<Image> images;
    std::vector<RegisteredPass> passes;
    std::vector<PendingScreenshot> screenshots;
    Program standard;
    GLint standard_model = -1, standard_view_projection = -1, standard_color = -1, standard_ambient = -1;
    Program output;
    GlObject empty_vertex_array;

    void draw_view(ViewContext& view, const Frame& frame, ViewContext::State& state);
    void write_output(ViewContext::State& state);
    void take_screenshots(const std::vector<std::unique_ptr<ViewContext::State>>& states, const Frame& frame);
};

Renderer::Renderer() : parts_(std::make_unique<Parts>()) {}
Renderer::~Renderer() = default;

expected<std::unique_ptr<Renderer>, std::string> Renderer::create(RenderSettings settings) {
    if (epoxy_gl_version() < 33)
        return unexpected(std::string("The renderer needs OpenGL 3.3 or newer."));
    std::unique_ptr<Renderer> renderer(new Renderer());
    Parts& p = *renderer->parts_;
    p.settings = settings;
    auto standard = compile_program(shaders::standard_vertex, shaders::standard_fragment, "standard_material");
    if (!standard) return unexpected(standard.error());
    p.standard = std::move(*standard);
    p.standard_model = p.standard.uniform("engine_model");
    p.standard_view_projection = p.standard.uniform("engine_view_proj");
    p.standard_color = p.standard.uniform("base_color");
    p.standard_ambient = p.standard.uniform("ambient");
    auto output = compile_program(fullscreen_vertex_shader, shaders::output_fragment, "output");
    if (!output) return unexpected(output.error());
    p.output = std::move(*output);
    p.output.bind_sampler("source", 0);
    p.empty_vertex_array = make_gl(GlKind::vertex_array);
    return renderer;
}

RenderSettings& Renderer::settings() { return parts_->settings; }

MeshHandle Renderer::add_mesh(const MeshData& mesh) {
    parts_->meshes.push_back(upload_mesh(mesh));
    return {static_cast<std::uint32_t>(parts_->meshes.size() - 1)};
}

void Renderer::replace_mesh(MeshHandle handle, const MeshData& mesh) {
    if (handle.index < parts_->meshes.size()) parts_->meshes[handle.index] = upload_mesh(mesh);
}

MaterialHandle Renderer::add_material(StandardMaterial material) {
    parts_->materials.emplace_back(material);
    return {static_cast<std::uint32_t>(parts_->materials.size() - 1)};
}

expected<MaterialHandle, std::string> Renderer::add_material(const CustomMaterialDesc& desc) {
    auto program = compile_program(desc.vertex, desc.fragment, desc.label);
    if (!program) return unexpected(program.error());
    CustomMaterial material;
    material.program = std::move(*program);
    material.program.bind_block("Material", material_block_binding);
    material.model = material.program.uniform("engine_model");
    material.view_projection = material.program.uniform("engine_view_proj");
    material.time = material.program.uniform("engine_time");
    material.uniforms = make_gl(GlKind::buffer);
    parts_->materials.emplace_back(std::move(material));
    const MaterialHandle handle{static_cast<std::uint32_t>(parts_->materials.size() - 1)};
    set_uniforms(handle, desc.uniforms);
    return handle;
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
    Image image{std::max(width, 1), std::max(height, 1), make_gl(GlKind::texture), make_gl(GlKind::framebuffer)};
    glBindTexture(GL_TEXTURE_2D, image.texture.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, image.framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.texture.id(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    parts_->images.push_back(std::move(image));
    return {static_cast<std::uint32_t>(parts_->images.size() - 1)};
}

expected<Picture, std::string> Renderer::read_image(ImageHandle handle) {
    if (handle.index >= parts_->images.size()) return unexpected(std::string("There is no such image."));
    const Image& image = parts_->images[handle.index];
    return read_framebuffer(image.framebuffer.id(), image.width, image.height);
}

Picture Renderer::read_window(int width, int height) { return read_framebuffer(0, width, height); }

void Renderer::add_view_pass(PassPhase phase, std::string name, ViewPass pass) {
    parts_->passes.push_back({phase, std::move(name), std::move(pass)});
}

void Renderer::request_screenshot(RenderTarget target, std::filesystem::path path, ScreenshotDone done) {
    parts_->screenshots.push_back({target, std::move(path), std::move(done)});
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
            if (target.image->index >= p.images.size()) return nullptr;
            width = p.images[target.image->index].width;
            height = p.images[target.image->index].height;
        }
        if (width <= 0 || height <= 0) return nullptr;
        auto state = std::make_unique<ViewContext::State>();
        state->target = target;
        state->width = width;
        state->height = height;
        const TextureDesc main{width, height, TextureFormat::rgba16f, 1};
        state->main[0] = &p.textures.get(main);
        state->main[1] = &p.textures.get(main);
        state->depth = &p.textures.get({width, height, TextureFormat::depth24, 1});
        states.push_back(std::move(state));
        return states.back().get();
    };

    glBindVertexArray(p.empty_vertex_array.id());
    for (const CameraView* camera : cameras) {
        ViewContext::State* state = state_of(camera->target);
        if (!state) continue;
        ViewContext view(*camera, p.textures, *state);
        view.target_width = state->width;
        view.target_height = state->height;
        view.viewport = camera->viewport.value_or(Viewport{0, 0, state->width, state->height});
        view.time = frame.time;
        const glm::vec2 size(std::max(view.viewport.width, 1), std::max(view.viewport.height, 1));
        view.view_projection = projection_matrix(camera->projection, size) * glm::inverse(camera->world);
        p.draw_view(view, frame, *state);
    }
    for (auto& state : states) p.write_output(*state);
    p.take_screenshots(states, frame);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    p.textures.end_frame();
}

void Renderer::Parts::draw_view(ViewContext& view, const Frame& frame, ViewContext::State& state) {
    const CameraView& camera = view.camera;
    view.main_framebuffer();
    glViewport(0, 0, state.width, state.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!state.cleared) {
        state.cleared = true;
        Color c{0, 0, 0, 0};
        if (camera.clear.mode == ClearColorConfig::Mode::renderer_default) c = settings.clear_color;
        if (camera.clear.mode == ClearColorConfig::Mode::custom) c = camera.clear.color;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const Viewport& v = view.viewport;
    const int gl_y = state.height - (v.y + v.height);
    glViewport(v.x, gl_y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, gl_y, v.width, v.height);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    const float* view_projection = glm::value_ptr(view.view_projection);
    for (const DrawItem& item : frame.items) {
        if ((item.layers & camera.layers) == 0) continue;
        if (item.mesh.index >= meshes.size() || item.material.index >= materials.size()) continue;
        auto& material = materials[item.material.index];
        if (const auto* standard_material = std::get_if<StandardMaterial>(&material)) {
            glUseProgram(standard.id());
            glUniformMatrix4fv(standard_model, 1, GL_FALSE, glm::value_ptr(item.world));
            glUniformMatrix4fv(standard_view_projection, 1, GL_FALSE, view_projection);
            const Color c = standard_material->base_color;
            glUniform4f(standard_color, c.r, c.g, c.b, c.a);
            glUniform3f(standard_ambient, settings.ambient.r, settings.ambient.g, settings.ambient.b);
        } else {
            const auto& custom = std::get<CustomMaterial>(material);
            glUseProgram(custom.program.id());
            glUniformMatrix4fv(custom.model, 1, GL_FALSE, glm::value_ptr(item.world));
            glUniformMatrix4fv(custom.view_projection, 1, GL_FALSE, view_projection);
            glUniform1f(custom.time, frame.time);
            glBindBufferBase(GL_UNIFORM_BUFFER, material_block_binding, custom.uniforms.id());
        }
        meshes[item.mesh.index].draw();
    }
    glBindVertexArray(empty_vertex_array.id());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);

    for (PassPhase phase : {PassPhase::post_process, PassPhase::overlay}) {
        for (const RegisteredPass& pass : passes) {
            if (pass.phase != phase) continue;
            view.main_framebuffer();
            glViewport(0, 0, state.width, state.height);
            pass.pass(view);
            glBindVertexArray(empty_vertex_array.id());
            glDisable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_SCISSOR_TEST);
        }
    }
}

void Renderer::Parts::write_output(ViewContext::State& state) {
    GLuint framebuffer = 0;
    if (state.target.image) framebuffer = images[state.target.image->index].framebuffer.id();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, state.width, state.height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(output.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, state.main[state.current]->texture.id());
    draw_fullscreen_triangle();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::Parts::take_screenshots(const std::vector<std::unique_ptr<ViewContext::State>>& states,
                                       const Frame& frame) {
    if (screenshots.empty()) return;
    std::vector<PendingScreenshot> pending = std::move(screenshots);
    screenshots.clear();
    for (PendingScreenshot& shot : pending) {
        expected<void, std::string> outcome;
        const bool drawn = std::any_of(states.begin(), states.end(), [&](const auto& s) { return s->target == shot.target; });
        if (shot.target.image && shot.target.image->index >= images.size()) {
            outcome = unexpected(std::string("The picture \"") + shot.path.string() +
                                 "\" cannot be saved: its image does not exist.");
        } else if (!drawn && !shot.target.image && (frame.window_width <= 0 || frame.window_height <= 0)) {
            outcome = unexpected(std::string("The picture \"") + shot.path.string() +
                                 "\" cannot be saved: the window has no size.");
        } else {
            Picture picture = shot.target.image
                                  ? read_framebuffer(images[shot.target.image->index].framebuffer.id(),
                                                     images[shot.target.image->index].width,
                                                     images[shot.target.image->index].height)
                                  : read_framebuffer(0, frame.window_width, frame.window_height);
            outcome = save_picture(picture, shot.path);
        }
        if (shot.done) shot.done(std::move(outcome));
    }
}

} // namespace engine

/*
 * Turns GLSL source into Program objects and binds them for drawing. build does the work: it tries
 * the cache's binary first, then compiles the wanted stages, links them and offers the result to
 * the cache. compile_program links both stages into one program or, given a shared vertex program,
 * builds just the fragment stage and joins the two in a pipeline object. use hides that difference
 * from the caller.
 */
#include <engine/render/program.hpp>

#include <utility>
#include <vector>

namespace engine {

namespace {

std::string log_of(GLuint id, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating null and is 0 when there is no log; one zeroed char then
    // still makes text.data() a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (program) glGetProgramInfoLog(id, length, nullptr, text.data());
    else glGetShaderInfoLog(id, length, nullptr, text.data());
    std::string out(text.data());
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

expected<GlObject, std::string> compile_stage(GLenum stage, std::string_view source, std::string_view label) {
    GlObject shader = make_shader(stage);
    const char* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader.id(), 1, &text, &length);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const char* name = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
        return unexpected("The " + std::string(name) + " shader of \"" + std::string(label) +
                          "\" does not compile: " + log_of(shader.id(), false));
    }
    return shader;
}

// The pipeline drawing with `vertex`'s vertex stage and `fragment`'s fragment stage.
GlObject make_pipeline(const Program& vertex, const Program& fragment) {
    GlObject pipeline = make_gl(GlKind::pipeline);
    // Both programs must have been linked as separable, which build does when a single stage is
    // asked for; GL refuses others here.
    glUseProgramStages(pipeline.id(), GL_VERTEX_SHADER_BIT, vertex.id());
    glUseProgramStages(pipeline.id(), GL_FRAGMENT_SHADER_BIT, fragment.id());
    return pipeline;
}

const char* stage_name(GLenum stage) { return stage == GL_VERTEX_SHADER ? "vertex" : "fragment"; }

// The program of `sources`: from the cache's binary when it has one, else compiled, linked and
// then kept in the cache.
expected<Program, std::string> build(const ProgramSources& sources, std::string_view label, const ProgramCache* cache) {
    if (cache)
        if (auto loaded = load_program(*cache, sources)) return Program{std::move(*loaded), std::string(label)};
    std::vector<GlObject> shaders;
    for (const auto& [stage, source] : {std::pair{GLenum(GL_VERTEX_SHADER), sources.vertex},
                                        std::pair{GLenum(GL_FRAGMENT_SHADER), sources.fragment}}) {
        // Stage 0 asks for both stages in one program; with a single stage, the other source is
        // left empty by compile_stage_program and skipped.
        if (sources.stage != 0 && sources.stage != stage) continue;
        auto shader = compile_stage(stage, source, label);
        if (!shader) return unexpected(shader.error());
        shaders.push_back(std::move(*shader));
    }
    Program program{make_gl(GlKind::program), std::string(label)};
    // Both parameters take effect at the next link, so they have to be set before glLinkProgram.
    if (sources.stage != 0) glProgramParameteri(program.id(), GL_PROGRAM_SEPARABLE, GL_TRUE);
    if (cache) glProgramParameteri(program.id(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    for (const GlObject& shader : shaders) glAttachShader(program.id(), shader.id());
    glLinkProgram(program.id());
    // Once detached, the shader objects are freed when `shaders` goes out of scope; left attached,
    // they would live as long as the program.
    for (const GlObject& shader : shaders) glDetachShader(program.id(), shader.id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (sources.stage != 0)
            return unexpected("The " + std::string(stage_name(sources.stage)) + " stage of \"" + std::string(label) +
                              "\" does not compile: " + log_of(program.id(), true));
        return unexpected("The program \"" + std::string(label) + "\" does not link: " + log_of(program.id(), true));
    }
    if (cache) keep_program(*cache, sources, program.id());
    return program;
}

} // namespace

bool separable_programs() {
    return epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_separate_shader_objects");
}

expected<Program, std::string> compile_stage_program(GLenum stage, std::string_view source, std::string_view label,
                                                     const ProgramCache* cache) {
    ProgramSources sources{stage, {}, {}};
    (stage == GL_VERTEX_SHADER ? sources.vertex : sources.fragment) = source;
    return build(sources, label, cache);
}

void Program::use() const {
    if (!pipeline) {
        glUseProgram(object.id());
        return;
    }
    // A current program takes precedence over a bound pipeline, so it has to be cleared.
    glUseProgram(0);
    glBindProgramPipeline(pipeline.id());
}

std::optional<Program> fullscreen_vertex_stage(const ProgramCache* cache) {
    if (!separable_programs()) return std::nullopt;
    auto made = compile_stage_program(GL_VERTEX_SHADER, fullscreen_vertex_shader, "fullscreen_vertex", cache);
    // The error text is dropped: with no shared stage to pass, compile_program can still link both
    // stages into one program.
    if (!made) return std::nullopt;
    return std::move(*made);
}

expected<Program, std::string> compile_program(std::string_view vertex, std::string_view fragment,
                                               std::string_view label, const Program* shared,
                                               const ProgramCache* cache) {
    if (!shared) return build({0, vertex, fragment}, label, cache);
    auto made = compile_stage_program(GL_FRAGMENT_SHADER, fragment, label, cache);
    if (!made) return made;
    made->pipeline = make_pipeline(*shared, *made);
    // While this pipeline is bound and no program is current, glUniform calls go to its active
    // program, here the fragment one.
    glActiveShaderProgram(made->pipeline.id(), made->id());
    return made;
}

// For a program with a pipeline, only the fragment stage is searched. False can also mean that the
// block is declared but unused, since the linker may drop it.
bool Program::bind_block(const char* name, GLuint binding) const {
    const GLuint index = glGetUniformBlockIndex(object.id(), name);
    if (index == GL_INVALID_INDEX) return false;
    glUniformBlockBinding(object.id(), index, binding);
    return true;
}

void Program::bind_sampler(const char* name, GLint unit) const {
    // glUniform1i writes to the current program, so this one is made current and stays so; a
    // program with a pipeline needs use again before drawing. An unknown name gives location -1,
    // which GL ignores.
    glUseProgram(object.id());
    glUniform1i(glGetUniformLocation(object.id(), name), unit);
}

// Vertex ids 0, 1 and 2 give corners (0,0), (2,0) and (0,2) before scaling, so uv runs from 0 to 1
// across the visible part.
const char* const fullscreen_vertex_shader = R"(#version 330 core
out vec2 uv;
void main() {
    // Corners (-1,-1), (3,-1), (-1,3): one triangle whose inside covers the whole view.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Reads no vertex attributes, but a core profile still needs a vertex array bound.
void draw_fullscreen_triangle() { glDrawArrays(GL_TRIANGLES, 0, 3); }

} // namespace engine

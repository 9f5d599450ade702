#pragma once
// GLSL 330 programs: compiled and linked from source, errors as sentences with the driver's log.
#include <engine/expected.hpp>
#include <engine/render/gl_object.hpp>
#include <engine/render/program_cache.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Program {
    GlObject object;
    std::string label;
    // Set when `object` is a fragment stage alone, drawn with a vertex stage shared with other
    // programs (compile_program with a shared stage); `object` is then the pipeline's active program, so
    // glUniform* after use() still reach it.
    GlObject pipeline;

    GLuint id() const { return object.id(); }
    // Makes this program the one that draws: in use, or its pipeline bound with no program in use.
    void use() const;
    GLint uniform(const char* name) const { return glGetUniformLocation(object.id(), name); }
    // Binds the named uniform block to a binding point; false when the program has no such block.
    bool bind_block(const char* name, GLuint binding) const;
    // Points the named sampler uniform at a texture unit.
    void bind_sampler(const char* name, GLint unit) const;
};

// Programs of one stage each: many fragment stages can share one vertex stage, which the driver
// then compiles and prepares once instead of once per program. Needs separable programs (OpenGL
// 4.1, or the extension before it).
bool separable_programs();
expected<Program, std::string> compile_stage_program(GLenum stage, std::string_view source, std::string_view label,
                                                     const ProgramCache* cache = nullptr);

// The vertex stage of every full-screen pass: one triangle covering the view, no vertex buffer;
// it hands `uv` (0..1, y up as GL textures are) to the fragment stage.
extern const char* const fullscreen_vertex_shader;

// The vertex stage of every full-screen pass alone, to share; none where GL
// has no separable programs or will not take the stage alone.
std::optional<Program> fullscreen_vertex_stage(const ProgramCache* cache = nullptr);

// The program of `fragment` drawn with `shared`, a vertex stage alone (from compile_stage_program or
// fullscreen_vertex_stage(); it must outlive the program), when given; else linked with its own
// copy of `vertex`. Draw with use(). With a cache, every program here is read from it when it can
// be and kept in it when it was compiled.
expected<Program, std::string> compile_program(std::string_view vertex, std::string_view fragment,
                                               std::string_view label, const Program* shared = nullptr,
                                               const ProgramCache* cache = nullptr);

// Draws the full-screen triangle with whatever program is bound.
void draw_fullscreen_triangle();

} // namespace engine

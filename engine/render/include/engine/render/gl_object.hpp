#pragma once
// One owned OpenGL object name, deleted with the object. Needs the context that made it current.
#include <epoxy/gl.h>

namespace engine {

enum class GlKind { buffer, vertex_array, texture, framebuffer, renderbuffer, program, shader, pipeline };

class GlObject {
public:
    GlObject() = default;
    GlObject(GlKind kind, GLuint id) : kind_(kind), id_(id) {}
    GlObject(GlObject&& other) noexcept : kind_(other.kind_), id_(other.id_) { other.id_ = 0; }
    GlObject& operator=(GlObject&& other) noexcept;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    ~GlObject() { reset(); }

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset();

private:
    GlKind kind_ = GlKind::buffer;
    GLuint id_ = 0;
};

// Makes a fresh object of the kind (shaders take their stage).
GlObject make_gl(GlKind kind);
GlObject make_shader(GLenum stage);
// A 2D texture of one level, filtered linearly and clamped at its edges, holding `pixels` (GL's rows,
// bottom up; null: unset) as the current unpack alignment reads them. Its state is set before its
// storage, so that the driver makes room for that one level only. Leaves no texture bound.
GlObject make_texture_2d(GLint internal, int width, int height, GLenum format, GLenum type, const void* pixels);

} // namespace engine

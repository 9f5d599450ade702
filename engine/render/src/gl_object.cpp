/*
 * Ties the lifetime of OpenGL names to C++ objects. make_gl, make_shader and make_texture_2d
 * create a name and wrap it with its kind, and reset picks the matching delete call from that
 * kind. Id 0 stands for owning nothing. Creating and deleting both need a current GL context that
 * knows the names.
 */
#include <engine/render/gl_object.hpp>

#include <utility>

namespace engine {

GlObject& GlObject::operator=(GlObject&& other) noexcept {
    if (this != &other) {
        // Frees the name held so far while kind_ still describes it; the source is then left with
        // 0, so only one of the two deletes the name it gave up.
        reset();
        kind_ = other.kind_;
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void GlObject::reset() {
    if (id_ == 0) return;
    switch (kind_) {
    case GlKind::buffer: glDeleteBuffers(1, &id_); break;
    case GlKind::vertex_array: glDeleteVertexArrays(1, &id_); break;
    case GlKind::texture: glDeleteTextures(1, &id_); break;
    case GlKind::framebuffer: glDeleteFramebuffers(1, &id_); break;
    case GlKind::renderbuffer: glDeleteRenderbuffers(1, &id_); break;
    case GlKind::program: glDeleteProgram(id_); break;
    case GlKind::shader: glDeleteShader(id_); break;
    case GlKind::pipeline: glDeleteProgramPipelines(1, &id_); break;
    }
    id_ = 0;
}

GlObject make_gl(GlKind kind) {
    GLuint id = 0;
    switch (kind) {
    case GlKind::buffer: glGenBuffers(1, &id); break;
    case GlKind::vertex_array: glGenVertexArrays(1, &id); break;
    case GlKind::texture: glGenTextures(1, &id); break;
    case GlKind::framebuffer: glGenFramebuffers(1, &id); break;
    case GlKind::renderbuffer: glGenRenderbuffers(1, &id); break;
    case GlKind::program: id = glCreateProgram(); break;
    case GlKind::shader: break; // shaders need a stage: make_shader
    case GlKind::pipeline: glGenProgramPipelines(1, &id); break;
    }
    return GlObject(kind, id);
}

// Leaves the active unit's 2D binding at 0, whatever was bound before. With null `pixels` and no
// unpack buffer bound, storage is allocated but its contents are undefined.
GlObject make_texture_2d(GLint internal, int width, int height, GLenum format, GLenum type, const void* pixels) {
    GlObject texture = make_gl(GlKind::texture);
    glBindTexture(GL_TEXTURE_2D, texture.id());
    // Only level 0 is uploaded, so the texture stays complete even if a mipmapping filter is set
    // later.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

GlObject make_shader(GLenum stage) { return GlObject(GlKind::shader, glCreateShader(stage)); }

} // namespace engine

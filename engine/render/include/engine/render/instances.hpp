#pragma once
// Instanced quads: one growable buffer of per-instance records, six vertices drawn per record
// unless said otherwise.
// The vertex stage builds the quad's corner from gl_VertexID (0..5: two triangles) and reads the
// record's fields as instance attributes.
#include <engine/render/gl_object.hpp>

#include <cstddef>
#include <vector>

namespace engine {

struct InstanceAttribute {
    GLuint location = 0;
    GLint components = 4; // floats
    GLsizei offset = 0;   // bytes into the record
};

class InstancedQuads {
public:
    InstancedQuads(GLsizei stride, std::vector<InstanceAttribute> attributes);

    // Replaces the buffer's contents, growing it when needed.
    void write(const void* records, std::size_t bytes);
    // Draws records [first, first + count) with the bound program, `vertices` vertices each (a
    // vertex stage may build more than one quad per record, e.g. a frame around a hole).
    void draw(GLsizei first, GLsizei count, GLsizei vertices = 6) const;
    std::size_t capacity() const { return capacity_; }

private:
    GLsizei stride_;
    std::vector<InstanceAttribute> attributes_;
    GlObject vertex_array_;
    GlObject buffer_;
    std::size_t capacity_ = 0;
};

} // namespace engine

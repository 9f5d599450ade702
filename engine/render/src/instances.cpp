/*
 * Draws many copies of a triangle list, with per-copy attributes read from a growing GL buffer.
 * The constructor enables the attributes, write replaces the records from offset 0, and draw
 * points the attributes at a range of them, so records must be written before they are drawn.
 */
#include <engine/render/instances.hpp>

#include <algorithm>
#include <cstdint>

namespace engine {

InstancedQuads::InstancedQuads(GLsizei stride, std::vector<InstanceAttribute> attributes)
    : stride_(stride),
      attributes_(std::move(attributes)),
      vertex_array_(make_gl(GlKind::vertex_array)),
      buffer_(make_gl(GlKind::buffer)) {
    glBindVertexArray(vertex_array_.id());
    for (const InstanceAttribute& a : attributes_) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribDivisor(a.location, 1);
    }
    glBindVertexArray(0);
}

void InstancedQuads::write(const void* records, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    if (bytes > capacity_) {
        // At least doubling keeps reallocations rare: with 1000 bytes held, a need of 1200 gives
        // 2000 and a need of 5000 gives 5000. The old contents are lost.
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), records);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void InstancedQuads::draw(GLsizei first, GLsizei count, GLsizei vertices) const {
    if (count <= 0) return;
    glBindVertexArray(vertex_array_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    // GL 3.3 has no base instance: the attribute pointers start at the first record instead.
    const std::uintptr_t base = static_cast<std::uintptr_t>(first) * static_cast<std::uintptr_t>(stride_);
    // With a stride of 32, first = 10 gives a base of 320. The pointer call records the buffer
    // bound at that moment, so the binding can be dropped before the draw.
    for (const InstanceAttribute& a : attributes_)
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, stride_,
                              reinterpret_cast<const void*>(base + static_cast<std::uintptr_t>(a.offset)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArraysInstanced(GL_TRIANGLES, 0, vertices, count);
}

} // namespace engine

/*
 * Builds triangle meshes on the CPU, checks ones supplied from elsewhere, and uploads them for
 * drawing. cuboid, plane and triangle_list produce MeshData with one normal per position and three
 * indices per triangle; upload_mesh interleaves the vertices into one buffer, puts the indices in
 * a second and ties both to a vertex array. GpuMesh then draws from that vertex array, either once
 * or once per model matrix held in a buffer the caller supplies.
 */
#include <engine/render/mesh.hpp>

#include <glm/vec2.hpp>

#include <array>

namespace engine {

// Gives a box centred on the origin with 24 vertices and 36 indices. Faces do not share corners,
// because each face needs its own flat normal.
MeshData cuboid(glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    struct Face {
        glm::vec3 normal, u, v; // u × v = normal, so corners wind counter-clockwise seen from outside
    };
    const std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    }};
    MeshData mesh;
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        const std::array<glm::vec2, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        for (glm::vec2 c : corners) {
            // The normal, u and v of a face lie along three different axes, so the sum is a corner
            // of the cube from -1 to 1, which the half size then scales. For size (2, 4, 6), h is
            // (1, 2, 3), and the first corner of the +X face is (1, -1, 1) * h = (1, -2, 3).
            mesh.positions.push_back((f.normal + f.u * c.x + f.v * c.y) * h);
            mesh.normals.push_back(f.normal);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
    }
    return mesh;
}

MeshData plane(float half_size, std::uint32_t subdivisions) {
    // Zero subdivisions still give two vertices per row, hence one quad and no division by zero
    // below; 3 subdivisions give 5 per row, 25 vertices and 16 quads.
    const std::uint32_t side = subdivisions + 2; // vertices per row
    MeshData mesh;
    mesh.positions.reserve(std::size_t(side) * side);
    mesh.normals.reserve(std::size_t(side) * side);
    mesh.indices.reserve(std::size_t(side - 1) * (side - 1) * 6);
    for (std::uint32_t z = 0; z < side; ++z) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(side - 1);
            const float fz = static_cast<float>(z) / static_cast<float>(side - 1);
            mesh.positions.push_back({(fx * 2 - 1) * half_size, 0, (fz * 2 - 1) * half_size});
            mesh.normals.push_back({0, 1, 0});
        }
    }
    for (std::uint32_t z = 0; z + 1 < side; ++z) {
        for (std::uint32_t x = 0; x + 1 < side; ++x) {
            // Corners a and b lie on row z, c and d on the next. With 5 vertices per row, z = 1
            // and x = 2 give 7, 8, 12 and 13.
            const std::uint32_t a = z * side + x, b = a + 1, c = a + side, d = c + 1;
            // Counter-clockwise seen from +Y.
            for (std::uint32_t i : {a, c, b, b, c, d}) mesh.indices.push_back(i);
        }
    }
    return mesh;
}

expected<MeshData, std::string> triangle_list(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                                              std::vector<std::uint32_t> indices) {
    if (normals.size() != positions.size())
        return unexpected(std::string("The mesh has ") + std::to_string(positions.size()) + " positions but " +
                          std::to_string(normals.size()) + " normals.");
    if (indices.size() % 3 != 0)
        return unexpected(std::string("The mesh's index count ") + std::to_string(indices.size()) +
                          " is not a whole number of triangles.");
    // An index equal to the vertex count is refused too: 4 vertices allow 0 to 3. Otherwise a draw
    // would fetch vertices from beyond the buffer.
    for (std::uint32_t i : indices)
        if (i >= positions.size())
            return unexpected(std::string("The mesh's index ") + std::to_string(i) + " lies beyond its " +
                              std::to_string(positions.size()) + " vertices.");
    return MeshData{std::move(positions), std::move(normals), std::move(indices)};
}

GpuMesh upload_mesh(const MeshData& mesh) {
    GpuMesh gpu{make_gl(GlKind::vertex_array), make_gl(GlKind::buffer), make_gl(GlKind::buffer),
                static_cast<GLsizei>(mesh.indices.size())};
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 6);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 p = mesh.positions[i];
        // Missing normals point up, so that the buffer keeps six floats per vertex.
        const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glBindVertexArray(gpu.vertex_array.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(position_location);
    glVertexAttribPointer(position_location, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(normal_location);
    glVertexAttribPointer(normal_location, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // The vertex array remembers this binding, so it is made while the array is bound and not
    // undone before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.elements.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return gpu;
}

void GpuMesh::draw() const {
    glBindVertexArray(vertex_array.id());
    glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_INT, nullptr);
}

void GpuMesh::draw_instanced(GLuint models, std::size_t first, GLsizei count) const {
    if (count <= 0) return;
    constexpr GLsizei stride = 16 * sizeof(float);
    glBindVertexArray(vertex_array.id());
    glBindBuffer(GL_ARRAY_BUFFER, models);
    // GL 3.3 has no base instance: the pointers start at the first matrix instead.
    for (GLuint column = 0; column < 4; ++column) {
        // A mat4 attribute takes four consecutive locations, one per column of four floats. For
        // first = 2, column 3 starts at 2 * 64 + 3 * 16 = 176 bytes.
        const GLuint location = instance_model_location + column;
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(first * stride + column * 4 * sizeof(float)));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawElementsInstanced(GL_TRIANGLES, index_count, GL_UNSIGNED_INT, nullptr, count);
    // The mesh's other programs (custom materials) see its two attributes only, as before.
    for (GLuint column = 0; column < 4; ++column) glDisableVertexAttribArray(instance_model_location + column);
}

} // namespace engine

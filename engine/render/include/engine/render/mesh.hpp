#pragma once
// Triangle-list meshes: positions, normals and 32-bit indices, and their GPU copies.
#include <engine/expected.hpp>
#include <engine/render/gl_object.hpp>

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices; // three per triangle
};

// A box centred on the origin with the given full sizes; 24 vertices, flat normals.
MeshData cuboid(glm::vec3 size);
// A flat square facing +Y centred on the origin, split into (subdivisions + 1)² quads.
MeshData plane(float half_size, std::uint32_t subdivisions);
// A mesh from the caller's lists; the error names what does not fit together.
expected<MeshData, std::string> triangle_list(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                                              std::vector<std::uint32_t> indices);

// Vertex attribute locations every mesh program reads.
inline constexpr GLuint position_location = 0;
inline constexpr GLuint normal_location = 1;
// Locations 2 to 5: the columns of each instance's model matrix, in an instanced draw.
inline constexpr GLuint instance_model_location = 2;

struct GpuMesh {
    GlObject vertex_array;
    GlObject vertices; // interleaved position, normal
    GlObject elements;
    GLsizei index_count = 0;

    void draw() const;
    // `count` instances, their model matrices (column-major, 64 bytes each) read from `models`
    // starting at matrix `first`.
    void draw_instanced(GLuint models, std::size_t first, GLsizei count) const;
};

GpuMesh upload_mesh(const MeshData& mesh);

} // namespace engine

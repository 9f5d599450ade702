/*
 * Sea's values are packed into raw bytes for the shader and can be read back from a material.
 * Packing and reading each list the six fields, and both lists must keep the same order, or
 * colours would land in the wrong slots.
 */
#include "town/sea.hpp"
#include "town/sea_shader.hpp"
#include "town/sea_tables.hpp"

#include <cstring>

namespace velmor_client::town {

std::array<std::byte, sea_uniform_bytes> sea_uniforms(const Sea& sea) {
    std::array<std::byte, sea_uniform_bytes> bytes{};
    const glm::vec4 fields[] = {sea.deep, sea.shallow, sea.foam, sea.glint, sea.light, sea.land};
    // Each vec4 fills 16 bytes: foam, at i = 2, takes bytes 32 to 47.
    for (std::size_t i = 0; i < 6; ++i) std::memcpy(bytes.data() + 16 * i, &fields[i], 16);
    return bytes;
}

engine::CustomMaterialDesc sea_material(const Sea& sea) {
    const auto bytes = sea_uniforms(sea);
    return {"Sea",
            sea_vertex_source(),
            sea_fragment_source(),
            {bytes.begin(), bytes.end()},
            {{"lattice", std::make_shared<const engine::MaterialTable>(sea_lattice())},
             {"turns", std::make_shared<const engine::MaterialTable>(sea_turns())}},
            /*per_pixel=*/true,
            /*traced=*/true};
}

std::optional<Sea> read_sea(const engine::CustomMaterialDesc& material) {
    // Only the size is checked, not the label; it also keeps the copies below inside the block.
    if (material.uniforms.size() != sea_uniform_bytes) return std::nullopt;
    Sea sea;
    glm::vec4* fields[] = {&sea.deep, &sea.shallow, &sea.foam, &sea.glint, &sea.light, &sea.land};
    for (std::size_t i = 0; i < 6; ++i) std::memcpy(fields[i], material.uniforms.data() + 16 * i, 16);
    return sea;
}

} // namespace velmor_client::town

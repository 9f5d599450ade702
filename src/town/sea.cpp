#include "town/sea.hpp"

#include <cstring>

namespace velmor_client::town {

std::array<std::byte, sea_uniform_bytes> sea_uniforms(const Sea& sea) {
    std::array<std::byte, sea_uniform_bytes> bytes{};
    const glm::vec4 fields[] = {sea.deep, sea.shallow, sea.foam, sea.glint, sea.light, sea.land};
    for (std::size_t i = 0; i < 6; ++i) std::memcpy(bytes.data() + 16 * i, &fields[i], 16);
    return bytes;
}

} // namespace velmor_client::town

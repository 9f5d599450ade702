#pragma once
// The water's material: six four-float values handed to the sea shader as one uniform block, in
// this order.
#include <engine/render/material.hpp>

#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <optional>

namespace velmor_client::town {

struct Sea {
    glm::vec4 deep{0, 0, 0, 1};    // colour of deep water (linear rgb)
    glm::vec4 shallow{0, 0, 0, 1}; // colour of shallow water (linear rgb)
    glm::vec4 foam{0, 0, 0, 1};    // colour of foam and of the web of light; a: strength of rings and foot
    glm::vec4 glint{0, 0, 0, 1};   // colour of the sun or moon; a: strength of its picture and path
    // x, y: where the picture lies on the water (world x, z); z: its size; w: 1 moon, 0 sun.
    glm::vec4 light{-1.6820269f, -9.743044f, 0.95f, 0};
    // x: half the land's width with its shore; y: sine of the camera's height angle; z, w: the
    // direction the waves run (world x, z).
    glm::vec4 land{5.5f, 0.54463905f, 0.5523f, 0.8336f};

    bool operator==(const Sea&) const = default;
};

inline constexpr std::size_t sea_uniform_bytes = 6 * 16;

// The uniform block's bytes (std140: six vec4 in field order).
std::array<std::byte, sea_uniform_bytes> sea_uniforms(const Sea& sea);

// The sea as a material the renderer draws, labelled "Sea", with the sea shader and its tables.
engine::CustomMaterialDesc sea_material(const Sea& sea);
// The values a material's block holds; none when the block is not the size of a sea's.
std::optional<Sea> read_sea(const engine::CustomMaterialDesc& material);

} // namespace velmor_client::town

#pragma once
// The town's colours in the light and the dark look.
#include "town/sea.hpp"

#include <engine/render/color.hpp>

#include <array>
#include <cstdint>

namespace velmor_client::town {

// A light and a dark colour, each 0xRRGGBB in sRGB.
struct ColourPair {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;
};

// The six plain materials of the scene, in the order they are made.
enum class TownMaterial : std::uint8_t { inner_top, ring_top, block, wave_back, wave_crest, wave_front };
inline constexpr std::array<ColourPair, 6> town_colours = {{
    {0xD9EFCF, 0x3D5F63}, // top slabs of the inner 9 × 9 tiles
    {0xF8F0DC, 0x6F7193}, // top slabs of the outer ring of tiles
    {0xEADFC4, 0x4B4C73}, // blocks under all tiles
    {0xBADDF6, 0x26306A}, // back of every wave streak
    {0xFFFFFF, 0x5466AC}, // crest of every wave streak
    {0x93C4EA, 0x141B44}, // front of every wave streak
}};

inline constexpr ColourPair sea_deep{0xA9D4F2, 0x1B2350};
inline constexpr ColourPair sea_shallow{0xBDEBEF, 0x2A3F7C};
inline constexpr ColourPair sea_foam{0xFFFFFF, 0x7C8FD0};
inline constexpr ColourPair sea_glint{0xFFF4C2, 0xE4ECFF};

// The pair's colour for the look, opaque.
engine::Color pick(ColourPair pair, bool dark);

// The sea's four colours for the look (linear, opaque), and the moon in the dark, the sun in the
// light. Its place, size and the land stay as they are.
void tint_sea(Sea& sea, bool dark);

} // namespace velmor_client::town

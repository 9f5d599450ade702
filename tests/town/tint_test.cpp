/*
 * Checks the colours the sea and the town take in the light and the dark look. Expected colours
 * are written as sRGB codes and converted by engine::Color, so one separate check pins that
 * conversion to a known number. The sea is tinted in place, which is why repeated switching is
 * tested as well.
 */
#include "town/tint.hpp"

#include <gtest/gtest.h>

namespace velmor_client::town {
namespace {

glm::vec4 opaque_linear(std::uint32_t rgb) {
    const engine::Color c = engine::Color::srgb_hex(rgb);
    return {c.r, c.g, c.b, 1};
}

TEST(TintSea, EachLookHasItsColoursAndItsSunOrMoon) {
    struct Case {
        bool dark;
        std::uint32_t deep, shallow, foam, glint;
        float moon;
    };
    const Case cases[] = {{false, 0xA9D4F2, 0xBDEBEF, 0xFFFFFF, 0xFFF4C2, 0},
                          {true, 0x1B2350, 0x2A3F7C, 0x7C8FD0, 0xE4ECFF, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        Sea sea;
        tint_sea(sea, c.dark);
        EXPECT_EQ(sea.deep, opaque_linear(c.deep));
        EXPECT_EQ(sea.shallow, opaque_linear(c.shallow));
        EXPECT_EQ(sea.foam, opaque_linear(c.foam));
        EXPECT_EQ(sea.glint, opaque_linear(c.glint));
        // The first three parts are the same in both looks; only w changes, from 0 in light to 1
        // in dark.
        EXPECT_EQ(sea.light, glm::vec4(-1.6820269f, -9.743044f, 0.95f, c.moon));
        // Compared with an untouched Sea, because tinting must leave land at its default.
        EXPECT_EQ(sea.land, Sea{}.land);
    }
    // Stored linear: sRGB #A9 is about 0.397 in linear light.
    Sea light;
    tint_sea(light, false);
    EXPECT_NEAR(light.deep.r, 0.3967f, 1e-3);
}

TEST(TintSea, SwitchingBackAndForthRestoresTheSameValues) {
    Sea dark;
    tint_sea(dark, true);
    Sea toggled = dark;
    tint_sea(toggled, false);
    // Without this check, a tint_sea that ignored its flag would pass the comparison below.
    EXPECT_NE(toggled, dark);
    tint_sea(toggled, true);
    EXPECT_EQ(toggled, dark);
}

TEST(TownColours, PickTakesTheLooksColourOpaque) {
    const ColourPair ring = town_colours[static_cast<std::size_t>(TownMaterial::ring_top)];
    EXPECT_EQ(pick(ring, false), engine::Color::srgb_hex(0xF8F0DC));
    EXPECT_EQ(pick(ring, true), engine::Color::srgb_hex(0x6F7193));
    EXPECT_EQ(pick(ring, true).a, 1.0f);
}

} // namespace
} // namespace velmor_client::town

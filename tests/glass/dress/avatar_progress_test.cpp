/*
 * Pins the looks of the avatar and of the two progress parts, groove and bar, in both palettes.
 * The loops change the state code and the checked flag while the expected values stay the same,
 * which is how the tests show that these looks depend on neither. Layers are fetched by index, so
 * the list of kinds is compared first to fix what sits at each position.
 */
#include "glass/avatar/look.hpp"
#include "glass/progress/look.hpp"
#include "look_checks.hpp"

namespace glass = velmor_client::glass;

namespace {

// The look has the same seven layers whether or not the avatar is stacked or has its own colour.
// Stacking changes only the alpha of the third shadow, 0.7 against 0, so the fill stays at index 3
// and the glint at index 4.
TEST(AvatarLook, OwnColourWithWhiteInitialsOrThePaletteFillAndInk) {
    const Color own{0.8f, 0.3f, 0.2f, 1};
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        for (std::uint8_t state = 0; state < 5; ++state) {
            for (bool stacked : {false, true}) {
                const Look bare = glass::avatar::look({std::nullopt, stacked}, state, state == 1, *p);
                const Look tinted = glass::avatar::look({own, stacked}, state, false, *p);
                for (const Look* l : {&bare, &tinted}) {
                    EXPECT_EQ(kinds(*l), (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Shadow, Kind::Fill,
                                                            Kind::Glint, Kind::Inset, Kind::Ring}));
                    const paint::Shadow outline = layer<paint::Shadow>(*l, 2);
                    expect_colour(outline.color, alpha_of(p->avatar_outline, stacked ? 0.7f : 0), "outline");
                    EXPECT_EQ(outline.spread, 2);
                    const paint::Glint g = layer<paint::Glint>(*l, 4);
                    EXPECT_EQ(g.sized, 0u);
                    EXPECT_EQ(g.centre_x, 0.3f);
                    EXPECT_EQ(g.centre_y, 0.18f);
                    EXPECT_EQ(g.falloff, 0.38f);
                    EXPECT_EQ(l->lanes, dress::REST_LANES);
                    EXPECT_EQ(l->opacity, 1);
                }
                expect_colour(layer<paint::Fill>(bare, 3).color, p->avatar_fill, "palette fill");
                expect_colour(bare.text, p->ink, "ink initials");
                expect_colour(layer<paint::Fill>(tinted, 3).color, own, "own fill");
                expect_colour(tinted.text, {1, 1, 1, 1}, "white initials");
            }
        }
    }
}

// The groove and bar colours are written out here instead of being read from the palette, so a
// changed palette entry fails this test. 0x18 / 255.0f, for example, is 24 / 255, about 0.094.
TEST(ProgressLook, GrooveAndBarColoursInBothPalettes) {
    struct Case {
        const dress::Palette* palette;
        Color groove, bar;
    };
    const Case cases[] = {
        {&LIGHT,
         {0x18 / 255.0f, 0x20 / 255.0f, 0x2C / 255.0f, 0.075f},
         {0x15 / 255.0f, 0x17 / 255.0f, 0x19 / 255.0f, 1}},
        {&DARK, {0, 0, 0, 0.22f}, {0xF4 / 255.0f, 0xF3 / 255.0f, 0xEE / 255.0f, 1}},
    };
    for (const Case& c : cases) {
        for (std::uint8_t state = 0; state < 5; ++state) {
            const Look groove = glass::progress::look(glass::progress::Groove{}, state, state == 2, *c.palette);
            const Look bar = glass::progress::look(glass::progress::Bar{}, state, false, *c.palette);
            EXPECT_EQ(kinds(groove), (std::vector<Kind>{Kind::Fill, Kind::Inset, Kind::Inset, Kind::Inset}));
            EXPECT_EQ(kinds(bar), (std::vector<Kind>{Kind::Fill, Kind::Gradient}));
            expect_colour(layer<paint::Fill>(groove, 0).color, c.groove, "groove");
            expect_colour(layer<paint::Fill>(bar, 0).color, c.bar, "bar");
            // The gloss lies over the fill as the bar's second layer and is the same in both
            // palettes.
            const paint::Gradient gloss = layer<paint::Gradient>(bar, 1);
            expect_colour(gloss.from, {1, 1, 1, 0.45f}, "gloss top");
            EXPECT_EQ(gloss.angle, 180);
            EXPECT_EQ(gloss.extent, 0.6f);
            EXPECT_EQ(groove.lanes, dress::REST_LANES);
            EXPECT_EQ(bar.lanes, dress::REST_LANES);
        }
    }
}

} // namespace

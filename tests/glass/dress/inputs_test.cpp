/*
 * Checks the paint layers that the look functions of a field, a slider knob, a stepper and a
 * dropzone return for a given part, state code and palette. The tests compare the order of the
 * layer kinds, or at least their count, and then read single layers by index, so the index numbers
 * depend on that order. State codes are 0 for rest, 1 for hovered, 2 for pressed and 3 for
 * disabled. Expected colours are largely taken from the palette that was passed in, so retuning a
 * palette leaves those checks valid.
 */
#include "glass/field/look.hpp"
#include "glass/dropzone/look.hpp"
#include "glass/slider/look.hpp"
#include "glass/stepper/look.hpp"
#include "look_checks.hpp"

namespace glass = velmor_client::glass;

namespace {

// The stack keeps its eight layers in each combination, and an effect that does not apply gets
// alpha 0 instead of being left out. Focus wins over invalidity: the last two rows expect the same
// values, with danger at 0 even though one of them is invalid.
TEST(WellLook, EightLayersThroughFocusAndValidity) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        struct Case {
            bool invalid, focused;
            // halo, ring and insets are factors on a palette alpha, while danger is the expected
            // alpha itself. With focus, layer 0 must have 0.2 * accent.a and layer 1 the whole
            // accent.a; without focus both are 0.
            float halo, ring, danger, insets;
            Color fill;
        };
        const Case cases[] = {
            {false, false, 0, 0, 0, 1, p->well_fill},
            {true, false, 0, 0, 1, 1, p->well_fill},
            {false, true, 0.2f, 1, 0, 0, p->control_tint},
            {true, true, 0.2f, 1, 0, 0, p->control_tint},
        };
        for (const Case& c : cases) {
            const std::string what = std::string(c.invalid ? "invalid" : "valid") + (c.focused ? " focused" : "");
            const Look look = glass::field::look({c.invalid, c.focused}, 0, false, *p);
            EXPECT_EQ(kinds(look), (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Shadow, Kind::Fill, Kind::Inset,
                                                      Kind::Inset, Kind::Inset, Kind::Inset}))
                << what;
            EXPECT_NEAR(layer<paint::Shadow>(look, 0).color.a, p->accent.a * c.halo, 1e-6f) << what;
            EXPECT_EQ(layer<paint::Shadow>(look, 0).spread, 5);
            EXPECT_NEAR(layer<paint::Shadow>(look, 1).color.a, p->accent.a * c.ring, 1e-6f) << what;
            EXPECT_EQ(layer<paint::Shadow>(look, 1).spread, 1.5f);
            EXPECT_NEAR(layer<paint::Shadow>(look, 2).color.a, c.danger, 1e-6f) << what;
            EXPECT_NEAR(layer<paint::Inset>(look, 7).color.a, c.danger, 1e-6f) << what;
            expect_colour(layer<paint::Fill>(look, 3).color, c.fill, what);
            // The inner shade and lip vanish under focus because insets is 0 there, yet their
            // distance of 1, checked below, stays the same.
            EXPECT_NEAR(layer<paint::Inset>(look, 4).color.a, p->well_shade.a * c.insets, 1e-6f) << what;
            EXPECT_NEAR(layer<paint::Inset>(look, 6).color.a, p->well_lip.a * c.insets, 1e-6f) << what;
            for (std::size_t i = 4; i < 7; ++i) EXPECT_EQ(layer<paint::Inset>(look, i).distance, 1) << what;
            EXPECT_EQ(layer<paint::Inset>(look, 7).distance, 0);
            // Changing both the state code and the flag must leave layers, opacity, text colour
            // and lanes as they were, since a field takes its focus from its first argument.
            EXPECT_TRUE(same_look(look, glass::field::look({c.invalid, c.focused}, 2, true, *p)))
                << "state is not read";
        }
    }
}

// Codes 4 and 5 lie past the known states and must look like rest, as must hovered and disabled.
// The six layer kinds are the same in both branches, so a press changes values and not the shape
// of the stack.
TEST(SliderKnobLook, SwellsGlassyWhilePressedAndRestsOtherwise) {
    for (std::uint8_t state = 0; state < 6; ++state) {
        for (const dress::Palette* p : {&LIGHT, &DARK}) {
            const Look look = glass::slider::look(glass::slider::Knob{}, state, false, *p);
            EXPECT_EQ(kinds(look), (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Shadow, Kind::Fill, Kind::Inset,
                                                      Kind::Inset}));
            if (state == 2) {
                // The first two lanes are scales, so the pressed knob grows unevenly, by 1.3 and
                // 1.45, and the last two add no offset.
                EXPECT_EQ(look.lanes, dress::Lanes(1.3f, 1.45f, 0, 0));
                expect_colour(layer<paint::Fill>(look, 3).color, {1, 1, 1, 0.45f}, "fixed in both palettes");
                EXPECT_EQ(layer<paint::Inset>(look, 4).color.a, 0.95f);
                EXPECT_EQ(layer<paint::Shadow>(look, 2).color.a, 0) << "kept only for the count";
            } else {
                EXPECT_EQ(look.lanes, dress::REST_LANES);
                expect_colour(layer<paint::Shadow>(look, 0).color, p->knob_outline, "outline");
                expect_colour(layer<paint::Fill>(look, 3).color, {1, 1, 1, 1}, "opaque white");
                EXPECT_EQ(layer<paint::Inset>(look, 4).color.a, 0);
            }
        }
    }
}

// The step number picks the colours, not the state code. Steps 0 and 1 share a disc and differ in
// their line, which takes the accent at step 0 and the plain line colour in the other rows.
TEST(StepperLook, DiscAndLineByStepState) {
    const dress::Palette& p = DARK;
    struct Case {
        std::uint8_t step;
        Color disc_fill, disc_text, line_fill;
    };
    // Seven parts ink to three parts muted ink, with alpha set to 1 whatever the two palette
    // colours hold. Channels of 1.0 and 0.5 would mix to 0.7 + 0.15 = 0.85.
    const Color soft{0.7f * p.ink.r + 0.3f * p.ink_muted.r, 0.7f * p.ink.g + 0.3f * p.ink_muted.g,
                     0.7f * p.ink.b + 0.3f * p.ink_muted.b, 1};
    const Case cases[] = {
        {0, p.accent, p.on_accent, alpha_of(p.accent, 0.68f)},
        {1, p.accent, p.on_accent, p.line},
        {2, p.control_tint, soft, p.line},
        {7, p.accent, p.on_accent, p.line}, // past the known values: a done disc, a line not done
    };
    for (const Case& c : cases) {
        const Look disc = glass::stepper::look(glass::stepper::Disc{c.step}, 1, true, p);
        const Look line = glass::stepper::look(glass::stepper::Line{c.step}, 1, true, p);
        ASSERT_EQ(disc.layers.size(), 2u);
        ASSERT_EQ(line.layers.size(), 1u);
        expect_colour(layer<paint::Fill>(disc, 0).color, c.disc_fill, "disc " + std::to_string(c.step));
        expect_colour(disc.text, c.disc_text, "disc text " + std::to_string(c.step));
        expect_colour(layer<paint::Fill>(line, 0).color, c.line_fill, "line " + std::to_string(c.step));
        EXPECT_EQ(layer<paint::Inset>(disc, 1).spread, 1);
    }
    // The expected colour is written out here instead of read from the palette, so this check also
    // notices a change to the light palette's own value. 0x15 is 21, and 21 / 255 is about 0.082.
    expect_colour(layer<paint::Fill>(glass::stepper::look(glass::stepper::Line{0}, 0, false, LIGHT), 0).color,
                  {0x15 / 255.0f, 0x17 / 255.0f, 0x19 / 255.0f, 0.68f}, "done line in light");
}

// A dragged file changes the fill at layer 0; the layer kinds, the dash pattern and the inset
// distances must hold for both values of over.
TEST(DropzoneLook, TurnsToAnAccentTintUnderADraggedFileAndKeepsItsDashes) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        for (bool over : {false, true}) {
            const Look look = glass::dropzone::look({over}, 1, false, *p);
            EXPECT_EQ(kinds(look),
                      (std::vector<Kind>{Kind::Fill, Kind::Inset, Kind::Inset, Kind::Inset, Kind::Dashes}));
            expect_colour(layer<paint::Fill>(look, 0).color, over ? alpha_of(p->accent, 0.12f) : p->well_fill, "fill");
            const paint::Dashes d = layer<paint::Dashes>(look, 4);
            EXPECT_EQ(d.width, 1);
            EXPECT_EQ(d.dash, 3);
            EXPECT_EQ(d.gap, 2);
            EXPECT_NEAR(d.color.a, 0.55f, 1e-6f);
            // The same 7 to 3 mix of ink and muted ink that the stepper test calls soft, here with
            // alpha 0.55 in place of 1.
            EXPECT_NEAR(d.color.r, 0.7f * p->ink.r + 0.3f * p->ink_muted.r, 1e-6f);
            for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(layer<paint::Inset>(look, i).distance, 1);
        }
    }
}

} // namespace

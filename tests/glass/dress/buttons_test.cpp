/*
 * Pins the looks of the controls that are pressed, checked or selected: button, toggle button,
 * switch, checkbox, radio, row and plate. State codes run 0 rest, 1 hovered, 2 pressed and 3
 * disabled, and higher codes are expected to look like rest. A recurring rule is that a layer
 * which should not show stays in the list with alpha 0, so layer indices hold across the states of
 * a part. Where a part does change its list, the tests compare the kinds or the count separately
 * for each case.
 */
#include "glass/button/look.hpp"
#include "glass/checkbox/look.hpp"
#include "glass/plate/look.hpp"
#include "glass/radio/look.hpp"
#include "glass/row/look.hpp"
#include "glass/switch/look.hpp"
#include "glass/toggle_button/look.hpp"
#include "look_checks.hpp"

namespace glass = velmor_client::glass;

namespace {

// One row per button variant: its name for failure messages, the code passed to look() and the
// number of layers expected in each state.
struct Variant {
    std::string name;
    std::uint8_t variant;
    std::size_t layers;
};
const Variant VARIANTS[] = {{"primary", 0, 7}, {"secondary", 1, 7}, {"quiet", 2, 4}, {"danger", 3, 7}};

// Disabling sets the opacity of every variant to 0.42, but the label colour is handled separately.
// Primary keeps its label colour unchanged, while the other variants also lower the label's alpha.
TEST(ButtonLook, LayerCountsOpacityAndLabelPerVariantAndState) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        // Label alpha expected for the disabled secondary and quiet buttons. It differs by palette
        // because the fade depends on the ink colour and the backdrop luma, not on the factor 0.42
        // alone.
        const float faded_ink = p == &LIGHT ? 0.6598f : 0.2023f;
        for (const Variant& v : VARIANTS) {
            for (std::uint8_t state = 0; state < 4; ++state) {
                const Look look = glass::button::look({0, v.variant}, state, false, *p);
                const std::string what = v.name + " in state " + std::to_string(state);
                EXPECT_EQ(look.layers.size(), v.layers) << what;
                EXPECT_EQ(look.opacity, state == 3 ? 0.42f : 1.0f) << what;
                const Color label = v.variant == 0 ? p->on_accent : v.variant == 3 ? p->danger : p->ink;
                if (v.variant == 0 || state != 3) {
                    expect_colour(look.text, label, what);
                } else {
                    // Danger has its own label colour and so its own fade, computed here with the
                    // library's function; the other two variants are held to the fixed number.
                    const float want =
                        v.variant == 3 ? dress::fade_factor(p->danger, 0.42f, p->backdrop_luma) : faded_ink;
                    expect_colour(look.text, alpha_of(label, want), what, 5e-4f);
                }
            }
        }
    }
}

// Variant 200 must match variant 3 in every state tried, including the unknown codes 4 and 5, so
// an out-of-range variant still gives a complete look.
TEST(ButtonLook, AnyVariantFromThreeUpIsDanger) {
    for (std::uint8_t state = 0; state < 6; ++state) {
        const Look three = glass::button::look({0, 3}, state, false, LIGHT);
        EXPECT_TRUE(same_look(three, glass::button::look({0, 200}, state, false, LIGHT))) << int(state);
        EXPECT_TRUE(same_look(three, glass::button::look({0, 3}, state, true, LIGHT))) << "checked is not read";
    }
    expect_colour(layer<paint::Frost>(glass::button::look({0, 3}, 0, false, LIGHT), 2).tint,
                  alpha_of(LIGHT.danger, 0.18f), "rest");
    expect_colour(layer<paint::Frost>(glass::button::look({0, 3}, 2, false, LIGHT), 2).tint,
                  alpha_of(LIGHT.danger, 0.28f), "pressed");
}

TEST(ButtonLook, PrimaryShadowsRiseUnderThePointerAndVanishWhenDisabled) {
    const dress::Palette& p = LIGHT;
    struct Case {
        std::uint8_t state;
        // Expected values for layers 0, 1, 3, 4 and 5: near shadow, far shadow, glint, sheen and
        // inner glow. far_alpha is a share of the accent's own alpha and is multiplied by it
        // below.
        float near_alpha, near_y, near_blur, far_alpha, far_y, far_blur, sheen, glow, glint;
    };
    // Hovered and pressed share the same numbers. Disabled takes the offsets and blurs of rest and
    // only drops the shadow and sheen alphas to 0, while the inner glow, absent in the other
    // states, appears.
    const Case cases[] = {
        {0, 0.16f, 1, 2, 0.58f, 10, 28, 0.5f, 0, 0},
        {1, 0.18f, 2, 4, 0.7f, 14, 34, 0.5f, 0, 0.3f},
        {2, 0.18f, 2, 4, 0.7f, 14, 34, 0.5f, 0, 0.3f},
        {3, 0, 1, 2, 0, 10, 28, 0, p.inner_glow, 0},
    };
    for (const Case& c : cases) {
        const Look look = glass::button::look({0, 0}, c.state, false, p);
        const paint::Shadow near = layer<paint::Shadow>(look, 0), far = layer<paint::Shadow>(look, 1);
        EXPECT_NEAR(near.color.a, c.near_alpha, 1e-6f);
        EXPECT_EQ(near.y, c.near_y);
        EXPECT_EQ(near.blur, c.near_blur);
        EXPECT_NEAR(far.color.a, c.far_alpha * p.accent.a, 1e-6f);
        EXPECT_EQ(far.y, c.far_y);
        EXPECT_EQ(far.blur, c.far_blur);
        EXPECT_EQ(far.spread, -8);
        EXPECT_EQ(layer<paint::Inset>(look, 4).color.a, c.sheen);
        EXPECT_EQ(layer<paint::Inset>(look, 5).color.a, c.glow);
        EXPECT_NEAR(layer<paint::Glint>(look, 3).color.a, c.glint, 1e-6f) << "the bright glint, capped at 1";
        const paint::Gradient body = layer<paint::Gradient>(look, 2);
        // The top of the body is the accent moved 16 percent of the way to white: a channel of 0.5
        // becomes 0.42 + 0.16 = 0.58, and a channel of 1 stays 1.
        expect_colour(body.from,
                      {p.accent.r * 0.84f + 0.16f, p.accent.g * 0.84f + 0.16f, p.accent.b * 0.84f + 0.16f, 1},
                      "lifted accent");
        expect_colour(body.to, p.accent, "accent");
        EXPECT_EQ(body.angle, 180);
    }
}

TEST(ButtonLook, SecondaryTintGlintAndShadowsFollowTheState) {
    const dress::Palette& p = DARK;
    struct Case {
        std::uint8_t state;
        Color tint;
        // live is 1 unless the button is disabled, and it scales the near shadow and the sheen.
        float glint, live;
    };
    // The pressed glint is 1.4 times the hovered one, 0.34 * 1.4 = 0.476. State 9 stands for an
    // unknown code and must equal the rest row, live included.
    const Case cases[] = {{0, p.control_tint, 0, 1},
                          {1, p.control_tint_hover, 0.34f, 1},
                          {2, p.control_tint_pressed, 0.476f, 1},
                          {3, p.control_tint, 0, 0},
                          {9, p.control_tint, 0, 1}};
    for (const Case& c : cases) {
        const Look look = glass::button::look({0, 1}, c.state, false, p);
        EXPECT_EQ(kinds(look), (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Frost, Kind::Glint, Kind::Inset,
                                                  Kind::Inset, Kind::Ring}));
        expect_colour(layer<paint::Frost>(look, 2).tint, c.tint, "tint");
        EXPECT_EQ(layer<paint::Frost>(look, 2).brightness, p.control_brightness);
        EXPECT_NEAR(layer<paint::Glint>(look, 3).color.a, c.glint, 1e-6f);
        EXPECT_NEAR(layer<paint::Shadow>(look, 0).color.a, p.panel_shadow_near.a * c.live, 1e-6f);
        EXPECT_NEAR(layer<paint::Inset>(look, 4).color.a, p.sheen * c.live, 1e-6f);
        EXPECT_EQ(layer<paint::Inset>(look, 5).color.a, p.inner_glow) << "the inner glow stays";
    }
}

// h is 1 when hovered or pressed and 0 otherwise, and it scales the fill, the inner glow and all
// three strengths of the ring. A quiet button at rest therefore still has four layers, which are
// present but clear.
TEST(ButtonLook, QuietShowsItsGlassOnlyUnderThePointer) {
    for (std::uint8_t state = 0; state < 4; ++state) {
        const float h = state == 1 || state == 2 ? 1.0f : 0.0f;
        // In the braces the lift comes first and the variant second, so 2 here is quiet.
        const Look look = glass::button::look({0, 2}, state, false, LIGHT);
        EXPECT_EQ(kinds(look), (std::vector<Kind>{Kind::Fill, Kind::Glint, Kind::Inset, Kind::Ring}));
        EXPECT_NEAR(layer<paint::Fill>(look, 0).color.a, LIGHT.control_tint.a * h, 1e-6f);
        EXPECT_NEAR(layer<paint::Inset>(look, 2).color.a, LIGHT.inner_glow * h, 1e-6f);
        const paint::Ring rim = layer<paint::Ring>(look, 3);
        EXPECT_NEAR(rim.color.a, LIGHT.rim.a * h, 1e-6f);
        EXPECT_EQ(rim.spec, LIGHT.rim_spec * h);
        EXPECT_EQ(rim.counter, LIGHT.rim_counter * h);
    }
}

// Without lift the pointer leaves the lanes at rest and pressing shrinks the first two to 0.965.
// With lift they grow to 1.12 on hover and drop back to 1.02 when pressed, and the last lane goes
// from -3.2 to half of that.
TEST(ButtonLook, LanesByLiftAndState) {
    struct Case {
        std::uint8_t lift, state;
        dress::Lanes lanes;
    };
    // Lift 3 is binary 11 and acts like 1; lift 2 is binary 10, has bit 0 clear and acts like 0.
    const Case cases[] = {
        {0, 0, {1, 1, 0, 0}},
        {0, 1, {1, 1, 0, 0}},
        {0, 2, {0.965f, 0.965f, 0, 0}},
        {0, 3, {1, 1, 0, 0}},
        {1, 0, {1, 1, 0, 0}},
        {1, 1, {1.12f, 1.12f, 0, -3.2f}},
        {1, 2, {1.02f, 1.02f, 0, -1.6f}},
        {1, 3, {1, 1, 0, 0}},
        {3, 1, {1.12f, 1.12f, 0, -3.2f}}, // only bit 0 is read
        {2, 1, {1, 1, 0, 0}},
        {1, 4, {1, 1, 0, 0}},
    };
    // Each row is tried with all four variants, which shows that the variant has no effect on the
    // lanes.
    for (const Case& c : cases)
        for (std::uint8_t variant : {0, 1, 2, 3})
            EXPECT_EQ(glass::button::look({c.lift, variant}, c.state, false, LIGHT).lanes, c.lanes)
                << "lift " << int(c.lift) << " state " << int(c.state);
}

TEST(ToggleButtonLook, CheckedTakesTheAccentAndDisabledKeepsItsGlass) {
    const glass::toggle_button::ToggleButton part;
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        for (std::uint8_t state = 0; state < 4; ++state) {
            const Look off = glass::toggle_button::look(part, state, false, *p);
            const Look on = glass::toggle_button::look(part, state, true, *p);
            const float press = state == 2 ? 0.965f : 1.0f;
            for (const Look* l : {&off, &on}) {
                EXPECT_EQ(l->layers.size(), 7u);
                EXPECT_EQ(l->opacity, 1);
                EXPECT_EQ(l->lanes, dress::Lanes(press, press, 0, 0));
                EXPECT_EQ(layer<paint::Shadow>(*l, 0).color.a, p->panel_shadow_near.a) << "shadows stay, also disabled";
                EXPECT_EQ(layer<paint::Inset>(*l, 4).color.a, p->sheen);
            }
            expect_colour(layer<paint::Frost>(on, 2).tint, p->accent, "checked tint");
            EXPECT_EQ(layer<paint::Glint>(on, 3).sized, 1u) << "the bright glint";
            EXPECT_EQ(layer<paint::Glint>(off, 3).sized, 0u) << "the soft glint";
            expect_colour(on.text, p->on_accent, "checked label");
            expect_colour(off.text,
                          {0.7f * p->ink.r + 0.3f * p->ink_muted.r, 0.7f * p->ink.g + 0.3f * p->ink_muted.g,
                           0.7f * p->ink.b + 0.3f * p->ink_muted.b, 1},
                          "softened ink");
        }
    }
}

// The track depends on checked alone. The knob also reads the pressed state, which adds a fifth
// layer and swells it; its disabled look has the same layers and lanes as rest.
TEST(SwitchLook, TrackFillsWithTheAccentAndTheKnobSlidesAndSwells) {
    const glass::switch_::Track track;
    const glass::switch_::Knob knob;
    for (std::uint8_t state = 0; state < 4; ++state) {
        for (bool checked : {false, true}) {
            const Look t = glass::switch_::look(track, state, checked, LIGHT);
            EXPECT_EQ(kinds(t), (std::vector<Kind>{Kind::Fill, Kind::Inset, Kind::Inset}));
            expect_colour(layer<paint::Fill>(t, 0).color, checked ? LIGHT.accent : LIGHT.well_fill, "track");
            const float c = checked ? 1.0f : 0.0f;
            const Look k = glass::switch_::look(knob, state, checked, LIGHT);
            if (state == 2) {
                EXPECT_EQ(k.layers.size(), 5u);
                // The slide grows with the knob's horizontal swell: 13.2 * 1.22 = 16.104. An
                // unchecked knob has c = 0 and so swells without sliding.
                EXPECT_NEAR(k.lanes.z, 16.104f * c, 1e-4f);
                EXPECT_EQ(k.lanes.x, 1.22f);
                EXPECT_EQ(k.lanes.y, 1.3f);
            } else {
                EXPECT_EQ(kinds(k), (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Shadow, Kind::Fill}));
                EXPECT_EQ(k.lanes, dress::Lanes(1, 1, 13.2f * c, 0));
            }
        }
    }
}

// Checking replaces the layer list instead of recolouring it, so an index means different things
// on and off: layer 0 is the well's fill when off and a shadow when on. The tick is looked at in
// state 1, where only the checked one has enlarged lanes.
TEST(TickAndDotLook, CheckingSwapsTheWellForTheAccent) {
    const std::vector<Kind> well{Kind::Fill, Kind::Inset, Kind::Inset, Kind::Inset};
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        const Look tick_off = glass::checkbox::look({}, 1, false, *p), tick_on = glass::checkbox::look({}, 1, true, *p);
        EXPECT_EQ(kinds(tick_off), well);
        EXPECT_EQ(kinds(tick_on), (std::vector<Kind>{Kind::Shadow, Kind::Fill, Kind::Inset, Kind::Inset}));
        EXPECT_EQ(tick_off.text.a, 0) << "the tick glyph is hidden";
        expect_colour(tick_on.text, p->on_accent, "tick glyph");
        EXPECT_EQ(tick_on.lanes, dress::Lanes(1.06f, 1.06f, 0, 0));
        EXPECT_EQ(tick_off.lanes, dress::REST_LANES);
        const paint::Inset lip = layer<paint::Inset>(tick_off, 3);
        expect_colour(lip.color, p->well_lip, "lip");
        EXPECT_EQ(lip.y, -1);

        const Look dot_off = glass::radio::look({}, 0, false, *p), dot_on = glass::radio::look({}, 0, true, *p);
        EXPECT_EQ(kinds(dot_off), well);
        EXPECT_EQ(kinds(dot_on), (std::vector<Kind>{Kind::Shadow, Kind::Fill, Kind::Inset}));
        expect_colour(layer<paint::Fill>(dot_on, 1).color, p->on_accent, "dot centre");
        EXPECT_EQ(layer<paint::Inset>(dot_on, 2).spread, 5.76f);
        // Compares the checked dot at rest with the disabled one; a dot that faded when disabled
        // would fail here.
        EXPECT_TRUE(same_look(dot_on, glass::radio::look({}, 3, true, *p))) << "the state is not read";
    }
}

// A hovered row gets 0.7 of the full fill: 0.7 * 0.52 = 0.364 in the light palette and 0.7 * 0.1 =
// 0.07 in the dark one. Selection gives the full fill whatever the state, even disabled, and it
// alone brings out the rim.
TEST(RowLook, FillAndRimBySelectionAndPointer) {
    struct Case {
        const dress::Palette* palette;
        bool selected;
        std::uint8_t state;
        float fill_alpha, rim_alpha;
    };
    const Case cases[] = {
        {&LIGHT, false, 0, 0, 0},      {&LIGHT, false, 1, 0.364f, 0}, {&DARK, false, 1, 0.07f, 0},
        {&LIGHT, false, 2, 0.52f, 0},  {&LIGHT, false, 3, 0, 0},      {&LIGHT, true, 0, 0.52f, 0.1f},
        {&DARK, true, 3, 0.1f, 0.14f}, {&LIGHT, false, 7, 0, 0},
    };
    for (const Case& c : cases) {
        const Look look = glass::row::look({c.selected}, c.state, false, *c.palette);
        EXPECT_NEAR(layer<paint::Fill>(look, 0).color.a, c.fill_alpha, 1e-6f) << int(c.state) << c.selected;
        EXPECT_NEAR(layer<paint::Ring>(look, 1).color.a, c.rim_alpha, 1e-6f) << int(c.state) << c.selected;
        EXPECT_EQ(layer<paint::Ring>(look, 1).spec, c.selected ? c.palette->rim_spec : 0);
    }
}

// Each colour of a plate is optional and replaces its default separately. An own tint also colours
// the far shadow and stops the frost from following the pointer, though the gradient still does.
TEST(PlateLook, EightLayersWithItsOwnColoursOrTheDefaults) {
    const glass::plate::Plate bare;
    const glass::plate::Plate tinted{Color{0.2f, 0.4f, 0.8f, 0.6f}, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
    for (std::uint8_t state = 0; state < 4; ++state) {
        // How far the tint moves from card_tint to control_tint_hover: 0.7 when hovered, all the
        // way when pressed, not at all at rest or disabled.
        const float t = state == 1 ? 0.7f : state == 2 ? 1.0f : 0.0f;
        const Look b = glass::plate::look(bare, state, false, LIGHT);
        EXPECT_EQ(b.layers.size(), 8u);
        const Color mixed{LIGHT.card_tint.r + t * (LIGHT.control_tint_hover.r - LIGHT.card_tint.r),
                          LIGHT.card_tint.g + t * (LIGHT.control_tint_hover.g - LIGHT.card_tint.g),
                          LIGHT.card_tint.b + t * (LIGHT.control_tint_hover.b - LIGHT.card_tint.b),
                          LIGHT.card_tint.a + t * (LIGHT.control_tint_hover.a - LIGHT.card_tint.a)};
        expect_colour(layer<paint::Frost>(b, 2).tint, mixed, "bare tint");
        expect_colour(layer<paint::Shadow>(b, 1).color, LIGHT.panel_shadow_far, "bare far shadow");
        EXPECT_EQ(layer<paint::Inset>(b, 7).color.a, 0) << "no edge";
        expect_colour(b.text, LIGHT.ink, "bare ink");

        const Look p = glass::plate::look(tinted, state, false, LIGHT);
        expect_colour(layer<paint::Frost>(p, 2).tint, *tinted.tint, "its own tint whatever the state");
        // With t at 0.7 this is 0.07 + 0.063 = 0.133, and when pressed 0.16.
        EXPECT_NEAR(layer<paint::Gradient>(p, 3).from.a, 0.07f + 0.09f * t, 1e-6f)
            << "the sheen still follows the pointer";
        // The shadow takes the tint's hue and 0.35 of its alpha, here 0.35 * 0.6 = 0.21.
        expect_colour(layer<paint::Shadow>(p, 1).color, {0.2f, 0.4f, 0.8f, 0.35f * 0.6f}, "tinted far shadow");
        expect_colour(layer<paint::Inset>(p, 7).color, *tinted.edge, "edge");
        expect_colour(p.text, *tinted.ink, "ink");
        EXPECT_EQ(p.lanes, dress::REST_LANES);
    }
    // Colours a caller gets wrong stay in range.
    const glass::plate::Plate wild{Color{2, -1, std::numeric_limits<float>::quiet_NaN(), 1.5f}, std::nullopt,
                                   std::nullopt};
    // 2 and 1.5 come down to 1, and -1 goes up to 0. NaN must become 0, which a clamp made only of
    // v < 0 and v > 1 would miss, since both comparisons are false for NaN.
    expect_colour(layer<paint::Frost>(glass::plate::look(wild, 0, false, LIGHT), 2).tint, {1, 0, 0, 1}, "clamped tint");
}

} // namespace

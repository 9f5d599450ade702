/*
 * Checks the looks of alerts, banners, toasts, badges and cards in both palettes, with the alert's
 * close button checked in the light one. Alerts and badges share the Tone type, and a tone value
 * outside the known ones must look like Plain. Some parts are defined by their likeness to others,
 * such as a banner to an accent alert and a toast to toast_look, and these are compared layer by
 * layer instead of value by value.
 */
#include "glass/card/look.hpp"
#include "glass/alert/look.hpp"
#include "glass/badge/look.hpp"
#include "glass/banner/look.hpp"
#include "glass/dress/recipes.hpp"
#include "glass/toast/look.hpp"
#include "look_checks.hpp"

namespace glass = velmor_client::glass;
using glass::alert::Tone;

namespace {

// Replaces the alpha and does not scale it: rgb_alpha(c, 0.12f) has alpha 0.12 whatever c.a was.
Color rgb_alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Each tone colours both the frost and its line, except Plain, which pairs an ink tint with an
// accent line. The cast value 9 is no known tone and must give the Plain pair.
TEST(NoticeLooks, AlertsTintTheirGlassByToneAndPlainUsesInkAndAccent) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        struct Case {
            Tone tone;
            Color tint, line;
        };
        const Case cases[] = {
            {Tone::Plain, p->ink, p->accent},        {Tone::Accent, p->accent, p->accent},
            {Tone::Success, p->success, p->success}, {Tone::Warning, p->warning, p->warning},
            {Tone::Danger, p->danger, p->danger},    {static_cast<Tone>(9), p->ink, p->accent},
        };
        for (const Case& c : cases) {
            const std::string what = "tone " + std::to_string(static_cast<int>(c.tone));
            const Look look = glass::alert::look(glass::alert::Alert{c.tone}, 1, false, *p);
            EXPECT_EQ(kinds(look), (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Frost, Kind::Inset, Kind::Inset,
                                                      Kind::Ring}));
            // The tone's colour is thinned to alpha 0.12 for the glass and 0.45 for the line,
            // while the text stays plain ink so that it reads the same on each tone.
            expect_colour(layer<paint::Frost>(look, 2).tint, rgb_alpha(c.tint, 0.12f), what);
            expect_colour(layer<paint::Inset>(look, 3).color, rgb_alpha(c.line, 0.45f), what);
            expect_colour(look.text, p->ink, what);
            const Look signal = glass::alert::look(glass::alert::Signal{c.tone}, 0, false, *p);
            EXPECT_EQ(kinds(signal), (std::vector<Kind>{Kind::Shadow, Kind::Fill}));
            // The signal takes the tone's colour at its own alpha, unlike the thinned glass of the
            // alert around it. Plain and tones above 4 get ink, not the accent used for the
            // alert's line.
            expect_colour(layer<paint::Fill>(signal, 1).color,
                          c.tone == Tone::Plain || static_cast<int>(c.tone) > 4 ? p->ink : c.tint, what);
            EXPECT_EQ(layer<paint::Shadow>(signal, 0).color.a, 0.65f);
        }
        // A banner looks like an accent alert.
        EXPECT_TRUE(dress::layers_equal(glass::banner::look(glass::banner::Banner{}, 0, false, *p).layers,
                                        glass::alert::look(glass::alert::Alert{Tone::Accent}, 0, false, *p).layers));
        // State 2 is passed here, and the glow must still be the whole accent colour.
        const Look flare = glass::banner::look(glass::banner::Flare{}, 2, false, *p);
        expect_colour(layer<paint::Shadow>(flare, 0).color, p->accent, "flare glow");
        EXPECT_EQ(layer<paint::Shadow>(flare, 0).blur, 16);
    }
}

// Hovered and pressed show the fill and full ink. Rest, disabled and the unknown codes 4 and 5
// must show the softer glyph alone.
TEST(NoticeLooks, CloseIsABareGlyphUntilThePointerComes) {
    const dress::Palette& p = LIGHT;
    for (std::uint8_t state = 0; state < 6; ++state) {
        const bool hot = state == 1 || state == 2;
        const Look look = glass::alert::look(glass::alert::Close{}, state, false, p);
        ASSERT_EQ(look.layers.size(), 1u);
        // At rest the fill keeps the red, green and blue of the hover tint and drops just its
        // alpha to 0. Moving between the two looks then changes the alpha and not the hue, which a
        // rest colour of transparent black would not give.
        expect_colour(layer<paint::Fill>(look, 0).color,
                      rgb_alpha(p.control_tint_hover, hot ? p.control_tint_hover.a : 0), "fill");
        expect_colour(look.text,
                      hot ? p.ink
                          : Color{0.7f * p.ink.r + 0.3f * p.ink_muted.r, 0.7f * p.ink.g + 0.3f * p.ink_muted.g,
                                  0.7f * p.ink.b + 0.3f * p.ink_muted.b, 1},
                      "glyph " + std::to_string(state));
    }
}

// The toast is given state 2 and must still equal the recipe, which takes no state. Its far shadow
// is then pinned to fixed numbers, because comparing with the recipe alone would not notice a
// change inside it.
TEST(NoticeLooks, ToastAndItsSuccessMark) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        const Look toast = glass::toast::look(glass::toast::Toast{}, 2, false, *p);
        EXPECT_TRUE(dress::layers_equal(toast.layers, dress::toast_look(*p)));
        EXPECT_EQ(kinds(toast),
                  (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Frost, Kind::Inset, Kind::Inset, Kind::Ring}));
        const paint::Shadow far = layer<paint::Shadow>(toast, 1);
        EXPECT_EQ(far.y, 24);
        EXPECT_EQ(far.blur, 64);
        EXPECT_EQ(far.spread, -12);
        expect_colour(far.color, p->raised_shadow_far, "raised shadow");
        EXPECT_EQ(layer<paint::Frost>(toast, 2).blur, 36);
        expect_colour(layer<paint::Frost>(toast, 2).tint, p->popover_tint, "popover tint");
        const Look mark = glass::toast::look(glass::toast::Mark{}, 0, false, *p);
        EXPECT_EQ(kinds(mark), (std::vector<Kind>{Kind::Shadow, Kind::Fill, Kind::Inset}));
        expect_colour(layer<paint::Fill>(mark, 1).color, p->success, "mark");
        expect_colour(mark.text, p->on_accent, "check glyph");
    }
}

// A plain badge uses the control tint with its own alpha and no coloured line. A toned badge uses
// its tone three times: at 0.16 for the glass, at 0.5 for the line and unthinned for the text.
TEST(NoticeLooks, BadgeTonesAndThePlainNeutralBadge) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        const Look plain = glass::badge::look({Tone::Plain}, 0, false, *p);
        expect_colour(layer<paint::Frost>(plain, 0).tint, p->control_tint, "plain tint");
        expect_colour(layer<paint::Inset>(plain, 1).color, {0, 0, 0, 0}, "no coloured line");
        expect_colour(plain.text, p->ink, "plain text");
        // State 3 means disabled elsewhere, yet the warning colours must come out undimmed, so a
        // badge does not fade.
        const Look warn = glass::badge::look({Tone::Warning}, 3, true, *p);
        expect_colour(layer<paint::Frost>(warn, 0).tint, rgb_alpha(p->warning, 0.16f), "warning tint");
        expect_colour(layer<paint::Inset>(warn, 1).color, rgb_alpha(p->warning, 0.5f), "warning line");
        expect_colour(warn.text, p->warning, "warning text");
        // The value 200 is far outside the tones and must give the same layers, text, opacity and
        // lanes as Plain, so a tone must be range checked before it is used as an index.
        EXPECT_TRUE(same_look(plain, glass::badge::look({static_cast<Tone>(200)}, 0, false, *p)))
            << "past the table: plain";
    }
}

// Lifting needs both the card's own lifts value and a hovered or pressed state. With lifts false,
// or in states 0, 3 and 4, the card stays at rest.
TEST(NoticeLooks, ACardLiftsOnlyWhenItMayAndThePointerIsOnIt) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        for (bool lifts : {false, true}) {
            for (std::uint8_t state = 0; state < 5; ++state) {
                const bool up = lifts && (state == 1 || state == 2);
                const Look look = glass::card::look({lifts}, state, false, *p);
                EXPECT_EQ(kinds(look), (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Frost, Kind::Gradient,
                                                          Kind::Inset, Kind::Inset, Kind::Ring}));
                // Both shadows grow together on a lift: the near one goes from offset 1 and blur 2
                // to 2 and 4, and the far one from 6 and 18 to 24 and 64. The raised far shadow
                // has the same numbers and colour as the toast's.
                const paint::Shadow near = layer<paint::Shadow>(look, 0), far = layer<paint::Shadow>(look, 1);
                expect_colour(near.color, up ? p->raised_shadow_near : p->panel_shadow_near, "near");
                EXPECT_EQ(near.y, up ? 2 : 1);
                EXPECT_EQ(near.blur, up ? 4 : 2);
                expect_colour(far.color, up ? p->raised_shadow_far : p->panel_shadow_far, "far");
                EXPECT_EQ(far.y, up ? 24 : 6);
                EXPECT_EQ(far.blur, up ? 64 : 18);
                EXPECT_EQ(far.spread, up ? -12 : -6);
                expect_colour(layer<paint::Frost>(look, 2).tint, up ? p->control_tint_hover : p->card_tint, "tint");
                // The brightness is that of the frosted grade whether or not the card is lifted;
                // just the tint of this layer changes.
                EXPECT_EQ(layer<paint::Frost>(look, 2).brightness, p->frost_brightness_frosted);
                // 1.00999999f is the same float as 1.01f, so the exact comparison holds. The last
                // lane moves the card up by 3.2.
                EXPECT_EQ(look.lanes, up ? dress::Lanes(1.00999999f, 1.00999999f, 0, -3.2f) : dress::REST_LANES);
            }
        }
        // The foot is given state 1 and still has a single inset, a line shifted down by 1 that
        // divides it from what is above.
        const Look foot = glass::card::look(glass::card::Foot{}, 1, false, *p);
        ASSERT_EQ(foot.layers.size(), 1u);
        expect_colour(layer<paint::Inset>(foot, 0).color, p->line, "hairline");
        EXPECT_EQ(layer<paint::Inset>(foot, 0).y, 1);
    }
}

} // namespace

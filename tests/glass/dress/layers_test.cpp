/*
 * Checks the looks of surfaces that lie over other content: sheets, the overlay's panel, scrim and
 * shut button, menu items and tooltips. Several looks are compared with the shared recipes
 * sheet_look and toast_look, so a change to a recipe reaches the parts built on it. The recipes
 * themselves are checked against the palette and the grade table. The loops run past the last
 * known state or grade, to hold the rule that unknown codes fall back to a defined row.
 */
#include "glass/disclosure/look.hpp"
#include "glass/dress/recipes.hpp"
#include "glass/menu/look.hpp"
#include "glass/overlay/look.hpp"
#include "glass/tooltip/look.hpp"
#include "look_checks.hpp"

namespace glass = velmor_client::glass;

namespace {

// The grade picks a row of GLASS_GRADES, and the last argument picks whether layer 2 is a Frost or
// a Glass. Both variants must agree on blur, saturation, brightness and tint; the optics of the
// row go to the Glass alone.
TEST(SheetLook, GradesPickTheirRowTintAndBrightnessAndGlassTakesTheOptics) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        for (std::uint8_t grade = 0; grade < 5; ++grade) {
            // Grades 3 and 4 are clamped to row 2 here as the recipe must do it, which also keeps
            // the table index below in range.
            const std::uint8_t g = grade > 2 ? 2 : grade; // a grade past the table reads as Frosted
            const theme::GlassGrade& row = theme::GLASS_GRADES[g];
            const dress::SheetLook frost = dress::sheet_look(*p, grade, false);
            const dress::SheetLook glass = dress::sheet_look(*p, grade, true);
            // These stop the test on a wrong count, because the lines below index the vectors
            // directly instead of going through layer(), which checks the index.
            ASSERT_EQ(frost.layers.size(), 6u);
            ASSERT_EQ(glass.layers.size(), 6u);
            EXPECT_EQ(frost.opacity, 1);
            const auto* f = std::get_if<paint::Frost>(&frost.layers[2]);
            const auto* gl = std::get_if<paint::Glass>(&glass.layers[2]);
            // get_if gives null when the layer holds another type, so the test has to stop here
            // before f and gl are dereferenced.
            ASSERT_TRUE(f && gl);
            EXPECT_EQ(f->amount + f->index + f->dispersion + f->shine + f->desaturation, 0)
                << "a Frost's optics stay zero";
            EXPECT_EQ(gl->amount, row.amount);
            EXPECT_EQ(gl->index, row.index);
            EXPECT_EQ(gl->desaturation, row.desaturation);
            // One pass for the Frost and one for the Glass, so that the same expectations apply to
            // both.
            for (const auto& [blur, sat, bright, tint] :
                 {std::tuple{f->blur, f->saturation, f->brightness, f->tint},
                  std::tuple{gl->blur, gl->saturation, gl->brightness, gl->tint}}) {
                EXPECT_EQ(blur, row.blur);
                EXPECT_EQ(sat, row.saturation);
                // Blur and saturation come from the grade's row, but brightness and tint come from
                // the palette, so they differ between light and dark for the same grade.
                EXPECT_EQ(bright, g == 0   ? p->frost_brightness_clear
                                  : g == 1 ? p->frost_brightness_regular
                                           : p->frost_brightness_frosted);
                expect_colour(tint,
                              g == 0   ? p->frost_tint_clear
                              : g == 1 ? p->frost_tint_regular
                                       : p->frost_tint_frosted,
                              "tint");
            }
            const paint::Shadow far = std::get<paint::Shadow>(frost.layers[1]);
            EXPECT_EQ(far.y, row.far_shadow_y);
            // The far shadow's blur is tied to its offset: an offset of 8 would need a blur of 24.
            // Changing the offset in a row therefore changes the blur too.
            EXPECT_EQ(far.blur, 3 * row.far_shadow_y);
            EXPECT_EQ(far.spread, -8);
            EXPECT_EQ(std::get<paint::Inset>(frost.layers[3]).color.a, p->sheet_sheen);
            EXPECT_EQ(std::get<paint::Inset>(frost.layers[4]).blur, 16);
        }
    }
}

// Five state codes, one of them unknown, must give the same layers as the recipes, which take no
// state at all.
TEST(LayerLooks, SheetPanelAndScrimIgnoreTheState) {
    for (std::uint8_t state = 0; state < 5; ++state) {
        // The flag alternates with the state, and the layers must still match the Frost variant of
        // grade 2, so this flag does not choose glass as the one of sheet_look does.
        const Look sheet = glass::disclosure::look({}, state, state % 2 == 0, LIGHT);
        const dress::SheetLook frosted = dress::sheet_look(LIGHT, 2, false);
        EXPECT_TRUE(dress::layers_equal(sheet.layers, frosted.layers));
        EXPECT_EQ(sheet.lanes, dress::REST_LANES);
        const Look panel = glass::overlay::look(glass::overlay::Panel{}, state, false, DARK);
        EXPECT_TRUE(dress::layers_equal(panel.layers, dress::toast_look(DARK)));
        expect_colour(panel.text, DARK.ink, "panel ink");
        const Look scrim = glass::overlay::look(glass::overlay::Scrim{}, state, false, DARK);
        ASSERT_EQ(scrim.layers.size(), 1u);
        const paint::Frost haze = layer<paint::Frost>(scrim, 0);
        EXPECT_EQ(haze.blur, 10);
        EXPECT_EQ(haze.saturation, 1.3f);
        EXPECT_EQ(haze.brightness, 1);
        expect_colour(haze.tint, DARK.haze, "haze");
    }
}

// Hovered and pressed share one fill, and disabled fades the text without touching the fill. State
// 4 is unknown and must keep full ink, so it does not count as disabled.
TEST(MenuItemLook, HoverTintAndDangerInkFadedWhenDisabled) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        for (bool danger : {false, true}) {
            const Color c = danger ? p->danger : p->ink;
            struct Case {
                std::uint8_t state;
                Color fill, text;
            };
            const Case cases[] = {
                {0, {0, 0, 0, 0}, c},
                {1, p->control_tint_hover, c},
                {2, p->control_tint_hover, c},
                {3, {0, 0, 0, 0}, alpha_of(c, dress::fade_factor(c, 0.46f, p->backdrop_luma))},
                {4, {0, 0, 0, 0}, c},
            };
            for (const Case& k : cases) {
                const Look look = glass::menu::look({danger}, k.state, true, *p);
                ASSERT_EQ(look.layers.size(), 1u);
                expect_colour(layer<paint::Fill>(look, 0).color, k.fill, "fill");
                expect_colour(look.text, k.text, "text");
            }
        }
    }
    // The table above takes its disabled alpha from fade_factor itself, so these two fixed numbers
    // are what test the function. Light ink against its backdrop needs about 0.703, well above the
    // requested 0.46.
    const float light = dress::fade_factor(LIGHT.ink, 0.46f, LIGHT.backdrop_luma);
    EXPECT_NEAR(light, 0.7034f, 1e-3f);
    // Ink as light as the backdrop: the factor is 0.46 itself.
    EXPECT_EQ(dress::fade_factor({0.9f, 0.9f, 0.9f, 1}, 0.46f, 0.9f), 0.46f);
}

// The pointer changes the fill but not the text, which keeps its 7 to 3 mix of ink and muted ink
// in each state. Disabled and the unknown code 4 use the resting fill.
TEST(ShutLook, PaleFillThatBrightensUnderThePointer) {
    for (std::uint8_t state = 0; state < 5; ++state) {
        const Look look = glass::overlay::look(glass::overlay::Shut{}, state, false, LIGHT);
        EXPECT_EQ(kinds(look), (std::vector<Kind>{Kind::Fill, Kind::Inset, Kind::Ring}));
        const bool hot = state == 1 || state == 2;
        expect_colour(layer<paint::Fill>(look, 0).color, hot ? LIGHT.control_tint_hover : LIGHT.control_tint, "fill");
        EXPECT_NEAR(look.text.r, 0.7f * LIGHT.ink.r + 0.3f * LIGHT.ink_muted.r, 1e-6f);
    }
}

// A hidden bubble keeps its five layers and is hidden through opacity and text alpha, both 0. The
// state code has no part in it.
TEST(BubbleLook, FadesAndRisesIntoPlaceWhenShown) {
    for (bool shown : {false, true}) {
        for (std::uint8_t state = 0; state < 4; ++state) {
            const Look look = glass::tooltip::look({shown}, state, false, DARK);
            EXPECT_EQ(kinds(look),
                      (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Frost, Kind::Inset, Kind::Ring}));
            EXPECT_EQ(look.opacity, shown ? 1 : 0);
            EXPECT_EQ(look.text.a, shown ? 1 : 0);
            // The last lane is a vertical offset in which negative means higher, so 4 places the
            // hidden bubble lower and going to 0 makes it rise.
            EXPECT_EQ(look.lanes, dress::Lanes(1, 1, 0, shown ? 0 : 4));
            const paint::Frost f = layer<paint::Frost>(look, 2);
            EXPECT_EQ(f.blur, 36);
            EXPECT_EQ(f.brightness, DARK.popover_brightness);
        }
    }
}

} // namespace

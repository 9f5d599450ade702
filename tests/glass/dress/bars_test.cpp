/*
 * Checks the looks of segmented controls, accordions, breadcrumbs and pagination: the well behind
 * a group, the labels, the page buttons and the raised surfaces. Most expectations are built from
 * the palette passed to look(), so they follow its colours, while geometry and a few alphas are
 * fixed numbers. Layer positions matter throughout, because single layers are picked out by index
 * after the kinds or the count have been compared.
 */
#include "glass/segmented/look.hpp"
#include "glass/accordion/look.hpp"
#include "glass/breadcrumbs/look.hpp"
#include "glass/pagination/look.hpp"
#include "look_checks.hpp"

namespace glass = velmor_client::glass;

namespace {

// Expected colour of a muted label: seven parts ink to three parts muted ink, with alpha mixed the
// same way. A channel of 0.2 in ink and 0.6 in muted ink gives 0.14 + 0.18 = 0.32.
Color soft(const dress::Palette& p) {
    return {0.7f * p.ink.r + 0.3f * p.ink_muted.r, 0.7f * p.ink.g + 0.3f * p.ink_muted.g,
            0.7f * p.ink.b + 0.3f * p.ink_muted.b, 0.7f * p.ink.a + 0.3f * p.ink_muted.a};
}

// The two groups are given different states and checked values yet must share the same layers,
// tint and ink. They differ in the distance of the three insets, 0 for the control and 1 for the
// pagination.
TEST(BarLooks, WellGroupsOfTheControlAndThePagination) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        const Look control = glass::segmented::look(glass::segmented::SegmentedControl{}, 0, false, *p);
        const Look pages = glass::pagination::look(glass::pagination::Pagination{}, 2, true, *p);
        for (const Look* l : {&control, &pages}) {
            EXPECT_EQ(kinds(*l), (std::vector<Kind>{Kind::Frost, Kind::Inset, Kind::Inset, Kind::Inset}));
            const paint::Frost f = layer<paint::Frost>(*l, 0);
            EXPECT_EQ(f.brightness, p == &LIGHT ? 1.1f : 0.66f);
            expect_colour(f.tint, p->well_fill, "well tint");
            EXPECT_EQ(layer<paint::Inset>(*l, 2).spread, 0.5f);
            expect_colour(l->text, p->ink, "ink");
        }
        for (std::size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(layer<paint::Inset>(control, i).distance, 0);
            EXPECT_EQ(layer<paint::Inset>(pages, i).distance, 1);
        }
    }
}

// Labels of segments, crumbs and page buttons: muted, full ink under the pointer or when chosen,
// faded while disabled.
TEST(BarLooks, LabelColourByStateChoiceAndFade) {
    const dress::Palette& p = LIGHT;
    struct Case {
        std::string name;
        Look look;
        Color text;
    };
    const Color ink = p.ink, muted = soft(p);
    // Scales the alpha the colour already has, with the factor worked out against the palette's
    // backdrop luma, so the result is not simply f.
    auto fade = [&](Color c, float f) { return alpha_of(c, c.a * dress::fade_factor(c, f, p.backdrop_luma)); };
    using glass::breadcrumbs::Crumb;
    using glass::pagination::Turn;
    using glass::segmented::Segment;
    // The rows that use fade() call the same dress::fade_factor as the library and would move
    // along with a change to it. The two chosen and disabled rows hold plain alphas, 0.7034 and
    // 0.5757, and so pin actual results. For a crumb, the second field marks it as current; the
    // checked argument has no say.
    const Case cases[] = {
        {"segment at rest", glass::segmented::look(Segment{}, 0, false, p), muted},
        {"segment hovered", glass::segmented::look(Segment{}, 1, false, p), ink},
        {"segment pressed", glass::segmented::look(Segment{}, 2, false, p), ink},
        {"segment disabled", glass::segmented::look(Segment{}, 3, false, p), fade(muted, 0.46f)},
        {"segment in state 4", glass::segmented::look(Segment{}, 4, false, p), muted},
        {"segment chosen", glass::segmented::look(Segment{}, 0, true, p), ink},
        {"segment chosen and disabled", glass::segmented::look(Segment{}, 3, true, p), alpha_of(ink, 0.7034f)},
        {"turn at rest", glass::pagination::look(Turn{}, 0, false, p), muted},
        {"turn hovered", glass::pagination::look(Turn{}, 1, false, p), ink},
        {"turn disabled", glass::pagination::look(Turn{}, 3, false, p), fade(muted, 0.35f)},
        {"current page disabled", glass::pagination::look(Turn{}, 3, true, p), alpha_of(ink, 0.5757f)},
        {"crumb at rest", glass::breadcrumbs::look(Crumb{0, false}, 0, false, p), muted},
        {"crumb disabled is not faded", glass::breadcrumbs::look(Crumb{0, false}, 3, false, p), muted},
        {"crumb pressed", glass::breadcrumbs::look(Crumb{0, false}, 2, false, p), ink},
        {"current crumb", glass::breadcrumbs::look(Crumb{2, true}, 0, false, p), ink},
        {"checked is not the current crumb", glass::breadcrumbs::look(Crumb{0, false}, 0, true, p), muted},
    };
    // The tolerance leaves room for the expected alphas that are rounded to four places.
    for (const Case& c : cases) expect_colour(c.look.text, c.text, c.name, 2e-4f);
}

// These parts consist of a label alone, so whatever the state or checked value, the layer list is
// empty, the opacity is 1 and the lanes are at rest.
TEST(BarLooks, SegmentsAndCrumbsHaveNoLayersAndNothingMoves) {
    for (std::uint8_t state = 0; state < 6; ++state) {
        for (bool checked : {false, true}) {
            const Look seg = glass::segmented::look(glass::segmented::Segment{}, state, checked, DARK);
            const Look crumb = glass::breadcrumbs::look(glass::breadcrumbs::Crumb{}, state, checked, DARK);
            EXPECT_TRUE(seg.layers.empty());
            EXPECT_TRUE(crumb.layers.empty());
            for (const Look* l : {&seg, &crumb}) {
                EXPECT_EQ(l->opacity, 1);
                EXPECT_EQ(l->lanes, dress::REST_LANES);
            }
        }
    }
}

TEST(BarLooks, PageButtonFadesItsFillAndRaisesTheCurrentPage) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        struct Case {
            std::uint8_t state;
            bool checked;
            std::size_t layers;
            // Alpha of layer 0, which is the hover fill on an ordinary page button but the near
            // shadow on the current page.
            float first_alpha;
        };
        const Case cases[] = {
            {0, false, 1, 0}, {1, false, 1, p->control_tint_hover.a}, {2, false, 1, p->control_tint_hover.a},
            {3, false, 1, 0}, {0, true, 5, p->panel_shadow_near.a},   {3, true, 5, p->panel_shadow_near.a}};
        for (const Case& c : cases) {
            const Look look = glass::pagination::look(glass::pagination::Turn{3}, c.state, c.checked, *p);
            // A fatal assertion, because the code below reads layers by index and must not go on
            // with a list of the wrong length.
            ASSERT_EQ(look.layers.size(), c.layers);
            if (c.checked) {
                EXPECT_EQ(kinds(look),
                          (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Fill, Kind::Inset, Kind::Ring}));
                expect_colour(layer<paint::Fill>(look, 2).color, p->solid_fill, "raised fill");
                EXPECT_EQ(layer<paint::Shadow>(look, 0).color.a, c.first_alpha);
            } else {
                const Color fill = layer<paint::Fill>(look, 0).color;
                // At rest and when disabled the fill keeps the red, green and blue of the hover
                // tint with alpha 0, so only alpha differs between a clear and a hovered button.
                expect_colour(fill, alpha_of(p->control_tint_hover, c.first_alpha),
                              "hover fill, its hue kept while clear");
            }
        }
    }
}

// Both lists have seven layers and line up from index 4 on: two insets, then the ring. Before that
// the thumb has a fill and a glint where the accordion has a frost and a gradient.
TEST(BarLooks, ThumbAndAccordionShareTheThumbLook) {
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        const Look thumb = glass::segmented::look(glass::segmented::Thumb{}, 2, true, *p);
        const Look acc = glass::accordion::look(glass::accordion::Accordion{}, 3, false, *p);
        EXPECT_EQ(kinds(thumb), (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Fill, Kind::Glint, Kind::Inset,
                                                   Kind::Inset, Kind::Ring}));
        EXPECT_EQ(kinds(acc), (std::vector<Kind>{Kind::Shadow, Kind::Shadow, Kind::Frost, Kind::Gradient, Kind::Inset,
                                                 Kind::Inset, Kind::Ring}));
        EXPECT_EQ(layer<paint::Glint>(thumb, 3).color.a, 0) << "the thumb's glint is transparent";
        expect_colour(layer<paint::Fill>(thumb, 2).color, p->solid_fill, "thumb fill");
        const paint::Frost f = layer<paint::Frost>(acc, 2);
        EXPECT_EQ(f.blur, 24);
        EXPECT_EQ(f.brightness, p == &LIGHT ? 1.08f : 0.56f);
        expect_colour(f.tint, p->card_tint, "accordion tint");
        const paint::Inset sheen = layer<paint::Inset>(acc, 4);
        // The two offsets together have length 10, since 3.420204² + 9.396926² is 100. They are
        // compared exactly, so even a rounding difference in how they are computed fails here.
        EXPECT_EQ(sheen.x, 3.420204f);
        EXPECT_EQ(sheen.y, 9.396926f);
        EXPECT_EQ(sheen.color.a, p->sheen);
        const paint::Ring rim = layer<paint::Ring>(thumb, 6);
        EXPECT_EQ(rim.centre, 340);
        EXPECT_EQ(rim.spread, 110);
        EXPECT_EQ(rim.counter, p->rim_counter);
    }
}

} // namespace

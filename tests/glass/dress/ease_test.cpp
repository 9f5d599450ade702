/*
 * Checks the easing arithmetic on plain Surface and Look values, without a World. A step moves a
 * Surface a share of the way to its Look: it takes the target whole when the layer lists differ in
 * length, replaces a layer whose kind differs, and otherwise eases the layer's fields. The
 * function eased gives the result of such a step and surface_differs tells whether it would change
 * anything; together they show when motion has ended.
 */
#include "glass/dress/ease.hpp"
#include "glass/dress/timing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace dress = velmor_client::glass::dress;
namespace paint = velmor_client::glass::paint;
using dress::Color;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

dress::Look look_of(dress::LookLayers layers, float opacity = 1) {
    dress::Look l;
    l.layers = layers;
    l.opacity = opacity;
    return l;
}

paint::Surface surface_of(std::initializer_list<paint::Layer> layers, float opacity = 1) { return {layers, opacity}; }

const float K = dress::ease_factor(0.05f); // one clamped frame: 63.2 % of the way

TEST(DressEase, ALongerOrShorterListIsTakenWholeAtOnce) {
    // A radio dot being checked: four well layers become three accent layers in one frame.
    paint::Surface s = surface_of({paint::Fill{{0, 0, 0, 0.1f}}, paint::Inset{}, paint::Inset{}, paint::Inset{}}, 1);
    const dress::Look target = look_of({paint::Shadow{{1, 0, 0, 0.5f}, 0, 2, 8, -2}, paint::Fill{{1, 1, 1, 1}},
                                        paint::Inset{{0, 0, 0, 1}, 0, 0, 0, 5.76f, 0}},
                                       0.42f);
    dress::ease_layers(s, target, K);
    EXPECT_TRUE(dress::layers_equal(s.layers, target.layers));
    // Opacity goes along with the replaced list. Eased by itself it would stand at 1 - 0.632 *
    // 0.58 = 0.633 after this step.
    EXPECT_EQ(s.opacity, 0.42f);
    // And a new part (empty Surface) shows its look at once.
    paint::Surface fresh;
    dress::ease_layers(fresh, target, K);
    EXPECT_TRUE(dress::layers_equal(fresh.layers, target.layers));
}

TEST(DressEase, ALayerOfAnotherKindIsReplacedAloneAndTheRestEase) {
    // The lists are equally long, so layers are matched by position: the first changes kind and is
    // taken, the second fades from 1 to 0.368, and opacity rises from 0 to 0.632.
    paint::Surface s = surface_of({paint::Fill{{0, 0, 0, 0}}, paint::Fill{{0, 0, 0, 1}}}, 0);
    const paint::Shadow shadow{{1, 1, 1, 1}, 0, 4, 14, 0};
    dress::ease_layers(s, look_of({shadow, paint::Fill{{0, 0, 0, 0}}}, 1), K);
    EXPECT_EQ(std::get<paint::Shadow>(s.layers[0]), shadow);
    EXPECT_NEAR(std::get<paint::Fill>(s.layers[1]).color.a, 1 - K, 1e-6f);
    EXPECT_NEAR(s.opacity, K, 1e-6f);
}

TEST(DressEase, FrostAndGlassAreOneKindTheTargetGivingTagAndOptics) {
    paint::Frost frost;
    frost.blur = 10;
    frost.tint = {1, 1, 1, 0.5f};
    paint::Glass glass;
    glass.amount = 0.44f;
    glass.index = 1.4f;
    glass.shine = 0.36f;
    glass.blur = 30;
    glass.tint = {1, 1, 1, 0.5f};
    paint::Surface s = surface_of({frost});
    // The step turns the Frost into a Glass at once, with amount and index taken from the target,
    // but keeps the blur continuous: 10 + 0.632 * 20 = 22.6. Replacing the layer would make the
    // blur jump to 30.
    dress::ease_layers(s, look_of({glass}), K);
    const auto* g = std::get_if<paint::Glass>(&s.layers[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->amount, 0.44f);
    EXPECT_EQ(g->index, 1.4f);
    EXPECT_NEAR(g->blur, 10 + K * 20, 1e-4f);
}

// For every kind: which fields move a share of the way and which are taken from the target.
TEST(DressEase, EachKindEasesItsOwnFields) {
    const Color c0{0, 0, 0, 1}, c1{1, 1, 1, 1};
    // For 0 to 10 this gives 6.32. In the checks below std::get throws if the eased layer has
    // another kind, so the kind is tested along with the numbers.
    auto moved = [](float from, float to) { return from + K * (to - from); };

    const paint::Inset inset = std::get<paint::Inset>(
        dress::ease_layer(paint::Inset{c0, 0, 0, 0, 0, 0}, paint::Inset{c1, 10, 10, 10, 10, 1}, K));
    EXPECT_NEAR(inset.x, moved(0, 10), 1e-5f);
    EXPECT_NEAR(inset.spread, moved(0, 10), 1e-5f);
    EXPECT_EQ(inset.distance, 1) << "distance is taken";
    EXPECT_NEAR(inset.color.r, moved(0, 1), 1e-5f);

    const paint::Ring ring = std::get<paint::Ring>(
        dress::ease_layer(paint::Ring{c0, 0, 0, 0, 0, 0}, paint::Ring{c1, 340, 110, 1, 1, 0.75f}, K));
    EXPECT_EQ(ring.centre, 340);
    EXPECT_EQ(ring.spread, 110);
    EXPECT_EQ(ring.width, 1);
    EXPECT_NEAR(ring.spec, moved(0, 1), 1e-5f);
    EXPECT_NEAR(ring.counter, moved(0, 0.75f), 1e-5f);

    const paint::Gradient grad = std::get<paint::Gradient>(
        dress::ease_layer(paint::Gradient{c0, c0, 0, 1}, paint::Gradient{c1, c1, 160, 0.42f}, K));
    EXPECT_EQ(grad.angle, 160);
    EXPECT_EQ(grad.extent, 0.42f);
    EXPECT_NEAR(grad.to.g, moved(0, 1), 1e-5f);

    const paint::Glint glint = std::get<paint::Glint>(
        dress::ease_layer(paint::Glint{0, 0, 0, 0, 0, 0.2f, c0}, paint::Glint{1, 0.6f, 6.4f, 0.5f, 1, 1, c1}, K));
    EXPECT_EQ(glint.sized, 1u);
    EXPECT_EQ(glint.radius_y, 6.4f);
    EXPECT_EQ(glint.falloff, 1);
    EXPECT_NEAR(glint.centre_x, moved(0, 0.5f), 1e-5f);
    EXPECT_NEAR(glint.centre_y, moved(0, 1), 1e-5f);

    // Arc and Dashes are compared whole: the result equals the target down to the colour, so
    // nothing in these two kinds eases.
    const paint::Arc arc{c1, 90, 45, 3};
    EXPECT_EQ(std::get<paint::Arc>(dress::ease_layer(paint::Arc{c0, 0, 0, 1}, arc, K)), arc);
    const paint::Dashes dashes{c1, 1, 3, 2};
    EXPECT_EQ(std::get<paint::Dashes>(dress::ease_layer(paint::Dashes{c0, 2, 6, 4}, dashes, K)), dashes);
}

TEST(DressEase, AFrameOfTwoTenthsMovesSixtyThreePercent) {
    paint::Surface s = surface_of({paint::Shadow{{0, 0, 0, 0}, 0, 0, 0, 0}}, 0);
    // The call to frame_dt cuts 0.2 s to 0.05 s before ease_factor sees it, so a long stall does
    // not throw the surface onto its target. The shadow's y goes from 0 to 63.2 out of 100.
    dress::ease_layers(s, look_of({paint::Shadow{{0, 0, 0, 1}, 0, 100, 0, 0}}, 1),
                       dress::ease_factor(dress::frame_dt(0.2f)));
    EXPECT_NEAR(s.opacity, 0.632f, 0.001f);
    EXPECT_NEAR(std::get<paint::Shadow>(s.layers[0]).y, 63.2f, 0.1f);
    EXPECT_NEAR(std::get<paint::Shadow>(s.layers[0]).color.a, 0.632f, 0.001f);
}

// Colour times alpha is mixed, then divided by the mixed alpha: in the fade in, red is K * 1 / K =
// 1. A plain mix would give red 0.632, a darker tone during the fade.
TEST(DressEase, ColoursMixPremultipliedSoAFadeInTakesTheTargetHue) {
    struct Case {
        std::string name;
        Color from, to, after_one_frame;
    };
    // In the clamped row the 2 becomes 1 and the -1 becomes 0, which already equals the target;
    // unclamped, red would be 1.368. In the last row a single NaN makes the whole colour jump,
    // alpha included, which would otherwise stand at 0.684.
    const Case cases[] = {
        {"fade in from invisible black keeps the red", {0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, K}},
        {"fade out keeps its own hue", {0, 0, 1, 1}, {1, 0, 0, 0}, {0, 0, 1, 1 - K}},
        {"opaque to opaque is a plain mix", {0, 0, 0, 1}, {1, 1, 1, 1}, {K, K, K, 1}},
        {"a channel out of range is clamped first", {2, -1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"a channel that is not finite takes the target",
         {NaN, 0, 0, 1},
         {0.2f, 0.3f, 0.4f, 0.5f},
         {0.2f, 0.3f, 0.4f, 0.5f}},
    };
    for (const Case& c : cases) {
        const Color got = dress::ease_colour(c.from, c.to, K);
        EXPECT_NEAR(got.r, c.after_one_frame.r, 1e-5f) << c.name;
        EXPECT_NEAR(got.g, c.after_one_frame.g, 1e-5f) << c.name;
        EXPECT_NEAR(got.b, c.after_one_frame.b, 1e-5f) << c.name;
        EXPECT_NEAR(got.a, c.after_one_frame.a, 1e-5f) << c.name;
    }
}

// Eased long enough, a Surface equals its look exactly, and from then on nothing changes.
TEST(DressEase, EasingSettlesExactlyOnTheLook) {
    // The kinds and their order match the target below, so no layer is replaced and reaching the
    // look is down to easing alone.
    const dress::LookLayers start{paint::Frost{0, 0, 0, 0, 0, 3, 1.9f, 1.25f, {1, 1, 1, 0.45f}},
                                  paint::Shadow{{0.1f, 0.1f, 0.2f, 0.07f}, 0, 1, 2, 0}, paint::Fill{{1, 1, 1, 0.82f}},
                                  paint::Ring{{0, 0, 0, 0.1f}, 340, 110, 1, 1, 0.75f},
                                  paint::Glint{0, 0, 0, 0.5f, 0, 0.62f, {1, 1, 1, 0.476f}}};
    const dress::Look target = look_of({paint::Frost{0, 0, 0, 0, 0, 30, 1.7f, 0.56f, {0.06f, 0.07f, 0.09f, 0.55f}},
                                        paint::Shadow{{0, 0, 0, 0.58f}, 0, 24, 64, -12}, paint::Fill{{1, 0, 0, 0}},
                                        paint::Ring{{1, 1, 1, 0.14f}, 340, 110, 1, 0.85f, 0.3f},
                                        paint::Glint{0, 0, 0, 0.5f, 0, 0.62f, {1, 1, 1, 0}}},
                                       0.42f);
    for (float dt : {1.0f / 144.0f, 1.0f / 60.0f, 0.05f}) {
        paint::Surface s{{start.begin(), start.end()}, 1};
        int frames = 0;
        // Ends when a further step would change nothing, not when the target is near. Easing that
        // stalled short of the look would leave the loop too, and then fail the exact checks
        // below.
        while (dress::surface_differs(s, dress::eased(s, target, dress::ease_factor(dt))) && frames < 10000) {
            dress::ease_layers(s, target, dress::ease_factor(dt));
            ++frames;
        }
        EXPECT_TRUE(dress::layers_equal(s.layers, target.layers)) << dt;
        EXPECT_EQ(s.opacity, target.opacity) << dt;
        // At most 144, 60 or 20 frames for the three step lengths.
        EXPECT_LE(static_cast<float>(frames) * dt, 1.0f) << "settles within a second at " << dt;
    }
}

TEST(DressEase, EqualityReadsOnlyTheFieldsOfTheKind) {
    paint::Frost a, b;
    a.amount = 0.5f; // optics of a Frost are not read
    EXPECT_TRUE(dress::layers_equal(dress::LookLayers{a}, dress::LookLayers{b}));
    paint::Glass ga, gb;
    ga.amount = 0.5f;
    EXPECT_FALSE(dress::layers_equal(dress::LookLayers{ga}, dress::LookLayers{gb}));
    // Easing treats the two as one kind but equality does not, so a switch between them still
    // counts as a change.
    EXPECT_FALSE(dress::layers_equal(dress::LookLayers{paint::Frost{}}, dress::LookLayers{paint::Glass{}}))
        << "Frost and Glass are different tags here";
    // An unsized glint's radii are not read; a sized one's are.
    EXPECT_TRUE(dress::layers_equal(dress::LookLayers{paint::Glint{0, 1, 2, 0.5f, 0, 1, {}}},
                                    dress::LookLayers{paint::Glint{0, 3, 4, 0.5f, 0, 1, {}}}));
    EXPECT_FALSE(dress::layers_equal(dress::LookLayers{paint::Glint{1, 1, 2, 0.5f, 0, 1, {}}},
                                     dress::LookLayers{paint::Glint{1, 3, 4, 0.5f, 0, 1, {}}}));
    // Not a number never equals, not even itself.
    const paint::Shadow nan_shadow{{0, 0, 0, 1}, NaN, 0, 0, 0};
    // A surface with a NaN in a field that is read therefore cannot pass for settled.
    EXPECT_FALSE(dress::layers_equal(dress::LookLayers{nan_shadow}, dress::LookLayers{nan_shadow}));
    EXPECT_FALSE(
        dress::layers_equal(dress::LookLayers{paint::Fill{}}, dress::LookLayers{paint::Fill{}, paint::Fill{}}));
}

TEST(DressEase, ANonFiniteSurfaceGoesToItsLookAtOnce) {
    // Lengths and kinds match the target here, so neither rule for a replacement applies. A NaN
    // mixed with a number stays NaN, so without a direct jump the surface would not arrive.
    paint::Surface s = surface_of({paint::Shadow{{0, 0, 0, 1}, NaN, 1, 2, 0}, paint::Fill{{NaN, 0, 0, 1}}}, NaN);
    const dress::Look target = look_of({paint::Shadow{{0, 0, 0, 1}, 0, 1, 2, 0}, paint::Fill{{1, 1, 1, 1}}}, 1);
    dress::ease_layers(s, target, K);
    EXPECT_TRUE(dress::layers_equal(s.layers, target.layers));
    EXPECT_EQ(s.opacity, 1);
}

} // namespace

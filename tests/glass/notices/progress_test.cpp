/*
 * Builds progress bars and level meters from a label and a level, runs show_progress, and reads
 * back the widths and texts it wrote. The level sits on the root entity; the clipping box, the
 * glossy bar and the reading are found below it by their marker components. The reading's flag
 * picks a percentage for the bar or the plain number for the meter. Widths and readings are
 * refreshed only after the level changes, while text colours are fixed when the tree is built.
 */
#include "glass/progress/progress.hpp"
#include "rig.hpp"
#include "theme/palette.hpp"

#include <cmath>
#include <limits>

namespace glass = velmor_client::glass;
namespace progress = glass::progress;
namespace theme = velmor_client::theme;
using namespace notices_test;

namespace {

// The expected colours are written to four decimals, so they can be off by 0.00005; the tolerance
// of 0.0001 covers that.
void expect_near(theme::Color got, theme::Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}

struct Progress : Rig {
    // The groove's clipping box and bar, and the reading text, wherever they are under the root.
    Entity find(Entity root, bool (*match)(World&, Entity)) {
        // Returns the first match below the root, or an empty entity when there is none. The
        // callers' lambdas capture nothing, which lets them convert to the plain function pointer.
        for (Entity d : w.descendants(root))
            if (match(w, d)) return d;
        return {};
    }
    Entity filled(Entity root) {
        return find(root, [](World& w, Entity e) { return w.has<progress::Filled>(e); });
    }
    Entity bar(Entity root) {
        return find(root, [](World& w, Entity e) { return w.has<progress::Bar>(e); });
    }
    Entity reading(Entity root) {
        return find(root, [](World& w, Entity e) { return w.has<progress::Reading>(e); });
    }
    // The palette switch is global. Resetting it here keeps a test that stops early on a failed
    // ASSERT from leaving the dark palette to the next one.
    void TearDown() override { theme::DARK = 0; }
};

TEST_F(Progress, WidthsAndReadingsFollowTheLevel) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    // Percentages round to whole numbers with halves going up, so 1 of 8 is 12.5 and reads 13%;
    // the meter keeps the decimals. A positive value with a zero, negative or NaN maximum counts
    // as full. Zero, negative and NaN values count as empty.
    const struct {
        float value, maximum;
        // Never below 0.01, even for an empty level, because the inner bar's width is found by
        // dividing by it.
        float fill;        // percent of the groove
        const char* bar;   // percentage reading
        const char* meter; // number reading
    } cases[] = {
        {64, 100, 64, "64%", "64"},     {42.5f, 100, 42.5f, "43%", "42.5"}, {64.4f, 100, 64.4f, "64%", "64.4"},
        {1, 8, 12.5f, "13%", "1"},      {3, 8, 37.5f, "38%", "3"},          {150, 100, 100, "100%", "150"},
        {-5, 100, 0.01f, "0%", "-5"},   {5, 0, 100, "100%", "5"},           {0, 0, 0.01f, "0%", "0"},
        {5, -10, 100, "100%", "5"},     {5, nan, 100, "100%", "5"},         {nan, 100, 0.01f, "0%", "0"},
        {inf, 100, 100, "100%", "inf"}, {0.00004f, 1, 0.01f, "0%", "0"},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.value) + " of " + std::to_string(c.maximum);
        const Entity b = spawn(progress::progress_bar("Uploading", {c.value, c.maximum}));
        const Entity m = spawn(progress::level_meter("Storage", {c.value, c.maximum}));
        EXPECT_EQ(text(reading(b)), "") << what; // until the system runs
        run(progress::show_progress);
        for (Entity root : {b, m}) {
            const ui::Val fill = style(filled(root)).width, over = style(bar(root)).width;
            EXPECT_EQ(fill.unit, ui::Val::Unit::Percent) << what;
            EXPECT_NEAR(fill.value, c.fill, 1e-3f * c.fill) << what;
            // The inner bar's width is a percentage of the clipping box, so it must undo the fill:
            // at 64% it is 10000 / 64 = 156.25%, and 0.64 × 1.5625 is the whole groove again. At
            // the 0.01 floor it is 1,000,000%, large but finite.
            EXPECT_NEAR(over.value, 100 * 100 / c.fill, 1e-3f * 100 * 100 / c.fill) << what;
            EXPECT_TRUE(std::isfinite(over.value)) << what;
        }
        EXPECT_EQ(text(reading(b)), c.bar) << what;
        // For an infinite value only the widths and the percentage are compared.
        if (std::string(c.meter) != "inf") {
            EXPECT_EQ(text(reading(m)), c.meter) << what;
        }
    }
}

TEST_F(Progress, TheBarSpansTheWholeGrooveAndTheFillCutsIt) {
    const Entity b = spawn(progress::progress_bar("Uploading", {64, 100}));
    run(progress::show_progress);
    // The percentages must be written before layout turns them into pixels.
    layout();
    const ui::Node* groove = ui::node_of(w, w.parent(filled(b)));
    const ui::Node* fill = ui::node_of(w, filled(b));
    const ui::Node* glossy = ui::node_of(w, bar(b));
    EXPECT_NEAR(groove->computed.size.x, 256, 0.6f);
    EXPECT_NEAR(groove->computed.size.y, 8, 0.6f);
    // The box is 0.64 × 256 = 163.84 px wide and the bar inside it is 156.25% of that, so 256 px.
    // The fill therefore cuts the gloss and does not squeeze it.
    EXPECT_NEAR(fill->computed.size.x, 0.64f * 256, 1);
    EXPECT_NEAR(glossy->computed.size.x, 256, 1);
    EXPECT_NEAR(glossy->computed.position.x, groove->computed.position.x, 0.6f);
}

TEST_F(Progress, OnlyAChangedLevelRefreshesAndOnlyItsOwnTexts) {
    const Entity b = spawn(progress::progress_bar("Uploading", {10, 100}));
    // A reading that is not under a Level is never written.
    const Entity stray =
        spawn(Scene().insert(ui::UiNode{}).insert(ui::TextBlock{.text = "stray"}).insert(progress::Reading{false}));
    run(progress::show_progress);
    EXPECT_EQ(text(reading(b)), "10%");
    EXPECT_EQ(text(stray), "stray");
    // No change, no write.
    w.get_mut<ui::TextBlock>(reading(b))->text = "kept";
    // The text set by hand is a marker: a needless refresh would bring "10%" back.
    run(progress::show_progress);
    EXPECT_EQ(text(reading(b)), "kept");
    w.get_mut<progress::Level>(b)->value = 20;
    run(progress::show_progress);
    EXPECT_EQ(text(reading(b)), "20%");
    // Replacing the whole component has to count as a change just as editing it in place does; 3
    // of 4 gives 75%.
    w.insert(b, progress::Level{3, 4});
    run(progress::show_progress);
    EXPECT_EQ(text(reading(b)), "75%");
}

TEST_F(Progress, TheTreesAreTheBarsAndTheMetersAndTextsKeepTheirBuildColours) {
    const Entity b = spawn(progress::progress_bar("Uploading", {64, 100}));
    EXPECT_EQ(style(b).max_width, ui::Val::px(256));
    EXPECT_EQ(style(b).flex_direction, ui::FlexDirection::Column);
    EXPECT_EQ(style(b).row_gap, ui::Val::px(7.68f));
    ASSERT_EQ(w.children(b).size(), 2u);
    const Entity head = child(b, 0), groove = child(b, 1);
    EXPECT_EQ(style(head).justify_content, ui::Justify::SpaceBetween);
    EXPECT_EQ(text(child(head, 0)), "Uploading");
    // False asks for the percentage; the meter's reading below carries true and shows the number.
    EXPECT_FALSE(w.get<progress::Reading>(child(head, 1))->value);
    EXPECT_TRUE(w.has<progress::Groove>(groove));
    EXPECT_EQ(style(groove).height, ui::Val::px(8));
    EXPECT_EQ(style(child(groove, 0)).overflow, ui::Overflow::clip());
    EXPECT_EQ(style(child(child(groove, 0), 0)).position, ui::Position::Absolute);

    // Dark only while the meter is built, so the two trees hold colours from different palettes.
    theme::DARK = 1;
    const Entity m = spawn(progress::level_meter("Storage", {42, 100}));
    theme::DARK = 0;
    EXPECT_EQ(style(m).max_width, ui::Val::px(272));
    EXPECT_EQ(style(m).align_items, ui::Align::Center);
    EXPECT_EQ(style(m).column_gap, ui::Val::px(10.4f));
    ASSERT_EQ(w.children(m).size(), 3u);
    EXPECT_EQ(style(child(m, 1)).min_width, ui::Val::px(80));
    // The meter's groove sits in a wrapper with a minimum width, one level deeper than in the bar.
    EXPECT_TRUE(w.has<progress::Groove>(child(child(m, 1), 0)));
    EXPECT_TRUE(w.get<progress::Reading>(child(m, 2))->value);
    const ui::TextBlock& name = *w.get<ui::TextBlock>(child(m, 0));
    expect_near(name.color, {0.9016f, 0.9035f, 0.8839f, 1});
    EXPECT_EQ(w.get<ui::TextBlock>(child(m, 2))->color, theme::DARK_PALETTE.ink);
    EXPECT_EQ(name.font.size, 11.52f);
    EXPECT_EQ(name.font.weight, 400);
    EXPECT_EQ(name.font.line_height.resolve(name.font.size), 16);
    EXPECT_EQ(*w.get<ui::Pickable>(child(m, 0)), ui::Pickable::ignore());
    // The palette changes; the texts keep the colours they were built with.
    run(progress::show_progress);
    // The light palette is active again and the system has just run, yet the meter keeps its dark
    // ink.
    EXPECT_EQ(w.get<ui::TextBlock>(child(m, 2))->color, theme::DARK_PALETTE.ink);
    expect_near(w.get<ui::TextBlock>(child(child(b, 0), 0))->color, {0.1349f, 0.1475f, 0.1482f, 1});
}

} // namespace

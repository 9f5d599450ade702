/*
 * Checks badges and cards in two stages: what they have once spawned, and what they look like once
 * dressed. Label colours, painted layers and the card's movement are read after the dress systems
 * have run, which the tests do by hand. The card test also moves time on between those runs, since
 * a spring needs time to travel.
 */
#include "glass/badge/badge.hpp"
#include "glass/card/look.hpp"
#include "glass/dress/parts.hpp"
#include "rig.hpp"

namespace glass = velmor_client::glass;
namespace badge = glass::badge;
namespace card = glass::card;
namespace dress = glass::dress;
using glass::alert::Tone;
using namespace notices_test;

namespace {

struct Marks : Rig {
    // Runs the dress system of each component once. It has to come after a change of state and
    // before the check, or the check reads the look of the call before.
    void dress_all() {
        run(dress::dress_system_of<badge::Badge>().run);
        run(dress::dress_system_of<card::Card>().run);
    }
};

TEST_F(Marks, ABadgeIsAPillWhoseLabelTakesItsTone) {
    // The expected colours are taken from the light palette by name, so the theme may change a
    // colour without breaking the test as long as each tone still picks the same entry.
    const dress::Palette& p = dress::Palette(velmor_client::theme::LIGHT_PALETTE);
    const struct {
        Tone tone;
        dress::Color label;
    } cases[] = {{Tone::Plain, p.ink},
                 {Tone::Accent, p.accent},
                 {Tone::Success, p.success},
                 {Tone::Warning, p.warning},
                 {Tone::Danger, p.danger}};
    for (const auto& c : cases) {
        const Entity b = spawn(badge::badge("12", c.tone));
        EXPECT_EQ(w.get<badge::Badge>(b)->tone, c.tone);
        EXPECT_EQ(style(b).min_height, ui::Val::px(24));
        EXPECT_EQ(style(b).padding, (ui::Edges{ui::Val::px(9.6f), ui::Val::px(9.6f), ui::Val::px(4), ui::Val::px(4)}));
        EXPECT_EQ(style(b).border_radius, ui::Corners::all(ui::Val::px(999)));
        ASSERT_EQ(w.children(b).size(), 1u);
        const ui::TextBlock& label = *w.get<ui::TextBlock>(child(b, 0));
        EXPECT_EQ(label.text, "12");
        EXPECT_EQ(label.font.weight, 600);
        EXPECT_EQ(label.font.size, 11.56f);
        // A line of 16 px with 4 px of padding above and below comes to exactly the minimum height
        // of 24.
        EXPECT_EQ(label.font.line_height.resolve(label.font.size), 16);
        dress_all();
        EXPECT_EQ(w.get<ui::TextBlock>(child(b, 0))->color, c.label) << static_cast<int>(c.tone);
        EXPECT_FALSE(w.get<glass::paint::Surface>(b)->layers.empty());
    }
}

TEST_F(Marks, ALongLabelWidensTheBadgeWhichNeverFallsBelowItsHeight) {
    // The labels need measured widths before the layout, as nothing else here would make one badge
    // wider than the other.
    measure_text();
    const Entity short_one = spawn(badge::badge("3", Tone::Accent));
    const Entity long_one = spawn(badge::badge("Waiting for review", Tone::Accent));
    layout();
    const ui::Node* s = ui::node_of(w, short_one);
    const ui::Node* l = ui::node_of(w, long_one);
    // The margin is loose on purpose: 18 characters against one clear 60 px without depending on
    // exact glyph widths.
    EXPECT_GT(l->computed.size.x, s->computed.size.x + 60);
    EXPECT_GE(s->computed.size.y, 24 - 0.01f);
    EXPECT_GE(l->computed.size.y, 24 - 0.01f);
    // Equal heights show that the long label stayed on one line.
    EXPECT_NEAR(s->computed.size.y, l->computed.size.y, 0.01f);
}

TEST_F(Marks, OnlyALiftingCardRisesUnderThePointer) {
    ui::Style box;
    box.width = ui::Val::px(200);
    box.height = ui::Val::px(120);
    // A bare card gets its glass parts on insertion.
    dress::require_part_components(w);
    // Both cards can be hovered and have the same box, so the flag in Card is the only difference
    // between them.
    const Entity lifting = w.spawn(ui::UiNode{}, box, card::Card{true}, ui::Button{}, ui::HoverFlag{});
    const Entity still = w.spawn(ui::UiNode{}, box, card::Card{false}, ui::Button{}, ui::HoverFlag{});
    w.set_parent(lifting, page);
    w.set_parent(still, page);
    ASSERT_TRUE(w.has<glass::paint::Surface>(still) && w.has<dress::Spring>(still) && w.has<ui::NodeTransform>(still));
    for (const Entity c : {lifting, still}) {
        hover(c);
        // Sixty steps make one second, enough for the spring to come to rest. The look is applied
        // after each step, so the spring is followed all the way and not in one jump.
        for (int i = 0; i < 60; ++i) {
            tick(1.0 / 60);
            dress_all();
        }
        const ui::NodeTransform& t = *w.get<ui::NodeTransform>(c);
        if (c == lifting) {
            // Negative is upwards. The small tolerance is for the tail of the spring; the card
            // that does not lift is compared exactly, as it must not move at all.
            EXPECT_NEAR(t.translate_y.value, -3.2f, 0.05f);
            EXPECT_GT(t.scale.x, 1.005f);
        } else {
            EXPECT_EQ(t.translate_y, ui::Val::px(0));
            EXPECT_EQ(t.scale, glm::vec2(1));
        }
    }
}

} // namespace

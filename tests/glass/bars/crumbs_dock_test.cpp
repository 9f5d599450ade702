// Breadcrumbs (the trail rebuilt from its labels, the chosen crumb reported) and the dock (its
// buttons lifted).
#include "bars_world.hpp"

#include "theme/dark.hpp"
#include "theme/palette.hpp"

namespace bars_test {
namespace {

namespace bc = glass::breadcrumbs;

// Spawns a trail, records the indexes it reports and reaches its parts by position. The buttons
// don't exist until the rebuild system has run, so the accessors are valid only after the frame at
// the end of build.
struct Crumbs : BarsWorld {
    Entity trail;
    std::vector<std::uint64_t> chosen;

    void build(std::vector<std::string> labels) {
        trail = spawn(bc::breadcrumbs_scene(std::move(labels), root()));
        // The observer is bound to this trail, and it captures the fixture so that the reports
        // pile up in chosen, in the order of the presses.
        w.observe<bc::CrumbChosen>(trail,
                                   [this](World&, engine::On<bc::CrumbChosen>& on) { chosen.push_back(on->index); });
        frame();
    }
    // Each label's holder: its separator then its crumb button.
    Entity separator(std::size_t i) { return kids(kids(trail).at(i)).at(0); }
    // The crumb is at position 1 for the first label too, because its holder has a separator as
    // well, only a hidden one.
    Entity crumb(std::size_t i) { return kids(kids(trail).at(i)).at(1); }
    // DARK is shared by the whole process. It is put back to 0 here so that a test that switched
    // it, even one that failed, does not leave the dark palette to the tests after it.
    void TearDown() override { velmor_client::theme::DARK.store(0); }
};

// The last label is the current place. With three labels, index 2 is marked current and index 0
// has its separator taken out of the layout, which leaves two visible slashes.
TEST_F(Crumbs, ATrailOfThreeLabels) {
    build({"Home", "Projects", "Velmor"});
    ASSERT_EQ(kids(trail).size(), 3u);
    const char* labels[] = {"Home", "Projects", "Velmor"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bc::Crumb& c = *w.get<bc::Crumb>(crumb(i));
        EXPECT_EQ(c.index, i);
        EXPECT_EQ(c.current, i == 2);
        EXPECT_EQ(text_in(crumb(i)), labels[i]);
        EXPECT_TRUE(w.has<ui::Button>(crumb(i)));
        EXPECT_FALSE(w.has<ui::TabIndex>(crumb(i))) << "crumbs are skipped by Tab";
        const ui::TextBlock& label = *w.get<ui::TextBlock>(kids(crumb(i))[0]);
        EXPECT_EQ(label.font.weight, 400);
        EXPECT_EQ(label.font.size, 11.52f);
        EXPECT_EQ(label.font.line_height, engine::text::LineHeight::px(16));
        const ui::TextBlock& slash = *w.get<ui::TextBlock>(separator(i));
        EXPECT_EQ(slash.text, "/");
        // Display::None takes away the space as well as the drawing, so the 8 px margins of the
        // hidden slash don't push the first label to the right.
        EXPECT_EQ(w.get<ui::Style>(separator(i))->display, i == 0 ? ui::Display::None : ui::Display::Flex);
        EXPECT_EQ(w.get<ui::Style>(separator(i))->margin,
                  (ui::Edges{ui::Val::px(8), ui::Val::px(8), ui::Val::px(0), ui::Val::px(0)}));
    }
    EXPECT_EQ(w.get<ui::TextBlock>(kids(crumb(2))[0])->color, velmor_client::theme::LIGHT_PALETTE.ink);
}

TEST_F(Crumbs, TheSeparatorTakesThePaletteOfItsRebuild) {
    struct Case {
        bool dark;
        ui::Color want;
    };
    for (const Case& c : {Case{false, {0.134902f, 0.147451f, 0.148235f, 0.757959f}},
                          Case{true, {0.901569f, 0.903529f, 0.883922f, 0.329332f}}}) {
        // The palette has to be switched before build, because the colour is read when the trail
        // is rebuilt. The second round spawns another trail, and separator then looks into that
        // one.
        velmor_client::theme::DARK.store(c.dark ? 1 : 0);
        build({"Home", "Here"});
        const ui::Color got = w.get<ui::TextBlock>(separator(1))->color;
        EXPECT_NEAR(got.r, c.want.r, 1e-4f);
        EXPECT_NEAR(got.g, c.want.g, 1e-4f);
        EXPECT_NEAR(got.b, c.want.b, 1e-4f);
        EXPECT_NEAR(got.a, c.want.a, 1e-4f);
    }
}

// Index 1 is reported and then index 0, while the current crumb adds nothing. Since the trail
// keeps its three labels after a press, the owner must set new ones if it wants to go back.
TEST_F(Crumbs, PressingACrumbBeforeTheLastReportsItsIndex) {
    build({"Home", "Projects", "Velmor"});
    click(crumb(2));
    EXPECT_TRUE(chosen.empty()) << "the current crumb reports nothing";
    click(crumb(1));
    EXPECT_EQ(chosen, std::vector<std::uint64_t>{1});
    click(crumb(0));
    EXPECT_EQ(chosen, (std::vector<std::uint64_t>{1, 0}));
    EXPECT_EQ(kids(trail).size(), 3u) << "the kit leaves the trail to its owner";
}

TEST_F(Crumbs, ChangingTheLabelsRebuildsTheTrail) {
    build({"Home", "Projects", "Velmor"});
    // Replacing the component is all an owner has to do: the next frame builds the holders again.
    // A lone label is both the first and the last, so it is current and has no visible slash. With
    // no labels, no holders remain.
    w.set(trail, bc::Breadcrumbs{{"Home"}});
    frame();
    ASSERT_EQ(kids(trail).size(), 1u);
    EXPECT_TRUE(w.get<bc::Crumb>(crumb(0))->current);
    EXPECT_EQ(w.get<ui::Style>(separator(0))->display, ui::Display::None);
    w.set(trail, bc::Breadcrumbs{});
    frame();
    EXPECT_TRUE(kids(trail).empty());
}

using Dock = BarsWorld;

// The dock writes the lift into the Button component a child already has. Its variant survives,
// and a child without that component is not given one.
TEST_F(Dock, ButtonsThatJoinAreLiftedAndKeepTheLiftWhenTheyLeave) {
    namespace button = glass::button;
    const Entity dock = w.spawn(ui::UiNode{}, glass::dock::Dock{});
    w.set_parent(dock, root());
    const Entity a = w.spawn(ui::UiNode{}, button::Button{0, button::PRIMARY});
    const Entity plain = w.spawn(ui::UiNode{});
    w.set_parent(a, dock);
    w.set_parent(plain, dock);
    frame();
    EXPECT_EQ(w.get<button::Button>(a)->lift, 1);
    EXPECT_EQ(w.get<button::Button>(a)->variant, button::PRIMARY);
    EXPECT_FALSE(w.has<button::Button>(plain));

    const Entity b = w.spawn(ui::UiNode{}, button::Button{});
    w.set_parent(b, dock);
    frame();
    EXPECT_EQ(w.get<button::Button>(b)->lift, 1) << "lifted in the frame it joins";
    // Leaving the dock does not undo the lift. Code that moves a button elsewhere has to reset it
    // by itself.
    w.remove_parent(b);
    frame();
    EXPECT_EQ(w.get<button::Button>(b)->lift, 1);
}

} // namespace
} // namespace bars_test

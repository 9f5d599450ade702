// Tabs: the tab strip rebuilt from the panes, the choice of the pane shown, and the panes' display
// following the checked tab segment.
#include "bars_world.hpp"

#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"

namespace bars_test {
namespace {

namespace tabs = glass::tabs;
namespace seg = glass::segmented;

// Filled by position in the tests: {"One", false, true} is an unchecked, disabled pane, and a
// fourth value of false leaves out its layout.
struct PaneSpec {
    std::string label;
    bool checked = false;
    bool disabled = false;
    bool styled = true; // false: a pane without a layout of its own, which showing or hiding gives it
};

struct Tabs : BarsWorld {
    Entity owner;
    Entity strip;
    std::vector<Entity> panes;

    Entity add_pane(const PaneSpec& p) {
        // The pane starts with no Style. Without styled it gets one only when it is shown or
        // hidden, so shown() must not be asked about it before frames have run.
        const Entity e = w.spawn(ui::UiNode{}, tabs::Tab{p.label});
        if (p.styled) w.insert(e, sized(100, 40));
        if (p.checked) w.insert(e, ui::Checked{});
        if (p.disabled) w.insert(e, ui::Disabled{});
        w.set_parent(e, owner);
        return e;
    }
    // Appends to panes without clearing it, so a test that builds twice empties the list first.
    // The strip's tab segments are not spawned here; they appear as frames run.
    void build(const std::vector<PaneSpec>& specs, bool with_strip = true) {
        owner = w.spawn(ui::UiNode{}, tabs::Tabs{}, column());
        w.set_parent(owner, root());
        // Without a strip this member is not set, and segments() must not be called.
        if (with_strip) strip = spawn(seg::segmented_control(), owner);
        for (const auto& p : specs) panes.push_back(add_pane(p));
    }
    // The strip's tab segments, in order.
    std::vector<Entity> segments() {
        // The strip's children include the thumb, which carries no Shows and is filtered out, so
        // an index here is also the pane's index.
        std::vector<Entity> out;
        for (Entity c : kids(strip))
            if (w.has<tabs::Shows>(c)) out.push_back(c);
        return out;
    }
    bool shown(Entity pane) { return w.get<ui::Style>(pane)->display == ui::Display::Flex; }
    // Which pane is shown, or -1 when none; fails when more than one is.
    int shown_index() {
        // The -1 also serves as the check for a second shown pane: if panes 1 and 2 are both
        // shown, the test at 2 finds 1 already stored and fails.
        int found = -1;
        for (std::size_t i = 0; i < panes.size(); ++i)
            if (shown(panes[i])) {
                EXPECT_EQ(found, -1) << "two panes shown";
                found = static_cast<int>(i);
            }
        return found;
    }
};

TEST_F(Tabs, TheTabSceneIsTheSegmentWithItsOwnPaddingUnderItsParent) {
    const Entity parent = root();
    glass::TabValue v;
    v.segment.min_height = 34;
    // Deliberately different from the tab's own padding set next, so the check below can tell
    // which of the two won.
    v.segment.padding = ui::Edges::px(6.4f);
    v.padding = {ui::Val::px(16), ui::Val::px(16), ui::Val::px(0), ui::Val::px(0)};
    v.parent = parent;
    const Scene s = glass::resolve_tab_scene(v);
    EXPECT_EQ(resolved(w, s), names(types<ui::UiNode, ui::Style, seg::Segment, ui::RadioButton, ui::HoverFlag,
                                          glass::paint::Surface, glass::dress::Spring, ui::NodeTransform>()));
    // Spawned without naming a parent, so the one found below can only come from the scene's own
    // link.
    const Entity e = spawn(s);
    EXPECT_EQ(w.parent(e), parent);
    EXPECT_EQ(w.get<ui::Style>(e)->padding, v.padding);
    EXPECT_EQ(w.get<ui::Style>(e)->min_height, ui::Val::px(34)) << "what the tab does not write stays";
}

struct Choice {
    const char* what;
    std::vector<PaneSpec> panes;
    int chosen; // -1: none
};

TEST_F(Tabs, OneSegmentPerPaneAndTheChosenPaneAloneShown) {
    // With nothing checked the first enabled pane is taken, so a disabled "One" gives index 1. A
    // checked pane goes ahead of that rule, and with every pane disabled nothing is chosen.
    const std::vector<Choice> cases{
        {"none checked, first disabled", {{"One", false, true}, {"Two"}, {"Three"}}, 1},
        {"a checked pane wins over an earlier enabled one", {{"One"}, {"Two"}, {"Three", true}}, 2},
        {"all disabled", {{"One", false, true}, {"Two", false, true}}, -1},
        {"plain", {{"One"}, {"Two"}}, 0},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.what);
        // build only appends, and the previous round's panes went with their owner, so old handles
        // must not stay in the list.
        panes.clear();
        build(c.panes);
        frames(2);
        const auto segs = segments();
        ASSERT_EQ(segs.size(), c.panes.size());
        for (std::size_t i = 0; i < segs.size(); ++i) {
            EXPECT_EQ(w.get<tabs::Shows>(segs[i])->pane, panes[i]);
            EXPECT_EQ(text_in(segs[i]), c.panes[i].label);
            // When chosen is -1 no index equals it, so this demands that all the segments are
            // unchecked.
            EXPECT_EQ(w.has<ui::Checked>(segs[i]), static_cast<int>(i) == c.chosen);
            EXPECT_EQ(w.has<ui::Disabled>(segs[i]), c.panes[i].disabled);
            EXPECT_EQ(w.get<ui::Style>(segs[i])->padding,
                      (ui::Edges{ui::Val::px(16), ui::Val::px(16), ui::Val::px(0), ui::Val::px(0)}));
        }
        EXPECT_EQ(shown_index(), c.chosen);
        // Takes the whole tree away, so the next case is the only set of tabs in the world.
        w.despawn(owner);
    }
}

TEST_F(Tabs, PressingATabShowsItsPaneAndDisabledTabsRefuse) {
    build({{"One"}, {"Two"}, {"Three", false, true}});
    frames(2);
    // The segments are asked for afresh before each press, since the strip is rebuilt from the
    // panes and an old handle may no longer be in it.
    click(segments()[1]);
    frame();
    EXPECT_EQ(shown_index(), 1);
    click(segments()[2]);
    frame();
    // Still the pane from the first press: refusing the disabled tab must not hide what was shown.
    EXPECT_EQ(shown_index(), 1);
}

TEST_F(Tabs, TheArrowKeysOnTheFocusedStripShowTheNextEnabledPane) {
    build({{"One"}, {"Two", false, true}, {"Three"}});
    frames(2);
    key(ui::Key::Tab);
    ASSERT_EQ(focused(), strip) << "the strip is the tabs' one stop";
    key(ui::Key::Right);
    frames(2);
    EXPECT_EQ(shown_index(), 2) << "past the disabled tab";
    // Right from the last tab wraps to pane 0, and Left from there wraps back to pane 2.
    key(ui::Key::Right);
    frames(2);
    EXPECT_EQ(shown_index(), 0);
    key(ui::Key::Left);
    frames(2);
    EXPECT_EQ(shown_index(), 2);
}

TEST_F(Tabs, RenamingOrAddingPanesKeepsThePaneShown) {
    build({{"One"}, {"Two"}, {"Three"}});
    frames(2);
    // None of the panes carries Checked, so a rebuild that looked only at the panes would fall
    // back to index 0. Pane 2 staying shown proves that the choice made by the press is carried
    // over.
    click(segments()[2]);
    frame();
    w.set(panes[2], tabs::Tab{"Third"});
    frames(2);
    ASSERT_EQ(segments().size(), 3u);
    EXPECT_EQ(text_in(segments()[2]), "Third");
    EXPECT_TRUE(w.has<ui::Checked>(segments()[2]));
    EXPECT_EQ(shown_index(), 2);
    // This pane has no Style of its own. shown_index() reads the Style of each pane, so hiding the
    // newcomer must have given it one by then.
    panes.push_back(add_pane({"Four", false, false, false}));
    frames(2);
    EXPECT_EQ(segments().size(), 4u);
    EXPECT_EQ(shown_index(), 2);
}

TEST_F(Tabs, RemovingTheShownPaneFallsBackToTheFirstCheckedThenTheFirstEnabled) {
    // "Two" is checked, so it is shown first. The press then moves the choice to "Four", which
    // leaves "Two" as the fallback that asked to be chosen.
    build({{"One", false, true}, {"Two", true}, {"Three"}, {"Four", false, false, false}});
    frames(2);
    click(segments()[3]);
    frame();
    EXPECT_EQ(shown_index(), 3);
    w.despawn(panes[3]);
    // Keeps the list in step with the world, so shown_index() does not read a despawned pane.
    panes.pop_back();
    frames(2);
    EXPECT_EQ(shown_index(), 1) << "the pane that asks to be chosen";
    w.despawn(panes[1]);
    // "Three" moves from index 2 to 1, so the same expected index as above now means a different
    // pane. "One" comes before it but is disabled.
    panes.erase(panes.begin() + 1);
    frames(2);
    EXPECT_EQ(shown_index(), 1) << "the first enabled pane (Three)";
}

TEST_F(Tabs, WithoutAStripNothingIsBuiltAndWithoutPanesTheOldTabsGo) {
    // No strip is built, so there is no choice to follow and both panes keep the display they were
    // spawned with.
    build({{"One"}, {"Two"}}, false);
    frames(2);
    EXPECT_TRUE(shown(panes[0]));
    EXPECT_TRUE(shown(panes[1])) << "authored display kept";

    w.despawn(owner);
    panes.clear();
    build({{"One"}, {"Two"}});
    frames(2);
    ASSERT_EQ(segments().size(), 2u);
    // The owner and its strip live on. The list now holds dead handles, so only the strip is
    // looked at from here.
    for (Entity p : panes) w.despawn(p);
    frames(2);
    EXPECT_TRUE(segments().empty());
    EXPECT_EQ(kids(strip).size(), 1u) << "the thumb stays";
}

} // namespace
} // namespace bars_test

// The segmented control: its trees, the radio behaviour of its segments under real pointer and
// keyboard input, and the thumb that eases onto the chosen segment's laid-out box.
#include "bars_world.hpp"

#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"

#include <array>
#include <cmath>

namespace bars_test {
namespace {

namespace seg = glass::segmented;
namespace paint = glass::paint;
namespace dress = glass::dress;
using Box = std::array<float, 4>;

// Holds the control built last. The helpers read these members, so a test with two controls has to
// point control and thumb back at the older one before calling them.
struct Segmented : BarsWorld {
    Entity control;
    Entity thumb;
    std::vector<Entity> segments;

    void build(std::vector<std::string> labels, Entity parent) {
        control = spawn(seg::segmented_control(), parent);
        // The thumb comes with the control's own scene, as its first child, so it is already there
        // before a segment is spawned. at(0) throws if the scene arrives without it.
        thumb = kids(control).at(0);
        // Lets a test build a second control. The first one stays in the world, but these members
        // no longer refer to it.
        segments.clear();
        for (auto& l : labels) segments.push_back(spawn(seg::segment(l), control));
    }
    // The box of a node in logical px from the control's top left.
    Box box_of(Entity e) {
        // Position and size are both divided by scale, so at scale 2 a segment laid out 60
        // physical px right of the control reads as 30. The four lanes are left, top, right and
        // bottom, not a width and a height.
        const ui::Node& c = node(control);
        const ui::Node& n = node(e);
        const glm::vec2 a = (n.computed.position - c.computed.position) / scale;
        const glm::vec2 b = a + n.computed.size / scale;
        return {a.x, a.y, b.x, b.y};
    }
    // value() throws while the thumb has no placement, so call this only after a segment was
    // chosen and a frame has run.
    Box placed() { return w.get<seg::Thumb>(thumb)->placed.value(); }
};

void expect_box(const Box& got, const Box& want, float tol, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " lane " << i;
}

TEST_F(Segmented, ControlTreeIsAPillRadioGroupWithTheThumbFirst) {
    EXPECT_EQ(resolved(w, seg::segmented_control()),
              names(types<ui::UiNode, ui::Style, seg::SegmentedControl, ui::RadioGroup, ui::TabIndex, paint::Surface,
                          dress::Spring, ui::NodeTransform>()));
    build({"Day", "Week"}, root());
    const ui::Style& st = *w.get<ui::Style>(control);
    EXPECT_EQ(st.padding, ui::Edges::px(4));
    EXPECT_EQ(st.column_gap, ui::Val::px(2));
    EXPECT_EQ(st.margin, (ui::Edges{ui::Val::px(2), ui::Val::px(2), ui::Val::px(0), ui::Val::px(0)}));
    EXPECT_EQ(st.border_radius, ui::Corners::all(ui::Val::px(999)));
    EXPECT_TRUE(w.get<ui::RadioGroup>(control)->self_update);
    EXPECT_EQ(w.get<ui::TabIndex>(control)->value, 0);

    // The thumb plus the two segments.
    ASSERT_EQ(kids(control).size(), 3u);
    EXPECT_TRUE(w.has<seg::Thumb>(thumb));
    const ui::Style& ts = *w.get<ui::Style>(thumb);
    EXPECT_EQ(ts.position, ui::Position::Absolute);
    EXPECT_EQ(ts.border_radius, ui::Corners::all(ui::Val::px(999)));
    EXPECT_EQ(*w.get<ui::Pickable>(thumb), ui::Pickable::ignore());
    // Nothing has been chosen yet, so the thumb must not remember a box. The first placement
    // relies on this to land at once instead of easing from somewhere.
    EXPECT_FALSE(w.get<seg::Thumb>(thumb)->placed.has_value());
    for (const char* t : {"Surface", "Spring", "NodeTransform"}) {
        bool found = false;
        // Matches a fragment of the type name, so a name qualified by its namespace still counts.
        // Order is not checked here, only presence.
        for (const auto* ty : w.component_types(thumb)) found |= std::string(ty->name).find(t) != std::string::npos;
        EXPECT_TRUE(found) << t;
    }
}

TEST_F(Segmented, SegmentTreeIsARadioButtonWithItsLabel) {
    EXPECT_EQ(resolved(w, seg::segment("Day")),
              names(types<ui::UiNode, ui::Style, seg::Segment, ui::RadioButton, ui::HoverFlag, paint::Surface,
                          dress::Spring, ui::NodeTransform>()));
    const Entity s = spawn(seg::segment("Day"), root());
    const ui::Style& st = *w.get<ui::Style>(s);
    EXPECT_EQ(st.min_height, ui::Val::px(34));
    EXPECT_EQ(st.padding, (ui::Edges{ui::Val::px(15.2f), ui::Val::px(15.2f), ui::Val::px(6.4f), ui::Val::px(6.4f)}));
    EXPECT_EQ(st.align_items, ui::Align::Center);
    EXPECT_EQ(st.border_radius, ui::Corners::all(ui::Val::px(999)));
    ASSERT_EQ(kids(s).size(), 1u);
    const ui::TextBlock& label = *w.get<ui::TextBlock>(kids(s)[0]);
    EXPECT_EQ(label.text, "Day");
    EXPECT_EQ(label.font.weight, 560);
    EXPECT_EQ(label.font.size, 16);
    EXPECT_EQ(label.font.line_height, engine::text::LineHeight::px(22));
    EXPECT_EQ(label.line_break, engine::text::LineBreak::None);
}

TEST_F(Segmented, PressingASegmentChecksOnlyItAndRefusesDisabledOnes) {
    build({"Day", "Week", "Month"}, root());
    // Disabled is put on the live segment after spawning. The frame that follows lays out the new
    // tree before the first press.
    w.insert(segments[2], ui::Disabled{});
    frame();
    click(segments[1]);
    EXPECT_TRUE(w.has<ui::Checked>(segments[1]));
    click(segments[0]);
    EXPECT_TRUE(w.has<ui::Checked>(segments[0]));
    // No handler in the test clears the old choice: the group, which has self_update set, has to
    // do it.
    EXPECT_FALSE(w.has<ui::Checked>(segments[1]));
    click(segments[2]);
    EXPECT_FALSE(w.has<ui::Checked>(segments[2]));
    // A refused press must also leave the earlier choice in place, not just fail to make a new
    // one.
    EXPECT_TRUE(w.has<ui::Checked>(segments[0]));
}

TEST_F(Segmented, TheControlIsInTheTabOrderAndItsSegmentsAndThumbAreNot) {
    const Entity r = root();
    build({"Day", "Week"}, r);
    // A second stop after the control. If the segments or the thumb were stops too, the next Tab
    // would land on one of them instead of here.
    const Entity after = w.spawn(ui::UiNode{}, sized(20, 20), ui::Button{}, ui::TabIndex{0});
    w.set_parent(after, r);
    frame();
    key(ui::Key::Tab);
    EXPECT_EQ(focused(), control);
    key(ui::Key::Tab);
    EXPECT_EQ(focused(), after);
    // Going backwards meets the segments from the other side, so a stop among them would show here
    // as well.
    key(ui::Key::Tab, {.shift = true});
    EXPECT_EQ(focused(), control);
}

// Focused by Tab, the control is worked by the arrow keys alone: each moves the choice to the next
// or previous enabled segment, round the ends, and never leaves two chosen.
TEST_F(Segmented, ArrowKeysOnTheFocusedControlMoveTheChoiceAcrossEnabledSegments) {
    build({"Day", "Week", "Month"}, root());
    w.insert(segments[1], ui::Disabled{});
    frame();
    key(ui::Key::Tab);
    ASSERT_EQ(focused(), control);
    const struct {
        ui::Key key;
        int chosen;
    } steps[] = {
        {ui::Key::Right, 0}, // none chosen: the first
        {ui::Key::Right, 2}, // past the disabled one
        {ui::Key::Down, 0},  // round the end
        {ui::Key::Left, 2},  {ui::Key::Up, 0},
    };
    for (const auto& step : steps) {
        key(step.key);
        frame();
        // All three segments are compared after each key, so a stale second choice fails too. With
        // segment 1 disabled, Right from 0 gives 2, Left from 0 wraps to 2, and Up from 2 skips
        // back to 0.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w.has<ui::Checked>(segments[i]), i == step.chosen) << "segment " << i;
    }
    // Other keys leave the choice alone.
    key(ui::Key::Enter);
    key(ui::Key::Space);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(segments[0]));
    // The keys move the check mark between segments while the focus stays on the control.
    EXPECT_EQ(focused(), control);
}

TEST_F(Segmented, WithoutACheckedSegmentTheThumbIsLeftAlone) {
    build({"Day", "Week"}, root());
    // A copy by value, so the later comparison is against a snapshot and not against the live
    // component.
    const ui::Style before = *w.get<ui::Style>(thumb);
    frames(3);
    EXPECT_EQ(*w.get<ui::Style>(thumb), before);
    EXPECT_FALSE(w.get<seg::Thumb>(thumb)->placed.has_value());
}

struct SegmentedScaled : Segmented {
    void SetUp() override {
        // Assigned ahead of the base SetUp, which therefore already runs with 2. At scale 1
        // physical and logical px are equal, and a missing division by the scale would go
        // unnoticed.
        scale = 2;
        Segmented::SetUp();
    }
};

TEST_F(SegmentedScaled, TheFirstPlacementIsExactlyOnTheCheckedSegmentsBox) {
    const Entity r = root();
    const Entity pad = w.spawn(ui::UiNode{}, ui::Style{});
    // Pushes the control away from the root's corner, so a box measured from the root would differ
    // from one measured from the control.
    w.get_mut<ui::Style>(pad)->padding = ui::Edges::px(30);
    w.set_parent(pad, r);
    build({"Day", "Week", "Month"}, pad);
    frame();
    click(segments[1]);
    frame();
    const Box want = box_of(segments[1]);
    // Guards against an empty layout, where two boxes of zeros would agree and prove nothing.
    EXPECT_GT(want[2] - want[0], 20);
    // One frame after the press the box is already the target, with no ease: a thumb without an
    // earlier placement has nothing to slide from.
    expect_box(placed(), want, 1e-4f, "remembered box");
    frame(); // the thumb's node is laid out where the system put it
    expect_box(box_of(thumb), want, 0.01f, "thumb's computed box");
}

TEST_F(Segmented, ALaterChoiceSlidesWithAnEaseOfSeventyMilliseconds) {
    build({"Day", "Week", "Month"}, root());
    frame();
    click(segments[0]);
    frame();
    // The first choice has landed exactly on segment 0, which makes this the known start of the
    // slide.
    const Box from = placed();
    click(segments[2]);
    frame(0.035);
    frame(0.035);
    const Box to = box_of(segments[2]);
    // Two frames of 0.035 s add up to 0.07 s, one time constant, so k is about 0.632: a left edge
    // going from 4 to 104 should be near 67.2. Each half step leaves about 0.607 of the way, and
    // 0.607 squared is the same 0.368 left over, so splitting the time must not change the result.
    // Top and bottom keep their values because the segments share a row.
    const float k = 1 - std::exp(-1.0f);
    expect_box(placed(), {from[0] + k * (to[0] - from[0]), from[1], from[2] + k * (to[2] - from[2]), from[3]}, 1e-3f,
               "after one time constant");
    // A long frame moves no further than 50 ms would.
    const Box mid = placed();
    frame(0.5);
    // The step counts as 0.05 s although the frame lasts 0.5 s, so k50 is about 0.51 and the thumb
    // covers roughly half of what was left.
    const float k50 = 1 - std::exp(-0.05f / 0.07f);
    expect_box(placed(), {mid[0] + k50 * (to[0] - mid[0]), mid[1], mid[2] + k50 * (to[2] - mid[2]), mid[3]}, 1e-3f,
               "after a long frame");
    for (int i = 0; i < 60; ++i) frame();
    // Exact equality, not a tolerance: the ease has to end on the target's own values and not a
    // fraction short of them.
    EXPECT_EQ(placed(), to) << "settled exactly";
}

TEST_F(Segmented, EachThumbFollowsItsOwnControl) {
    const Entity r = root();
    const Entity col = w.spawn(ui::UiNode{}, column());
    w.set_parent(col, r);
    build({"A", "B"}, col);
    // The second build overwrites the fixture's members, so the first control's entities are
    // copied out beforehand.
    const Entity first = control, first_thumb = thumb;
    const auto first_segments = segments;
    build({"C", "D", "E"}, col);
    frame();
    click(first_segments[1]);
    click(segments[2]);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(first_segments[1])) << "a choice in one control leaves the other's";
    expect_box(placed(), box_of(segments[2]), 1e-4f, "second control");
    // placed() and box_of() read these two members, so they are switched back to measure the first
    // control.
    control = first;
    thumb = first_thumb;
    expect_box(placed(), box_of(first_segments[1]), 1e-4f, "first control");
}

} // namespace
} // namespace bars_test

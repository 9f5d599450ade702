// Layout as tables: a node tree, a view size, and the rectangle every named node must get.
#include <engine/ui/layout.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace engine::ui;

namespace {

// One node of a tree written as data: the function edits a default style, and the children nest by
// value. An empty name makes the node unaddressable from the expected boxes, and an empty function
// leaves the style at its defaults, as the grid cells a, b and c do.
struct Spec {
    std::string name;
    std::function<void(Style&)> style;
    std::vector<Spec> kids;
};
// The expected rectangle in pixels. A box is matched to its node by name alone, so the name must
// equal one given in the same case's tree.
struct Box {
    std::string name;
    float x, y, w, h;
};
// One row of the table. The text labels failures, the view becomes the camera's size, and nodes
// missing from the expected list are laid out but not checked.
struct Case {
    std::string what;
    glm::vec2 view;
    Spec root;
    std::vector<Box> expect;
};

// Spawns depth first: a node is created before its children because they need its id as parent,
// and siblings are spawned in table order, which is also their flow order. A name used twice in
// one tree keeps the id of the node spawned last.
NodeId build(UiTree& t, const Spec& s, NodeId parent, std::map<std::string, NodeId>& names) {
    Style st;
    if (s.style) s.style(st);
    const NodeId id = t.spawn(st, parent);
    if (!s.name.empty()) names[s.name] = id;
    for (const auto& k : s.kids) build(t, k, id, names);
    return id;
}

// Describes a leaf with a pixel size. The returned function runs later, when the tree is built, so
// it must capture the sizes and the extra function by value; references would dangle by then.
Spec fixed(std::string name, float w, float h, std::function<void(Style&)> more = {}) {
    return {std::move(name),
            [=](Style& s) {
                s.width = Val::px(w);
                s.height = Val::px(h);
                // Runs after the size is set, so it can override it: the first case turns the
                // height of 10 back to auto to let the item stretch. The test for emptiness is
                // needed because calling an empty std::function throws.
                if (more) more(s);
            },
            {}};
}

const std::vector<Case> cases = {
    {"row: basis, grow by factor, stretch on the cross axis",
     {300, 100},
     {"root",
      [](Style& s) {
          // The fixed item leaves 300 - 50 = 250 to share as 1:2, which is 83.33 and 166.67. The
          // expected values are whole pixels that still meet at 133 and end at 300.
          s.width = 300_px;
          s.height = 100_px;
      },
      {fixed("a", 50, 10, [](Style& s) { s.height = Val::auto_(); }),
       {"b", [](Style& s) { s.flex_grow = 1; }, {}},
       {"c", [](Style& s) { s.flex_grow = 2; }, {}}}},
     {{"a", 0, 0, 50, 100}, {"b", 50, 0, 83, 100}, {"c", 133, 0, 167, 100}}},
    {"column: padding, border, gap, centred items, content at the end",
     {400, 400},
     {"root",
      [](Style& s) {
          // Width and height include border and padding, so the content area runs from 12 to 188.
          // The items and gap take 30 + 4 + 30 = 64, so the first starts at 188 - 64 = 124 and the
          // second at 124 + 34 = 158. Across, the first sits at 12 + (176 - 40) / 2 = 80.
          s.flex_direction = FlexDirection::Column;
          s.width = 200_px;
          s.height = 200_px;
          s.padding = Edges::px(10);
          s.border = Edges::px(2);
          s.row_gap = 4_px;
          s.align_items = Align::Center;
          s.justify_content = Justify::End;
      },
      {fixed("a", 40, 30), fixed("b", 60, 30)}},
     {{"root", 0, 0, 200, 200}, {"a", 80, 124, 40, 30}, {"b", 70, 158, 60, 30}}},
    {"wrap with gaps: the third item starts a new line",
     {400, 400},
     {"root",
      [](Style& s) {
          // Two items and a gap take 40 + 10 + 40 = 90 of the 100; a third would need 140. The
          // second line starts at 20 + 5 = 25, and the root, with no height set, ends up 20 + 5 +
          // 20 = 45 high.
          s.width = 100_px;
          s.flex_wrap = FlexWrap::Wrap;
          s.column_gap = 10_px;
          s.row_gap = 5_px;
      },
      {fixed("a", 40, 20), fixed("b", 40, 20), fixed("c", 40, 20)}},
     {{"root", 0, 0, 100, 45}, {"a", 0, 0, 40, 20}, {"b", 50, 0, 40, 20}, {"c", 0, 25, 40, 20}}},
    {"negative gap overlaps neighbours",
     {400, 400},
     {"root", [](Style& s) { s.column_gap = Val::px(-10); }, {fixed("a", 50, 20), fixed("b", 50, 20)}},
     {{"root", 0, 0, 90, 20}, {"b", 40, 0, 50, 20}}},
    {"percent of the parent, vw and vh of the view",
     {400, 300},
     {"root",
      [](Style& s) {
          // A root's percentages resolve against the view: half of 400 is 200, and the full height
          // is 300.
          s.width = 50_pct;
          s.height = 100_pct;
          s.flex_direction = FlexDirection::Column;
      },
      {{"a",
        [](Style& s) {
            // View units skip the parent: 25 percent of the 400 wide view is 100, where a
            // percentage of the 200 wide root would give 50.
            s.width = Val::vw(25);
            s.height = Val::vh(10);
        },
        {}},
       {"b",
        [](Style& s) {
            // These resolve against the root's 200 by 300, giving 100 by 60.
            s.width = 50_pct;
            s.height = 20_pct;
        },
        {}}}},
     {{"root", 0, 0, 200, 300}, {"a", 0, 0, 100, 30}, {"b", 0, 30, 100, 60}}},
    {"min and max bound grown and shrunk items",
     {400, 400},
     {"root",
      [](Style& s) {
          // Space that a bounded item cannot take goes to the others: the first stops at 60, the
          // last is raised from 10 to 50, and the middle one gets 300 - 60 - 50 = 190.
          s.width = 300_px;
          s.height = 10_px;
      },
      {{"a",
        [](Style& s) {
            s.flex_grow = 1;
            s.max_width = 60_px;
        },
        {}},
       {"b", [](Style& s) { s.flex_grow = 1; }, {}},
       fixed("c", 10, 10, [](Style& s) { s.min_width = 50_px; })}},
     {{"a", 0, 0, 60, 10}, {"b", 60, 0, 190, 10}, {"c", 250, 0, 50, 10}}},
    {"shrink in proportion to basis; a minimum of 0 lets content overflow",
     {400, 400},
     {"root",
      [](Style& s) {
          // The bases exceed the root by 50. With equal shrink factors the loss is weighted by
          // basis, 2:1, so the items lose 33.33 and 16.67 and end at 67 and 33 whole pixels.
          s.width = 100_px;
          s.height = 10_px;
      },
      {fixed("a", 100, 10), fixed("b", 50, 10, [](Style& s) { s.min_width = 0_px; })}},
     {{"a", 0, 0, 67, 10}, {"b", 67, 0, 33, 10}}},
    {"absolute: insets from each side, stretched between two, ignores flow",
     {400, 400},
     {"root",
      [](Style& s) {
          // Insets count from the inner edge of the border, here 1 to 199 across and 1 to 99 down,
          // and ignore the padding. Only the in-flow item starts after border and padding, at 6,
          // 6.
          s.width = 200_px;
          s.height = 100_px;
          s.padding = Edges::px(5);
          s.border = Edges::px(1);
      },
      {fixed("corner", 30, 20,
             [](Style& s) {
                 // Right and bottom place the far edges: x is 199 - 10 - 30 = 159 and y is 99 - 10
                 // - 20 = 69.
                 s.position = Position::Absolute;
                 s.right = 10_px;
                 s.bottom = 10_px;
             }),
       {"band",
        [](Style& s) {
            // No width is set, so the two zero insets fix it at 199 - 1 = 198. The top is 1 + 4 =
            // 5.
            s.position = Position::Absolute;
            s.left = 0_px;
            s.right = 0_px;
            s.top = 4_px;
            s.height = 6_px;
        },
        {}},
       fixed("flow", 10, 10)}},
     {{"corner", 159, 69, 30, 20}, {"band", 1, 5, 198, 6}, {"flow", 6, 6, 10, 10}}},
    {"relative insets move the box, not its neighbours",
     {400, 400},
     {"root",
      [](Style& s) {
          s.width = 200_px;
          s.height = 50_px;
      },
      {fixed("a", 50, 10,
             [](Style& s) {
                 // A left inset pushes right and a bottom inset pushes up, hence x 5 and y -3. The
                 // next item still flows from 50, not from 55.
                 s.left = 5_px;
                 s.bottom = 3_px;
             }),
       fixed("b", 50, 10,
             [](Style& s) {
                 // Percentages use the parent's width for right and its height for top: 50 - 20 =
                 // 30 across and 10 down.
                 s.right = 10_pct;
                 s.top = 20_pct;
             })}},
     {{"a", 5, -3, 50, 10}, {"b", 30, 10, 50, 10}}},
    {"column reverse, align-self end, align-content center of wrapped lines",
     {400, 400},
     {"root",
      [](Style& s) {
          // Two items of 60 exceed 100, so each gets its own line. The lines are 20 and 10 high,
          // and centring the block of 30 puts it at (100 - 30) / 2 = 35, with the second line at
          // 55.
          s.width = 100_px;
          s.height = 100_px;
          s.flex_wrap = FlexWrap::Wrap;
          s.align_content = AlignContent::Center;
          s.align_items = Align::Start;
      },
      {fixed("a", 60, 20), fixed("b", 60, 10, [](Style& s) { s.align_self = Align::End; })}},
     {{"a", 0, 35, 60, 20}, {"b", 0, 55, 60, 10}}},
    {"column reverse from the bottom, items stretch across",
     {400, 400},
     {"root",
      [](Style& s) {
          // The main axis starts at the bottom: the first item's top is 100 - 20 = 80 and the next
          // one's is 80 - 30 = 50. Neither sets a width, so both stretch to 80.
          s.width = 80_px;
          s.height = 100_px;
          s.flex_direction = FlexDirection::ColumnReverse;
      },
      {{"a", [](Style& s) { s.height = 20_px; }, {}}, {"b", [](Style& s) { s.height = 30_px; }, {}}}},
     {{"a", 0, 80, 80, 20}, {"b", 0, 50, 80, 30}}},
    {"margins: negative pulls, auto centres",
     {400, 400},
     {"root",
      [](Style& s) {
          // The right margin of -20 pulls the second item from 50 back to 30, so it ends at 80.
          s.width = 200_px;
          s.height = 50_px;
      },
      {fixed("a", 50, 10, [](Style& s) { s.margin.right = Val::px(-20); }), fixed("b", 50, 10),
       fixed("c", 20, 10,
             [](Style& s) {
                 // An auto margin takes the free space on its side: the left one absorbs all 100
                 // left over, giving x 180, while top and bottom split 40 evenly, giving y 20.
                 s.margin.left = Val::auto_();
                 s.margin.top = Val::auto_();
                 s.margin.bottom = Val::auto_();
             })}},
     {{"a", 0, 0, 50, 10}, {"b", 30, 0, 50, 10}, {"c", 180, 20, 20, 10}}},
    {"justify space-between and display none",
     {400, 400},
     {"root",
      [](Style& s) {
          // The hidden item takes no part in the spacing: three items of 10 leave 70, split over
          // two gaps of 35. It must still report a zero rectangle.
          s.width = 100_px;
          s.height = 10_px;
          s.justify_content = Justify::SpaceBetween;
      },
      {fixed("a", 10, 10), fixed("gone", 10, 10, [](Style& s) { s.display = Display::None; }), fixed("b", 10, 10),
       fixed("c", 10, 10)}},
     {{"a", 0, 0, 10, 10}, {"b", 45, 0, 10, 10}, {"c", 90, 0, 10, 10}, {"gone", 0, 0, 0, 0}}},
    {"grid: fixed and minmax(0, 1fr) tracks, auto placement, explicit overlap",
     {400, 400},
     {"root",
      [](Style& s) {
          // The flexible column gets 300 - 100 - 10 = 190 and the flexible row 200 - 50 - 10 =
          // 140. The three unplaced items fill the cells row by row, which leaves the last cell to
          // the two placed ones.
          s.display = Display::Grid;
          s.width = 300_px;
          s.height = 200_px;
          s.column_gap = 10_px;
          s.row_gap = 10_px;
          s.grid_template_columns = {GridTrack::px(100), GridTrack::flex(1)};
          s.grid_template_rows = {GridTrack::px(50), GridTrack::flex(1)};
      },
      {{"a", {}, {}},
       {"b", {}, {}},
       {"c", {}, {}},
       {"over",
        [](Style& s) {
            s.grid_row = GridPlacement::at(2);
            s.grid_column = GridPlacement::at(2);
        },
        {}},
       {"top",
        [](Style& s) {
            s.grid_row = GridPlacement::at(2);
            s.grid_column = GridPlacement::at(-2);
        },
        {}}}},
     {{"a", 0, 0, 100, 50},
      {"b", 110, 0, 190, 50},
      {"c", 0, 60, 100, 140},
      {"over", 110, 60, 190, 140},
      {"top", 110, 60, 190, 140}}},
    {"grid: one flexible cell holds a centred child",
     {400, 300},
     {"root",
      [](Style& s) {
          // The percentages resolve against the view, so the single cell is 400 by 300. The child
          // lands at (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125.
          s.display = Display::Grid;
          s.position = Position::Absolute;
          s.width = 100_pct;
          s.height = 100_pct;
          s.grid_template_columns = {GridTrack::flex(1)};
          s.grid_template_rows = {GridTrack::flex(1)};
      },
      {fixed("sheet", 100, 50,
             [](Style& s) {
                 s.justify_self = Align::Center;
                 s.align_self = Align::Center;
             })}},
     {{"root", 0, 0, 400, 300}, {"sheet", 150, 125, 100, 50}}},
    {"grid: spanning item and implicit auto rows sized by content",
     {400, 400},
     {"root",
      [](Style& s) {
          // No rows are declared. The spanning item fills the first row, 20 high; the other two
          // share a second row as high as the taller, 30, so the root is 50 high.
          s.display = Display::Grid;
          s.width = 100_px;
          s.grid_template_columns = {GridTrack::flex(1), GridTrack::flex(1)};
      },
      {{"wide",
        [](Style& s) {
            s.grid_column = GridPlacement::spanning(2);
            s.height = 20_px;
        },
        {}},
       fixed("x", 10, 30),
       fixed("y", 10, 10)}},
     {{"root", 0, 0, 100, 50}, {"wide", 0, 0, 100, 20}, {"x", 0, 20, 10, 30}, {"y", 50, 20, 10, 10}}},
    {"vertical scroll: content size and the clamped position move the children",
     {400, 400},
     {"root",
      [](Style& s) {
          // The content is 3 * 40 plus the bottom padding of 8, so 128 in a box of 100. The test
          // asks for a scroll of 1000, which is clamped to 28: the first child moves to -28 and
          // the third to 80 - 28 = 52.
          s.flex_direction = FlexDirection::Column;
          s.height = 100_px;
          s.width = 50_px;
          s.overflow = Overflow::scroll_y();
          s.padding.bottom = 8_px;
      },
      {fixed("a", 50, 40, [](Style& s) { s.flex_shrink = 0; }), fixed("b", 50, 40, [](Style& s) { s.flex_shrink = 0; }),
       fixed("c", 50, 40, [](Style& s) { s.flex_shrink = 0; })}},
     {{"root", 0, 0, 50, 100}, {"a", 0, -28, 50, 40}, {"c", 0, 52, 50, 40}}},
};

// Carries no state; it only lets the test below take a table row as its parameter.
class Layout : public ::testing::TestWithParam<Case> {};

// Builds a fresh tree for each row, runs layout once and compares the named nodes. The scroll is
// requested on the root in every case, so rows without a scrolling axis also check that it has no
// effect.
TEST_P(Layout, GivesEveryNodeItsRectangle) {
    const Case& c = GetParam();
    UiTree t;
    t.add_camera(Camera{.physical_size = c.view, .default_ui = true});
    std::map<std::string, NodeId> names;
    const NodeId root = build(t, c.root, {}, names);
    t.get(root).scroll = {0, 1000}; // clamped to the content; only scrolling axes keep it
    update_layout(t);
    for (const auto& b : c.expect) {
        SCOPED_TRACE(c.what + ": " + b.name);
        // Lookup with at throws for a name that is not in the tree, so a misspelt expectation
        // fails instead of adding an empty entry.
        const auto& n = t.get(names.at(b.name)).computed;
        EXPECT_FLOAT_EQ(n.position.x, b.x);
        EXPECT_FLOAT_EQ(n.position.y, b.y);
        EXPECT_FLOAT_EQ(n.size.x, b.w);
        EXPECT_FLOAT_EQ(n.size.y, b.h);
    }
}

// Reads the table during static initialization, so it must stay below the table's definition in
// the same source file.
INSTANTIATE_TEST_SUITE_P(Tables, Layout, ::testing::ValuesIn(cases));

// Five rows of 40 make 200 of content in a box of 100, so the scroll can reach at most 100. The
// second layout shows that a value within range is kept and moves the children.
TEST(LayoutFacts, ScrollPositionIsClampedAndContentSizeReported) {
    UiTree t;
    t.add_camera(Camera{.physical_size = {400, 400}, .default_ui = true});
    Style list;
    list.flex_direction = FlexDirection::Column;
    list.height = 100_px;
    list.width = 50_px;
    list.overflow = Overflow::scroll_y();
    const NodeId l = t.spawn(list);
    for (int i = 0; i < 5; ++i) {
        Style row;
        row.height = 40_px;
        row.flex_shrink = 0;
        t.spawn(row, l);
    }
    t.get(l).scroll = {30, 1000};
    update_layout(t);
    EXPECT_FLOAT_EQ(t.get(l).computed.content_size.y, 200);
    EXPECT_EQ(t.get(l).scroll, glm::vec2(0, 100)); // x does not scroll
    t.get(l).scroll = {0, 60};
    update_layout(t);
    EXPECT_EQ(t.get(l).scroll, glm::vec2(0, 60));
    // The second row starts at 40 and is scrolled by 60. It spans -20 to 20, so part of it stays
    // visible, while the first row spans -40 to 0 and lies outside the clip.
    EXPECT_FLOAT_EQ(t.get(t.get(l).children[1]).computed.position.y, -20);
    // The clip of the children is the list's box.
    ASSERT_TRUE(t.get(t.get(l).children[0]).clip);
    EXPECT_EQ(t.get(t.get(l).children[0]).clip->max.y, 100);
    EXPECT_TRUE(t.get(t.get(l).children[0]).clipped_away); // scrolled out of view entirely
    EXPECT_FALSE(t.get(t.get(l).children[1]).clipped_away);
}

TEST(LayoutFacts, CornerRadiiAreClampedToHalfTheSmallerSide) {
    UiTree t;
    // Half the smaller side is 10. The largest finite float covers overflow, since adding two such
    // radii gives infinity, and the negative radius must become 0.
    const float big[] = {999, std::numeric_limits<float>::max(), 4, -3};
    const float want[] = {10, 10, 4, 0};
    for (int i = 0; i < 4; ++i) {
        Style s;
        s.width = 40_px;
        s.height = 20_px;
        s.border_radius = Corners::all(Val::px(big[i]));
        t.spawn(s);
    }
    update_layout(t);
    // Relies on the roots being listed in the order they were spawned. All four corners were set
    // alike, so one of them is enough to check.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(t.get(t.roots()[i]).computed.radius[2], want[i]) << big[i];
}

// Pixel values are multiplied by the scale, but percentages resolve against the physical size and
// are not scaled again: 100 becomes 200, while half of 600 stays 300. The global translation is
// the node's centre, not its corner.
TEST(LayoutFacts, ScaleFactorGivesPhysicalPixels) {
    UiTree t;
    t.add_camera(Camera{.physical_size = {800, 600}, .scale_factor = 2, .default_ui = true});
    Style s;
    s.width = 100_px;
    s.height = 50_pct;
    s.padding = Edges::px(3);
    const NodeId n = t.spawn(s);
    update_layout(t);
    const auto& c = t.get(n).computed;
    EXPECT_EQ(c.size, glm::vec2(200, 300));
    EXPECT_FLOAT_EQ(c.inverse_scale_factor, 0.5f);
    EXPECT_FLOAT_EQ(c.padding[0], 6);
    EXPECT_EQ(t.get(n).global_transform.translation, glm::vec2(100, 150));
}

// Checks that transforms act around the node's centre and carry down to children. The parent's
// centre moves from (50, 50) to (60, 50), and the child's offset of -40, -40 doubles to -80, -80.
TEST(LayoutFacts, NodeTransformMovesDrawingNotLayout) {
    UiTree t;
    Style s;
    s.width = 100_px;
    s.height = 100_px;
    const NodeId parent = t.spawn(s);
    Style k;
    k.width = 20_px;
    k.height = 20_px;
    const NodeId child = t.spawn(k, parent);
    const NodeId sibling = t.spawn(k, parent);
    t.get(parent).transform.scale = {2, 2};
    t.get(parent).transform.translate_x = 10_px;
    update_layout(t);
    EXPECT_EQ(t.get(sibling).computed.position, glm::vec2(20, 0)); // layout unchanged
    // The child's centre (10, 10) is 40 left and up of the parent's centre; scaled ×2 around it.
    EXPECT_EQ(t.get(child).global_transform.translation, glm::vec2(60 - 80, 50 - 80));
    EXPECT_FLOAT_EQ(t.get(child).global_transform.matrix[0][0], 2);
    // Clears the scale and translation first, so the rotation is measured around (50, 50) alone.
    // With y pointing down, the offset (-40, -40) turns into (40, -40), giving (90, 10).
    t.get(parent).transform = {};
    t.get(parent).transform.rotation = 3.14159265f / 2;
    update_layout(t);
    // A quarter turn clockwise on screen: the child above-left of the centre moves above-right.
    const glm::vec2 p = t.get(child).global_transform.translation;
    EXPECT_NEAR(p.x, 90, 1e-3);
    EXPECT_NEAR(p.y, 10, 1e-3);
}

// A local index reorders siblings only, so a1 passes a2 but stays below b. A global index takes a
// node out of its parent's place in the order and compares it across the whole tree: 0 for a, 1
// for b, 10 for the lifted node.
TEST(LayoutFacts, StackingFollowsGlobalAndLocalZIndex) {
    UiTree t;
    Style s;
    const NodeId a = t.spawn(s);
    const NodeId b = t.spawn(s);
    const NodeId a1 = t.spawn(s, a);
    const NodeId a2 = t.spawn(s, a);
    const NodeId lifted = t.spawn(s, a2);
    t.get(a1).z_index = 5;             // above its later sibling
    t.get(lifted).global_z_index = 10; // above every root
    t.get(b).global_z_index = 1;
    update_layout(t);
    EXPECT_EQ(t.stack, (std::vector<NodeId>{a, a2, a1, b, lifted}));
    // Stack indices count from 0 at the back, so the last of five nodes has 4.
    EXPECT_EQ(t.get(lifted).computed.stack_index, 4u);
}

TEST(LayoutFacts, VisibilityIsInherited) {
    UiTree t;
    const NodeId a = t.spawn();
    const NodeId b = t.spawn({}, a);
    const NodeId c = t.spawn({}, b);
    t.get(a).visibility = Visibility::Hidden;
    // An explicit Visible overrides hidden ancestors, while the node between them sets nothing and
    // follows its parent.
    t.get(c).visibility = Visibility::Visible;
    update_layout(t);
    EXPECT_FALSE(t.get(a).inherited_visible);
    EXPECT_FALSE(t.get(b).inherited_visible);
    EXPECT_TRUE(t.get(c).inherited_visible);
}

// A root without a target goes to the default camera, and one with a target is sized by that
// camera and offset by its origin. Only the root names the camera; its child must take it over.
TEST(LayoutFacts, RootsOnTheirCameras) {
    UiTree t;
    const CameraId main = t.add_camera(Camera{.physical_size = {300, 200}, .default_ui = true});
    const CameraId side = t.add_camera(Camera{.order = 1, .physical_size = {100, 50}, .origin = {300, 0}});
    Style full;
    full.width = 100_pct;
    full.height = 100_pct;
    const NodeId m = t.spawn(full);
    const NodeId s = t.spawn(full);
    t.get(s).target_camera = side;
    const NodeId kid = t.spawn({}, s);
    update_layout(t);
    EXPECT_EQ(t.get(m).computed.size, glm::vec2(300, 200));
    EXPECT_EQ(t.get(s).computed.size, glm::vec2(100, 50));
    EXPECT_EQ(t.get(s).computed.position, glm::vec2(300, 0));
    EXPECT_EQ(t.get(kid).camera, side);
    EXPECT_EQ(t.get(m).camera, main);
}

} // namespace

namespace {

TEST(LayoutText, TextNodesAreMeasuredWrappedAndScaled) {
    engine::text::TextSystem text;
    // A fatal check, because every size below depends on real glyph widths from this font file.
    ASSERT_TRUE(text.fonts().add_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    UiTree t;
    // The tree gets the address of the text system, which is declared first and therefore
    // destroyed after the tree.
    t.text = &text;
    t.add_camera(Camera{.physical_size = {800, 600}, .scale_factor = 2, .default_ui = true});
    Style column;
    column.width = 100_px;
    column.flex_direction = FlexDirection::Column;
    column.align_items = Align::Start;
    const NodeId col = t.spawn(column);
    TextBlock block{"alpha beta gamma delta", {{}, 10, 400, engine::text::LineHeight::px(12)}};
    const NodeId wrapped = t.spawn({}, col);
    t.get(wrapped).text = block;
    const NodeId single = t.spawn({}, col);
    t.get(single).text = block;
    t.get(single).text->line_break = engine::text::LineBreak::None;
    const NodeId word = t.spawn({}, col);
    t.get(word).text = TextBlock{"Supercalifragilisticexpialidocious", block.font};
    update_layout(t);
    // Measures the same string directly, without a width limit, as the reference. The size must
    // already be the physical one, 10 * 2, to match what layout uses.
    engine::text::LayoutRequest r;
    r.font = block.font;
    r.font.size = 20; // physical pixels at scale 2
    const float one_line = text.measure(block.text, r).width;
    ASSERT_GT(one_line, 200); // wider than the column: it must wrap
    const auto& w = t.get(wrapped).computed;
    EXPECT_LE(w.size.x, 200);
    // The line height is scaled as well: 12 becomes 24 per line, whatever number of lines the
    // wrapping yields.
    EXPECT_FLOAT_EQ(w.size.y, 24.0f * static_cast<float>(t.get(wrapped).text_layout->lines.size()));
    EXPECT_GE(t.get(wrapped).text_layout->lines.size(), 2u);
    // No wrapping: one line as wide as the text, overflowing the column.
    EXPECT_FLOAT_EQ(t.get(single).computed.size.y, 24);
    // The node's width is a whole pixel count, so it is compared with the rounded-up measure, with
    // one pixel of tolerance.
    EXPECT_NEAR(t.get(single).computed.size.x, std::ceil(one_line), 1);
    // One long word breaks inside itself to stay within the column.
    EXPECT_LE(t.get(word).computed.size.x, 200);
    EXPECT_GE(t.get(word).text_layout->lines.size(), 2u);
    EXPECT_FLOAT_EQ(t.get(word).computed.position.y, t.get(single).computed.position.y + 24);
}

} // namespace

namespace {

// A text whose children are all out of the flow keeps its measured size and places them over
// itself (a placeholder over an editable text); one in-flow child makes it a box of children.
TEST(LayoutText, TextsKeepTheirSizeUnderAbsoluteChildren) {
    engine::text::TextSystem text;
    ASSERT_TRUE(text.fonts().add_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    UiTree t;
    t.text = &text;
    t.add_camera(Camera{.physical_size = {800, 600}, .default_ui = true});
    Style column;
    column.width = 300_px;
    column.flex_direction = FlexDirection::Column;
    const NodeId col = t.spawn(column);
    const NodeId field = t.spawn({}, col);
    t.get(field).editable = EditableText("");
    // Two lines of 22 give the field its height of 44.
    t.get(field).editable->lines = 2;
    t.get(field).text = TextBlock{"", {{}, 16, 400, engine::text::LineHeight::px(22)}};
    Style over;
    over.position = Position::Absolute;
    over.left = 0_px;
    over.top = 0_px;
    // Resolves against the field, which the column stretches to 300, so the placeholder is 300
    // wide but just one line of 22 high.
    over.width = 100_pct;
    const NodeId placeholder = t.spawn(over, field);
    t.get(placeholder).text = TextBlock{"Write here", {{}, 16, 400, engine::text::LineHeight::px(22)}};
    update_layout(t);
    EXPECT_FLOAT_EQ(t.get(field).computed.size.y, 44);
    EXPECT_TRUE(t.get(field).text_layout);
    EXPECT_EQ(t.get(placeholder).computed.position, t.get(field).computed.position);
    EXPECT_FLOAT_EQ(t.get(placeholder).computed.size.x, 300);
    EXPECT_FLOAT_EQ(t.get(placeholder).computed.size.y, 22);

    // The placeholder joins the flow: the field is a box of its children now.
    t.get(placeholder).style.position = Position::Relative;
    // The same tree is laid out again, so the height must drop from 44 to the child's 22 and not
    // keep the earlier measurement.
    update_layout(t);
    EXPECT_FLOAT_EQ(t.get(field).computed.size.y, 22);
}

// The bad node's own rectangle is left unchecked. What matters is that the row keeps its size, and
// that the next sibling keeps its 20 by 20 and a finite x, whatever that x turns out to be.
TEST(LayoutFacts, NonFiniteLengthsNeitherCrashNorSpreadToNeighbours) {
    UiTree t;
    Style row;
    row.width = 200_px;
    row.height = 50_px;
    const NodeId r = t.spawn(row);
    Style bad;
    bad.width = Val::px(std::numeric_limits<float>::quiet_NaN());
    bad.height = Val::px(std::numeric_limits<float>::infinity());
    bad.margin.left = Val::px(std::numeric_limits<float>::quiet_NaN());
    bad.flex_shrink = 0;
    t.spawn(bad, r);
    Style good;
    good.width = 20_px;
    good.height = 20_px;
    const NodeId ok = t.spawn(good, r);
    update_layout(t);
    EXPECT_EQ(t.get(r).computed.size, glm::vec2(200, 50));
    EXPECT_EQ(t.get(ok).computed.size.x, 20);
    EXPECT_TRUE(std::isfinite(t.get(ok).computed.position.x));
    EXPECT_EQ(t.get(ok).computed.size.y, 20);
}

} // namespace

namespace {

// The frame clips horizontally from 5 to 95, its width less the border on both sides. On the open
// axis the bounds only have to lie far beyond the layout, so no exact value is fixed.
TEST(LayoutFacts, OverflowClipsEachAxisOnItsOwnInsideTheBorder) {
    UiTree t;
    Style frame;
    frame.width = 100_px;
    frame.height = 60_px;
    frame.border = Edges::px(5);
    frame.overflow = Overflow{OverflowAxis::Clip, OverflowAxis::Visible};
    const NodeId f = t.spawn(frame);
    Style big;
    big.width = 300_px;
    big.height = 300_px;
    // Keeps the child at 300, so it really overflows the frame.
    big.flex_shrink = 0;
    const NodeId k = t.spawn(big, f);
    const NodeId grandchild = t.spawn(big, k);
    update_layout(t);
    ASSERT_TRUE(t.get(k).clip);
    EXPECT_EQ(t.get(k).clip->min.x, 5);
    EXPECT_EQ(t.get(k).clip->max.x, 95);
    EXPECT_LT(t.get(k).clip->min.y, -1e6); // the vertical axis is not clipped
    EXPECT_GT(t.get(k).clip->max.y, 1e6);
    EXPECT_EQ(t.get(grandchild).clip, t.get(k).clip); // inherited
    // A clip comes from the ancestors, so the clipping node itself has none here.
    EXPECT_FALSE(t.get(f).clip);
}

} // namespace

namespace {

TEST(LayoutFacts, ImagesGiveTheirSizeToNodesThatSetNone) {
    UiTree t;
    const std::uint32_t picture = t.images.add(engine::Picture{40, 20, std::vector<std::uint8_t>(40 * 20 * 4, 255)});
    EXPECT_EQ(t.images.add(engine::Picture{3, 3, {}}), UiImages::white); // no pixels: refused
    Style row;
    // Stops the row from stretching its items; otherwise the nodes expected to be 0 high would
    // take the row's height.
    row.align_items = Align::Start;
    const NodeId r = t.spawn(row);
    Style padded;
    // Padding is added around the picture's own size: 40 + 4 by 20 + 4.
    padded.padding = Edges::px(2);
    const NodeId a = t.spawn(padded, r);
    t.get(a).image = ImageRef{picture};
    Style tall;
    // With one side set, the other follows the picture's proportions: a height of 10 at 40:20
    // gives a width of 20.
    tall.height = 10_px;
    const NodeId b = t.spawn(tall, r);
    t.get(b).image = ImageRef{picture};
    const NodeId white = t.spawn(Style{}, r); // the white picture has no size of its own
    t.get(white).image = ImageRef{UiImages::white};
    const NodeId unknown = t.spawn(Style{}, r);
    // An id that was never handed out must behave like a picture without a size, not fail.
    t.get(unknown).image = ImageRef{99};
    update_layout(t);
    EXPECT_EQ(t.get(a).computed.size, glm::vec2(44, 24));
    EXPECT_EQ(t.get(b).computed.size, glm::vec2(20, 10));
    EXPECT_EQ(t.get(b).computed.position.x, 44);
    EXPECT_EQ(t.get(white).computed.size, glm::vec2(0, 0));
    EXPECT_EQ(t.get(unknown).computed.size, glm::vec2(0, 0));
    // The row has no size of its own and wraps its items: 44 + 20 + 0 + 0 = 64 wide, and as high
    // as the tallest, 24.
    EXPECT_EQ(t.get(r).computed.size, glm::vec2(64, 24));
}

} // namespace

// Buttons and icon buttons: the trees the builders make, the icon glyph system, and the button
// in use (its look from the dress, keyboard activation, disabled refusal).
#include "assets/assets.hpp"
#include "glass/button/button.hpp"
#include "glass/dress/dress_system.hpp"
#include "glass/icon_button/icon_button.hpp"
#include "glass/paint/surface.hpp"
#include "kit_world.hpp"

namespace {

using namespace velmor_client;
using namespace kit;
namespace glass = velmor_client::glass;
namespace button = velmor_client::glass::button;
namespace icon_button = velmor_client::glass::icon_button;

using Buttons = KitWorld;

// The expected glyph is 0.42 of the button's height: 36 gives 15.12, 44 gives 18.48 and 52 gives
// 21.84. The width has the same minimum as the height and there is no side padding, which is what
// lets the button come out round.
TEST_F(Buttons, IconButtonIsACircleOfTheRowWithAHiddenLabelAndTheGlyph) {
    const struct {
        std::uint8_t row;
        float height, cross, glyph;
    } rows[] = {{0, 36, 6.72f, 15.12f}, {1, 44, 10.4f, 18.48f}, {2, 52, 12.48f, 21.84f}};
    for (const auto& r : rows) {
        const Entity b = spawn(button::button("plus", r.row, button::QUIET));
        EXPECT_EQ(style(b).min_height, ui::Val::px(r.height));
        EXPECT_EQ(style(b).min_width, ui::Val::px(r.height));
        EXPECT_EQ(style(b).padding,
                  (ui::Edges{ui::Val::px(0), ui::Val::px(0), ui::Val::px(r.cross), ui::Val::px(r.cross)}));
        EXPECT_EQ(style(b).column_gap, ui::Val::px(8.8f));
        EXPECT_EQ(*w.get<button::Button>(b), (button::Button{0, button::QUIET}));
        EXPECT_EQ(w.get<icon_button::IconButton>(b)->icon, "plus");
        const auto kids = children(b);
        ASSERT_EQ(kids.size(), 2u);
        // The label node is present but empty and taken out of the layout, so the glyph is always
        // the second child.
        EXPECT_EQ(style(kids[0]).display, ui::Display::None);
        EXPECT_TRUE(text(kids[0]).text.empty());
        // Drawn marks the text that the icon system may rewrite; the label must not carry it.
        EXPECT_FALSE(w.has<icon_button::Drawn>(kids[0]));
        EXPECT_TRUE(w.has<icon_button::Drawn>(kids[1]));
        EXPECT_NEAR(text(kids[1]).font.size, r.glyph, 1e-4f);
        // The builder fills in the glyph's text but leaves it transparent; its ink comes from the
        // dress systems, which have not run here.
        EXPECT_EQ(text(kids[1]).color.a, 0);
        EXPECT_EQ(text(kids[1]).text, assets::icon_text("plus"));
    }
    frame();
    // The loop's three buttons are the screen's only children, in row order, so index 1 is the 44
    // pixel one.
    const Entity circle = children(screen)[1]; // row 1
    EXPECT_EQ(node(circle).computed.size, glm::vec2(44, 44));
}

// Names are compared as a list, so a component added, dropped or moved in the builder fails this
// test.
TEST_F(Buttons, IconButtonComponentsInOrder) {
    EXPECT_EQ(names(*engine::resolved_types(w, button::button("x"))),
              names(types<icon_button::IconButton, ui::UiNode, ui::Style, button::Button, ui::Button, ui::HoverFlag,
                          ui::TabIndex, glass::paint::Surface, glass::dress::Spring, ui::NodeTransform>()));
}

// The minimum height decides the button's height, not the text: in row 0 a 17 pixel line and twice
// 6.72 of padding make 30.44, under 36. Letter spacing follows the font size, so 12.48 gives about
// -0.125.
TEST_F(Buttons, LabelledButtonRows) {
    const struct {
        std::uint8_t row;
        float height, padding, cross, size, line;
    } rows[] = {
        {0, 36, 14.4f, 6.72f, 12.48f, 17}, {1, 44, 19.2f, 10.4f, 14.08f, 19}, {2, 52, 24.8f, 12.48f, 15.2f, 20}};
    for (const auto& r : rows) {
        const Entity b = spawn(button::button_with_label({"Save", r.row, button::PRIMARY}));
        EXPECT_EQ(style(b).min_height, ui::Val::px(r.height));
        EXPECT_EQ(style(b).min_width, ui::Val::px(0));
        EXPECT_EQ(style(b).padding, (ui::Edges{ui::Val::px(r.padding), ui::Val::px(r.padding), ui::Val::px(r.cross),
                                               ui::Val::px(r.cross)}));
        EXPECT_EQ(w.get<button::Button>(b)->variant, button::PRIMARY);
        EXPECT_FALSE(w.has<icon_button::IconButton>(b));
        ASSERT_EQ(children(b).size(), 1u);
        const ui::TextBlock& label = text(children(b)[0]);
        EXPECT_EQ(label.text, "Save");
        EXPECT_EQ(label.font.weight, 600);
        EXPECT_EQ(label.font.size, r.size);
        EXPECT_EQ(label.font.line_height, engine::text::LineHeight::px(r.line));
        EXPECT_NEAR(label.font.letter_spacing, -0.01f * r.size, 1e-6f);
        EXPECT_EQ(label.line_break, engine::text::LineBreak::None);
        EXPECT_EQ(style(children(b)[0]).display, ui::Display::Flex);
    }
}

// With the label out of the layout only the side padding is left, 2 * 19.2 = 38.4 wide, while the
// minimum height still holds 44.
TEST_F(Buttons, EmptyLabelIsHiddenAndTheButtonKeepsItsHeightAndPadding) {
    const Entity b = spawn(button::button_with_label({"", 1, button::SECONDARY}));
    frame();
    EXPECT_EQ(style(children(b)[0]).display, ui::Display::None);
    EXPECT_NEAR(node(b).computed.size.x, 2 * 19.2f, 1);
    EXPECT_EQ(node(b).computed.size.y, 44);
}

TEST_F(Buttons, IconChangesRewriteOnlyTheMarkedGlyph) {
    const Entity b = spawn(button::button("plus"));
    ui::TextBlock plain;
    plain.text = "keep";
    // A text child of the same button without the Drawn mark, to show that the system picks its
    // target by the mark and not by parentage.
    const Entity other = w.spawn(ui::UiNode{}, plain);
    w.set_parent(other, b);
    const Entity glyph = children(b)[1];
    // Registered once and run by id, so that each run sees only what changed since the run before
    // it.
    const auto id = w.register_system(icon_button::draw_icon_buttons);
    const auto draw = [id](World& world) { ASSERT_TRUE(world.run_system(id)); };
    // This first run uses up the change made by spawning the button; without it the stale text
    // below would be overwritten.
    frame({draw});
    w.get_mut<ui::TextBlock>(glyph)->text = "stale";
    frame({draw});
    EXPECT_EQ(text(glyph).text, "stale"); // nothing changed the icon: nothing written
    w.get_mut<icon_button::IconButton>(b)->icon = "x";
    frame({draw});
    EXPECT_EQ(text(glyph).text, assets::icon_text("x"));
    EXPECT_EQ(text(other).text, "keep");
    w.get_mut<ui::TextBlock>(glyph)->text = "stale";
    // Writing through get_mut counts as a change even when the value is equal, so the glyph is
    // drawn again and the stale text goes.
    w.get_mut<icon_button::IconButton>(b)->icon = "x"; // the same icon, written again
    frame({draw});
    EXPECT_EQ(text(glyph).text, assets::icon_text("x"));
}

// The glyph is the icon button's second child and the label the other button's first. Both get the
// same ink from one variant after a single dress frame.
TEST_F(Buttons, TheDressGivesTheGlyphAndLabelTheirInk) {
    const Entity icon = spawn(button::button("plus", 1, button::PRIMARY));
    const Entity labelled = spawn(button::button_with_label({"Go", 1, button::PRIMARY}));
    dress_frame();
    EXPECT_GT(text(children(icon)[1]).color.a, 0.5f);
    EXPECT_EQ(text(children(icon)[1]).color, text(children(labelled)[0]).color);
    EXPECT_FALSE(w.get<glass::paint::Surface>(icon)->layers.empty());
}

TEST_F(Buttons, TabReachesButtonsInOrderAndEnterOrSpaceActivates) {
    const Entity a = spawn(button::button_with_label({"A"}));
    const Entity b = spawn(button::button("plus"));
    const Entity c = spawn(button::button_with_label({"C"}));
    w.insert(b, ui::Disabled{});
    // One counter per button, in spawn order; the observers below write to it by reference.
    int activations[3] = {};
    const Entity all[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        w.observe<ui::Activate>(all[i], [&activations, i](World&, engine::On<ui::Activate>&) { ++activations[i]; });
    // Lays the buttons out and brings them into the UI tree before any key or pointer input is
    // sent.
    frame();
    tree().tab_navigation = true;
    key(ui::Key::Tab);
    frame();
    EXPECT_EQ(ui::focused(w), a);
    key(ui::Key::Enter);
    // Both keys are queued before one frame and each counts, hence two activations.
    key(ui::Key::Space);
    frame();
    EXPECT_EQ(activations[0], 2);
    key(ui::Key::Tab);
    frame();
    EXPECT_EQ(ui::focused(w), c); // the disabled button is not a stop
    key(ui::Key::Enter);
    frame();
    EXPECT_EQ(activations[2], 1);
    // Shift+Tab goes back from C to A, passing over the disabled button in this direction too.
    key(ui::Key::Tab, true);
    frame();
    EXPECT_EQ(ui::focused(w), a);
    // A press on a disabled button does not activate it either.
    point_at(b);
    press(true);
    press(false);
    frame();
    EXPECT_EQ(activations[1], 0);
    // And a pointer press on an enabled one does.
    point_at(c);
    press(true);
    press(false);
    frame();
    EXPECT_GE(activations[2], 1);
}

} // namespace

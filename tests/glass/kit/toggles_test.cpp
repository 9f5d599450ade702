// Toggle buttons and switch rows: their trees, checking by pointer and keyboard, the knob's
// travel and swell, disabled refusals, and texts that keep the palette they were built in.
#include "glass/dress/colour.hpp"
#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"
#include "glass/switch/switch.hpp"
#include "glass/toggle_button/toggle_button.hpp"
#include "kit_world.hpp"
#include "theme/palette.hpp"

namespace {

using namespace velmor_client;
using namespace kit;
namespace glass = velmor_client::glass;
namespace switch_ = velmor_client::glass::switch_;
namespace toggle_button = velmor_client::glass::toggle_button;

// Feeds pointer and key input to toggle buttons and switch rows, then reads the components that
// result. Being on is the presence of ui::Checked, which appears within a frame of the input; the
// surface and the knob's transform take longer to arrive. So state is checked after frame() and
// finished motion after settle(). TearDown restores the light look, since one case leaves the dark
// one on.
struct Toggles : KitWorld {
    void TearDown() override { theme::DARK.store(0); }
    // A row's second child is the track, and the track's first child is the knob. The indices are
    // not checked here, so a change to the row's tree must be made here too.
    Entity knob_of(Entity row) { return children(children(row)[1])[0]; }
    const ui::NodeTransform& transform(Entity e) { return *w.get<ui::NodeTransform>(e); }
};

TEST_F(Toggles, ToggleButtonTree) {
    // Much like the kit's button, but with ui::Checkbox in place of ui::Button, which is what
    // makes it hold a checked state.
    EXPECT_EQ(names(*engine::resolved_types(w, toggle_button::toggle_button("Bold"))),
              names(types<ui::UiNode, ui::Style, glass::toggle_button::ToggleButton, ui::Checkbox, ui::HoverFlag,
                          ui::TabIndex, glass::paint::Surface, glass::dress::Spring, ui::NodeTransform>()));
    const Entity t = spawn(toggle_button::toggle_button("Bold"));
    EXPECT_EQ(style(t).min_height, ui::Val::px(38.4f));
    EXPECT_EQ(style(t).padding, ui::Edges::axes(ui::Val::px(13.12f), ui::Val::px(8.8f)));
    EXPECT_EQ(style(t).border_radius, ui::Corners::all(ui::Val::px(999)));
    ASSERT_EQ(children(t).size(), 1u);
    const ui::TextBlock& label = text(children(t)[0]);
    EXPECT_EQ(label.text, "Bold");
    EXPECT_EQ(label.font.weight, 600);
    EXPECT_EQ(label.font.size, 16);
    EXPECT_EQ(label.font.line_height, engine::text::LineHeight::px(22));
    // -0.16 is a hundredth of the 16 px size, compared with room for float rounding.
    EXPECT_FLOAT_EQ(label.font.letter_spacing, -0.16f);
    frame();
    // At least 38.4 high; the label's line and padding make it 39.6.
    EXPECT_NEAR(node(t).computed.size.y, 39.6f, 0.5f);
}

TEST_F(Toggles, ToggleButtonChecksByClickAndKeysAndRefusesWhenDisabled) {
    const Entity t = spawn(toggle_button::toggle_button("Bold"));
    const Entity off = spawn(toggle_button::toggle_button("Disabled"));
    w.insert(off, ui::Disabled{});
    settle(2);
    // A copy, not a reference: the component changes in place, and a reference would compare equal
    // to itself later.
    const glass::paint::Surface rest = *w.get<glass::paint::Surface>(t);
    click(t);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(t));
    // Checked is there after one frame, but the look needs more frames to move away from rest.
    settle(60);
    EXPECT_NE(*w.get<glass::paint::Surface>(t), rest); // the checked look
    EXPECT_EQ(text(children(t)[0]).color, theme::LIGHT_PALETTE.on_accent);
    // Turned on before the first Tab is sent, as the focus checks below depend on it.
    tree().tab_navigation = true;
    key(ui::Key::Tab);
    frame();
    // With one enabled stop, Tab ends on t whether or not the click had already focused it.
    EXPECT_EQ(ui::focused(w), t);
    key(ui::Key::Space);
    frame();
    EXPECT_FALSE(w.has<ui::Checked>(t));
    // Space and Enter both toggle, so the state goes on, off and on again through this case.
    key(ui::Key::Enter);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(t));
    key(ui::Key::Tab);
    frame();
    EXPECT_EQ(ui::focused(w), t); // the disabled one is no stop: Tab wraps round
    click(off);
    frame();
    EXPECT_FALSE(w.has<ui::Checked>(off));
}

TEST_F(Toggles, SwitchRowTree) {
    const Entity row = spawn(switch_::switch_row({"Hotspot", "Share this connection"}));
    EXPECT_EQ(style(row).min_width, ui::Val::px(192));
    EXPECT_EQ(style(row).column_gap, ui::Val::px(16));
    EXPECT_TRUE(w.has<ui::Checkbox>(row));
    EXPECT_TRUE(w.has<ui::HoverFlag>(row));
    EXPECT_EQ(w.get<ui::TabIndex>(row)->value, 0);
    ASSERT_EQ(children(row).size(), 2u);
    const Entity column = children(row)[0];
    EXPECT_EQ(style(column).row_gap, ui::Val::px(2.4f));
    const auto lines = children(column);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text(lines[0]).font.weight, 620);
    EXPECT_EQ(text(lines[0]).font.size, 14.08f);
    // 19 and, below, 16 are the line heights the metrics table gives for 14.08 and 11.52.
    EXPECT_EQ(text(lines[0]).font.line_height, engine::text::LineHeight::px(19));
    EXPECT_EQ(text(lines[0]).color, theme::LIGHT_PALETTE.ink);
    EXPECT_EQ(text(lines[1]).font.size, 11.52f);
    EXPECT_EQ(text(lines[1]).font.line_height, engine::text::LineHeight::px(16));
    EXPECT_EQ(style(lines[1]).display, ui::Display::Flex);
    const Entity track = children(row)[1];
    EXPECT_TRUE(w.has<glass::switch_::Track>(track));
    EXPECT_EQ(style(track).width, ui::Val::px(49.6f));
    EXPECT_EQ(style(track).height, ui::Val::px(28));
    const Entity knob = knob_of(row);
    EXPECT_TRUE(w.has<glass::switch_::Knob>(knob));
    EXPECT_EQ(style(knob).position, ui::Position::Absolute);
    EXPECT_EQ(style(knob).left, ui::Val::px(3));
    EXPECT_EQ(style(knob).top, ui::Val::px(3));
    EXPECT_EQ(style(knob).width, ui::Val::px(30.4f));
    EXPECT_EQ(style(knob).height, ui::Val::px(22));
    // The knob keeps 3 px from the track on both sides, so its travel is what is left over: 49.6 -
    // 30.4 - 2 × 3 = 13.2. In height, 3 + 22 + 3 fills the 28. Changing a size means changing the
    // travel with it.
    EXPECT_FLOAT_EQ(switch_::KNOB_TRAVEL, 13.2f);
    const Entity bare = spawn(switch_::switch_row({"Wi-Fi", ""}));
    // An empty caption keeps its node, hidden, so the column has two children either way.
    EXPECT_EQ(style(children(children(bare)[0])[1]).display, ui::Display::None);
}

TEST_F(Toggles, KnobTravelsWhenCheckedAndSwellsWhilePressed) {
    const Entity row = spawn(switch_::switch_row({"Bluetooth", ""}));
    const Entity knob = knob_of(row);
    settle();
    EXPECT_EQ(transform(knob).translate_x, ui::Val::px(0));
    click(row);
    frame();
    ASSERT_TRUE(w.has<ui::Checked>(row));
    settle();
    EXPECT_NEAR(transform(knob).translate_x.value, 13.2f, 1e-3f);
    // Held: the knob swells and reaches further; let go off the row, it returns, still checked.
    point_at(row);
    // Only the press is sent, without a release, so the row stays held while the knob settles.
    press(true);
    settle();
    EXPECT_TRUE(w.has<ui::Pressed>(row));
    // The travel grows with the horizontal swell: 13.2 × 1.22 = 16.104.
    EXPECT_NEAR(transform(knob).translate_x.value, 16.104f, 1e-3f);
    EXPECT_NEAR(transform(knob).scale.x, 1.22f, 1e-4f);
    EXPECT_NEAR(transform(knob).scale.y, 1.3f, 1e-4f);
    // The pointer leaves before the button is released; a release on the row would be a click and
    // uncheck it.
    ui::pointer_move(tree(), {790, 590});
    press(false);
    settle();
    EXPECT_TRUE(w.has<ui::Checked>(row));
    EXPECT_NEAR(transform(knob).translate_x.value, 13.2f, 1e-3f);
    EXPECT_EQ(transform(knob).scale, glm::vec2(1));
    // The keyboard turns it off again.
    ui::set_focus(w, row, ui::FocusCause::Keyboard);
    // Focus was given directly, so this works without tab navigation being turned on.
    key(ui::Key::Space);
    settle();
    EXPECT_FALSE(w.has<ui::Checked>(row));
    EXPECT_NEAR(transform(knob).translate_x.value, 0, 1e-3f);
}

TEST_F(Toggles, DisabledSwitchRefusesPointerAndKeys) {
    const Entity row = spawn(switch_::switch_row({"Disabled", ""}));
    // Disabled goes on before any input and has frames to take effect.
    w.insert(row, ui::Disabled{});
    settle(2);
    click(row);
    // Focus is requested directly because Tab does not stop at disabled controls, and the key
    // should still be tried on this row.
    ui::set_focus(w, row, ui::FocusCause::Keyboard);
    key(ui::Key::Space);
    settle(2);
    EXPECT_FALSE(w.has<ui::Checked>(row));
}

TEST_F(Toggles, SwitchTextsKeepThePaletteTheyWereBuiltIn) {
    const Entity row = spawn(switch_::switch_row({"Wi-Fi", "Caption"}));
    // Switched after the row was built and then given frames, so any later recolouring would show
    // in the checks below.
    theme::DARK.store(1);
    settle(3);
    const auto lines = children(children(row)[0]);
    EXPECT_EQ(text(lines[0]).color, theme::LIGHT_PALETTE.ink);
    EXPECT_EQ(text(lines[1]).color, glass::dress::soft_ink(theme::LIGHT_PALETTE.ink, theme::LIGHT_PALETTE.ink_muted));
    // A row built now takes the dark ink, so the palette is chosen when the scene is made.
    const Entity dark = spawn(switch_::switch_row({"Wi-Fi", ""}));
    EXPECT_EQ(text(children(children(dark)[0])[0]).color, theme::DARK_PALETTE.ink);
}

} // namespace

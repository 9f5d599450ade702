// Checkbox rows, radio groups, list rows and plates: trees, checking by pointer and keyboard,
// exactly one radio chosen, the pressed look while held, disabled refusals, plate overrides.
#include "assets/assets.hpp"
#include "glass/checkbox/checkbox.hpp"
#include "glass/dress/state.hpp"
#include "glass/paint/surface.hpp"
#include "glass/plate/look.hpp"
#include "glass/radio/radio.hpp"
#include "glass/row/row.hpp"
#include "glass/scenes/text.hpp"
#include "kit_world.hpp"
#include "theme/palette.hpp"

#include <array>

namespace {

using namespace velmor_client;
using namespace kit;
namespace glass = velmor_client::glass;
namespace checkbox = velmor_client::glass::checkbox;
namespace radio = velmor_client::glass::radio;

using Choices = KitWorld;

// The row has two children, the tick box and a column of texts. The row carries the checkbox
// behaviour, hover flag and tab stop; the box is only a drawn part.
TEST_F(Choices, CheckboxRowTree) {
    const Entity row = spawn(checkbox::checkbox_row({"Digest", "Once a week"}));
    EXPECT_TRUE(w.has<ui::Checkbox>(row));
    EXPECT_TRUE(w.has<ui::HoverFlag>(row));
    EXPECT_EQ(w.get<ui::TabIndex>(row)->value, 0);
    EXPECT_EQ(style(row).column_gap, ui::Val::px(9.6f));
    EXPECT_EQ(style(row).align_items, ui::Align::Start);
    ASSERT_EQ(children(row).size(), 2u);
    const Entity box = children(row)[0];
    // The first scene of the pair is the box itself, resolved alone here to check its components
    // in order.
    EXPECT_EQ(names(*engine::resolved_types(w, glass::resolve_tick_box_scene("a", "b")[0])),
              names(types<ui::UiNode, ui::Style, glass::checkbox::Tick, glass::paint::Surface, glass::dress::Spring,
                          ui::NodeTransform, ui::Pickable>()));
    EXPECT_EQ(style(box).width, ui::Val::px(22));
    EXPECT_EQ(style(box).height, ui::Val::px(22));
    EXPECT_EQ(style(box).margin.top, ui::Val::px(1.27f));
    EXPECT_EQ(style(box).border_radius, ui::Corners::all(ui::Val::px(6.4f)));
    // The box ignores the pointer, so a press on it is left to the row.
    EXPECT_EQ(*w.get<ui::Pickable>(box), ui::Pickable::ignore());
    ASSERT_EQ(children(box).size(), 1u);
    EXPECT_EQ(text(children(box)[0]).text, assets::icon_text("check"));
    // The check glyph is half the 22 pixel box.
    EXPECT_EQ(text(children(box)[0]).font.size, 11);
    const auto texts = children(children(row)[1]);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(text(texts[0]).text, "Digest");
    EXPECT_EQ(text(texts[1]).text, "Once a week");
}

TEST_F(Choices, CheckboxRowChecksShowsTheTickAndIsPressedWhileHeld) {
    const Entity row = spawn(checkbox::checkbox_row({"Email", ""}));
    const Entity box = children(row)[0];
    const Entity tick = children(box)[0];
    // Lays the row out before point_at() reads its position, and gives the tick its unchecked
    // colour.
    settle(3);
    EXPECT_EQ(text(tick).color.a, 0); // hidden while unchecked
    point_at(row);
    press(true);
    dress_frame();
    EXPECT_TRUE(w.has<ui::Pressed>(row));
    // Only the row gets the Pressed component; the box learns of the press through part_state(),
    // which is what its look is drawn from.
    EXPECT_TRUE(glass::dress::part_state(w, box).pressed);
    press(false);
    settle(3);
    EXPECT_FALSE(w.has<ui::Pressed>(row));
    // The row becomes checked on release, not while it is held.
    EXPECT_TRUE(w.has<ui::Checked>(row));
    EXPECT_EQ(text(tick).color, theme::LIGHT_PALETTE.on_accent);
    // Enter goes to the focused control, so focus is set first. It then toggles the row back to
    // unchecked and the tick turns transparent again.
    ui::set_focus(w, row, ui::FocusCause::Keyboard);
    key(ui::Key::Enter);
    settle(3);
    EXPECT_FALSE(w.has<ui::Checked>(row));
    EXPECT_EQ(text(tick).color.a, 0);
}

TEST_F(Choices, DisabledCheckboxRowsKeepTheirState) {
    const Entity off = spawn(checkbox::checkbox_row({"Disabled", ""}));
    const Entity on = spawn(checkbox::checkbox_row({"Disabled", ""}));
    w.insert(off, ui::Disabled{});
    w.insert(on, ui::Disabled{});
    // Checked is inserted directly, since a disabled row cannot be checked by use. The pair then
    // covers both states a refusal has to keep.
    w.insert(on, ui::Checked{});
    settle(2);
    for (Entity e : {off, on}) {
        click(e);
        ui::set_focus(w, e, ui::FocusCause::Keyboard);
        key(ui::Key::Space);
        frame();
    }
    EXPECT_FALSE(w.has<ui::Checked>(off));
    EXPECT_TRUE(w.has<ui::Checked>(on));
}

// A group of three options, the last one disabled. Nothing is chosen at the start, so each test
// makes its own first choice.
struct Radios : KitWorld {
    Entity group;
    std::array<Entity, 3> options{};
    // The base SetUp() has to run first, as it makes the screen that the group is spawned under.
    // The closing frames give the options positions, which click() needs.
    void SetUp() override {
        KitWorld::SetUp();
        std::vector<engine::Scene> rows;
        rows.push_back(radio::radio_row({"Solo", ""}));
        rows.push_back(radio::radio_row({"Team", "Up to ten people"}));
        rows.push_back(radio::radio_row({"Organization", ""}));
        group = spawn(radio::radio_group(std::move(rows)));
        for (int i = 0; i < 3; ++i) options[i] = children(group)[i];
        w.insert(options[2], ui::Disabled{});
        settle(2);
    }
    // Counts over the disabled option as well, so a choice that wrongly reached it would show up.
    int checked_count() {
        int n = 0;
        for (Entity e : options) n += w.has<ui::Checked>(e) ? 1 : 0;
        return n;
    }
};

TEST_F(Radios, Tree) {
    EXPECT_TRUE(w.has<ui::RadioGroup>(group));
    EXPECT_EQ(w.get<ui::TabIndex>(group)->value, 0);
    EXPECT_EQ(style(group).flex_direction, ui::FlexDirection::Column);
    EXPECT_EQ(style(group).row_gap, ui::Val::px(11.52f));
    EXPECT_EQ(style(group).margin.left, ui::Val::px(2));
    for (Entity e : options) {
        EXPECT_TRUE(w.has<ui::RadioButton>(e));
        EXPECT_TRUE(w.has<ui::HoverFlag>(e));
        // Options are not tab stops; the group alone has a tab index, and arrow keys move inside
        // it.
        EXPECT_FALSE(w.has<ui::TabIndex>(e));
        const Entity dot = children(e)[0];
        EXPECT_TRUE(w.has<glass::radio::Dot>(dot));
        EXPECT_EQ(style(dot).border_radius, ui::Corners::all(ui::Val::px(11)));
        // Unlike the tick box, the dot has no glyph child, so its checked look has to come from
        // its own surface.
        EXPECT_TRUE(children(dot).empty());
    }
}

TEST_F(Radios, ExactlyOneChosenAndTheDisabledOneRefuses) {
    EXPECT_EQ(checked_count(), 0);
    click(options[1]);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(options[1]));
    EXPECT_EQ(checked_count(), 1);
    click(options[0]);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(options[0]));
    EXPECT_EQ(checked_count(), 1);
    // The disabled option neither takes the choice nor clears the one already made on option 0.
    click(options[2]);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(options[0]));
    EXPECT_EQ(checked_count(), 1);
    click(options[0]); // choosing the chosen one keeps it
    frame();
    EXPECT_EQ(checked_count(), 1);
}

TEST_F(Radios, OptionIsPressedWhileHeldAndItsDotFollows) {
    point_at(options[1]);
    press(true);
    dress_frame();
    EXPECT_TRUE(w.has<ui::Pressed>(options[1]));
    EXPECT_TRUE(glass::dress::part_state(w, children(options[1])[0]).pressed);
    // A copy and not a reference, because the frames below repaint this same component.
    const glass::paint::Surface before = *w.get<glass::paint::Surface>(children(options[1])[0]);
    press(false);
    settle();
    EXPECT_FALSE(w.has<ui::Pressed>(options[1]));
    EXPECT_NE(*w.get<glass::paint::Surface>(children(options[1])[0]), before); // the checked look
}

// The choice goes none, 0, 1, 0, 1. Option 2 is disabled, so Right from 1 passes it and wraps to
// 0, and Up from 0 wraps past it to 1.
TEST_F(Radios, ArrowKeysMoveTheChoiceAcrossEnabledOptions) {
    tree().tab_navigation = true;
    // Arrow keys work on the focused control, so the group has to be reached by Tab before they
    // are sent.
    key(ui::Key::Tab);
    frame();
    ASSERT_EQ(ui::focused(w), group);
    key(ui::Key::Down);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(options[0]));
    key(ui::Key::Down);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(options[1]));
    key(ui::Key::Right); // past the disabled one, round to the first
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(options[0]));
    key(ui::Key::Up);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(options[1]));
    EXPECT_EQ(checked_count(), 1);
}

TEST_F(Choices, PlateTakesItsPartsAndOverridesFromItsFirstFrame) {
    // Has to come before the spawn: it is what makes a bare Plate bring its Surface, Spring and
    // NodeTransform with it, as checked below before any frame has run.
    glass::dress::require_part_components(w);
    const Entity plate = w.spawn(ui::UiNode{}, glass::plate::Plate{});
    w.set_parent(plate, screen);
    // A plain text child with no colour of its own set; the plate's ink is what colours it.
    ui::TextBlock label;
    label.text = "Inked";
    const Entity child = w.spawn(ui::UiNode{}, label);
    w.set_parent(child, plate);
    ASSERT_TRUE(w.has<glass::paint::Surface>(plate));
    ASSERT_TRUE(w.has<glass::dress::Spring>(plate));
    ASSERT_TRUE(w.has<ui::NodeTransform>(plate));
    dress_frame();
    EXPECT_FALSE(w.get<glass::paint::Surface>(plate)->layers.empty());
    settle(3);
    EXPECT_EQ(text(child).color, theme::LIGHT_PALETTE.ink);
    const ui::Color red{0.9f, 0.1f, 0.1f, 1};
    // An override shows in full after one dress frame, and so does its removal below; the text
    // does not ease from one ink to the other.
    w.get_mut<glass::plate::Plate>(plate)->ink = red;
    dress_frame();
    EXPECT_EQ(text(child).color, red);
    w.get_mut<glass::plate::Plate>(plate)->ink.reset();
    dress_frame();
    EXPECT_EQ(text(child).color, theme::LIGHT_PALETTE.ink);
}

TEST_F(Choices, RowTreeAndItsSelectedLook) {
    const glass::row::RowShape shape{.padding = ui::Edges::px(8), .column_gap = 9.6f, .radius = 14};
    EXPECT_EQ(names(*engine::resolved_types(w, glass::row::row_scene(shape))),
              names(types<ui::UiNode, ui::Style, glass::row::Row, ui::Button, ui::HoverFlag, ui::TabIndex,
                          glass::paint::Surface, glass::dress::Spring, ui::NodeTransform>()));
    const Entity plain =
        spawn(glass::row::row_scene(shape, {glass::resolve_template_scene(glass::text_record("a", 400, 12, {}))}));
    // Copied from the same shape, so selected is the only setting in which the two rows differ.
    glass::row::RowShape picked = shape;
    picked.selected = true;
    const Entity chosen = spawn(glass::row::row_scene(picked));
    EXPECT_EQ(style(plain).column_gap, ui::Val::px(9.6f));
    EXPECT_EQ(style(plain).align_items, ui::Align::Center);
    EXPECT_EQ(children(plain).size(), 1u);
    EXPECT_TRUE(w.get<glass::row::Row>(chosen)->selected);
    // The default 90 frames let the springs come to rest, so that whole surfaces can be compared.
    settle();
    EXPECT_NE(*w.get<glass::paint::Surface>(plain), *w.get<glass::paint::Surface>(chosen));
    w.get_mut<glass::row::Row>(plain)->selected = true;
    settle();
    // Selecting a live row ends in exactly the surface of a row spawned selected, so the look
    // depends on the current flag and not on how it was reached.
    EXPECT_EQ(*w.get<glass::paint::Surface>(plain), *w.get<glass::paint::Surface>(chosen));
}

} // namespace

namespace {

// Tab visits the controls in tree order: a radio group is one stop (its options are not), a
// disabled control none; Enter or Space works the focused one.
TEST_F(Choices, TabOrderAcrossTheKitsControls) {
    // Spawn order is tree order and so the expected tab order. The disabled row sits second to
    // show that it is passed over.
    const Entity check = spawn(checkbox::checkbox_row({"Email", ""}));
    const Entity off = spawn(checkbox::checkbox_row({"Disabled", ""}));
    w.insert(off, ui::Disabled{});
    std::vector<engine::Scene> rows;
    rows.push_back(radio::radio_row({"Solo", ""}));
    rows.push_back(radio::radio_row({"Team", ""}));
    const Entity group = spawn(radio::radio_group(std::move(rows)));
    const Entity last = spawn(checkbox::checkbox_row({"Push", ""}));
    frame();
    tree().tab_navigation = true;
    std::vector<Entity> visited;
    // There are three stops, so the fourth Tab wraps round to the first checkbox.
    for (int i = 0; i < 4; ++i) {
        key(ui::Key::Tab);
        frame();
        // Focus is read after the frame, since the Tab key is only queued until then.
        visited.push_back(ui::focused(w));
    }
    EXPECT_EQ(visited, (std::vector<Entity>{check, group, last, check}));
    // Focus is back on the first checkbox after the wrap, so Space checks that one.
    key(ui::Key::Space);
    frame();
    EXPECT_TRUE(w.has<ui::Checked>(check));
    // Shift+Tab from the first stop wraps backwards to the last.
    key(ui::Key::Tab, true);
    frame();
    EXPECT_EQ(ui::focused(w), last);
}

} // namespace

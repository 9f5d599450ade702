// Window messages reach the UI: pointer, wheel lines, named keys, typing and composition.
#include <engine/ui/layout.hpp>
#include <engine/ui/window_input.hpp>

#include <gtest/gtest.h>

using namespace engine::ui;

namespace {

// Window events are fed by hand into a UI tree with one camera, and the tree's state is checked
// after them, so no real window is needed. One test looks only at how a key press is translated.
// The other is a single running scenario whose steps depend on each other: layout comes before the
// pointer, and the click gives the focus that typing and composition need.
engine::KeyInput window_key(std::string logical, engine::Modifiers mods = {}) {
    engine::KeyInput k;
    k.pressed = true;
    k.logical = std::move(logical);
    k.modifiers = mods;
    return k;
}

TEST(WindowInput, KeysAreNamedOrCharacters) {
    EXPECT_EQ(key_of(window_key("Return")).key, Key::Enter);
    EXPECT_EQ(key_of(window_key(" ")).key, Key::Space);
    EXPECT_EQ(key_of(window_key("PageDown")).key, Key::PageDown);
    const KeyInput a = key_of(window_key("A", {.ctrl = true, .shift = true}));
    EXPECT_EQ(a.key, Key::Character);
    // The letter comes out in lower case while Shift stays in the modifiers.
    EXPECT_EQ(a.ch, U'a');
    EXPECT_TRUE(a.mods.ctrl && a.mods.shift && !a.mods.alt);
    EXPECT_EQ(key_of(window_key("ß")).ch, U'ß');
    EXPECT_EQ(key_of(window_key("F5")).key, Key::Other);
}

TEST(WindowInput, MessagesDriveHoverFocusTypingCompositionAndScrolling) {
    UiTree t;
    t.add_camera(Camera{.physical_size = {200, 200}, .default_ui = true});
    Style list;
    list.width = 100_px;
    list.height = 50_px;
    list.flex_direction = FlexDirection::Column;
    list.overflow = Overflow::scroll_y();
    const NodeId scroller = t.spawn(list);
    Style field;
    field.height = 40_px;
    // Shrinking would fit both 40 px fields into the 50 px list and leave nothing to scroll; kept
    // whole they take 80.
    field.flex_shrink = 0;
    const NodeId input = t.spawn(field, scroller);
    t.get(input).editable = EditableText{};
    t.get(input).tab_index = 0;
    t.spawn(field, scroller);
    // The pointer is matched against laid-out boxes, so layout has to run before the first event.
    update(t);

    feed(t, engine::PointerMoved{10, 10});
    EXPECT_TRUE(t.get(input).hovered);
    feed(t, engine::PointerButtonInput{engine::PointerButton::left, true, 10, 10, 1});
    feed(t, engine::PointerButtonInput{engine::PointerButton::left, false, 10, 10, 1});
    EXPECT_EQ(t.focus.node, input);
    EXPECT_TRUE(feed(t, engine::TextInput{"héllo"}));
    EXPECT_EQ(t.get(input).editable->text, "héllo");
    EXPECT_TRUE(feed(t, window_key("Backspace")));
    EXPECT_EQ(t.get(input).editable->text, "héll");
    EXPECT_FALSE(feed(t, window_key("Return"))); // the program's
    // A composition's cursor counts characters.
    feed(t, engine::ImeEditing{"日本", 1, 0});
    // The caret is stored in bytes: one character in becomes 3, the UTF-8 length of 日.
    EXPECT_EQ(t.get(input).editable->preedit_caret, std::string("日").size());
    EXPECT_FALSE(t.get(input).editable->empty());
    feed(t, engine::TextInput{"日本"});
    EXPECT_EQ(t.get(input).editable->text, "héll日本");
    // One wheel line down scrolls 12 logical pixels here; the list holds 30 more.
    EXPECT_TRUE(feed(t, engine::WheelInput{0, -1}, 12));
    EXPECT_EQ(t.get(scroller).scroll.y, 12);
    // Five lines ask for 60 more, 72 in all, but the offset stops at the 30 that overflow.
    EXPECT_TRUE(feed(t, engine::WheelInput{0, -5}, 12));
    EXPECT_EQ(t.get(scroller).scroll.y, 30);
    feed(t, engine::PointerLeft{});
    EXPECT_FALSE(t.get(input).hovered);
}

} // namespace

// SDL events in, engine messages out: the translation needs no window.
#include <engine/window/events.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace engine {
namespace {

// Builds a key event with just the fields the tests vary. The defaults stand for a first press
// with no modifier held.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode code, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event text(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The copy stops one byte short of the array, which keeps the last byte for the terminator. A
    // shorter text is padded with zeros by strncpy.
    std::strncpy(e.text.text, s, sizeof e.text.text - 1);
    return e;
}

SDL_Event window_event(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

// The batch holds five events and gives five messages in the same order. The text "A" is used
// twice: it is attached to the key press right before it and also stays a message of its own, so a
// reader of keys and a reader of text must not both insert it.
TEST(WindowEvents, KeysCarryLogicalKeyTextPhysicalKeyModifiersAndRepeat) {
    const std::vector<SDL_Event> batch{
        key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT),
        text("A"),
        key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_RALT, 1),
        key(SDL_KEYUP, SDLK_UP, SDL_SCANCODE_UP, KMOD_LGUI),
        key(SDL_KEYDOWN, SDLK_SLASH, SDL_SCANCODE_SLASH),
    };
    const auto out = translate_events(batch, 1);
    ASSERT_EQ(out.size(), 5u);

    const auto& a = std::get<KeyInput>(out[0]);
    EXPECT_TRUE(a.pressed);
    EXPECT_FALSE(a.repeat);
    EXPECT_EQ(a.logical, "a");
    EXPECT_EQ(a.text, "A");
    EXPECT_EQ(a.physical, static_cast<std::uint32_t>(SDL_SCANCODE_A));
    EXPECT_EQ(a.physical_name, "A");
    // The third flag is shift, the only modifier on this press. The logical key stays "a" all the
    // same; the effect of shift shows in the text.
    EXPECT_EQ(a.modifiers, (Modifiers{false, false, true, false}));
    EXPECT_EQ(std::get<TextInput>(out[1]).text, "A"); // the text is still its own message

    // No text event follows this press, as the next event is a key release, so its text stays
    // empty. Left control and right alt set the first two flags: the side of the keyboard is not
    // kept.
    const auto& enter = std::get<KeyInput>(out[2]);
    EXPECT_EQ(enter.logical, "Return");
    EXPECT_TRUE(enter.repeat);
    EXPECT_TRUE(enter.text.empty());
    EXPECT_EQ(enter.modifiers, (Modifiers{true, true, false, false}));

    const auto& up = std::get<KeyInput>(out[3]);
    EXPECT_FALSE(up.pressed);
    EXPECT_EQ(up.logical, "Up");
    EXPECT_TRUE(up.modifiers.super);

    EXPECT_EQ(std::get<KeyInput>(out[4]).logical, "/");
}

TEST(WindowEvents, PointerImeDropFocusResizeAndOneCloseFromTwoSdlEvents) {
    // The vector value-initialises its elements, so each field that is not set below is zero.
    std::vector<SDL_Event> batch(12);
    batch[0].type = SDL_MOUSEMOTION;
    batch[0].motion.x = 10;
    batch[0].motion.y = 20;
    batch[1].type = SDL_MOUSEBUTTONDOWN;
    batch[1].button.button = SDL_BUTTON_RIGHT;
    batch[1].button.x = 3;
    batch[1].button.y = 4;
    batch[1].button.clicks = 2;
    batch[2].type = SDL_MOUSEBUTTONUP;
    batch[2].button.button = SDL_BUTTON_LEFT;
    batch[3].type = SDL_MOUSEWHEEL;
    batch[3].wheel.preciseY = -1.5f;
    // A flipped direction means that SDL reports the wheel with its sign turned round. The
    // translation turns it back, so -1.5 arrives as 1.5. The scale factor of 2 does not touch it.
    batch[3].wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    batch[4].type = SDL_TEXTEDITING;
    std::strcpy(batch[4].edit.text, "かな");
    batch[4].edit.start = 1;
    batch[4].edit.length = 2;
    batch[5].type = SDL_DROPFILE;
    // SDL gives the name of a dropped file as memory from its own allocator, to be released with
    // SDL_free. The event therefore carries an SDL_strdup copy and not a literal.
    batch[5].drop.file = SDL_strdup("/tmp/a file.txt");
    batch[6] = window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    batch[7] = window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    batch[8] = window_event(SDL_WINDOWEVENT_SIZE_CHANGED);
    batch[8].window.data1 = 300;
    batch[8].window.data2 = 200;
    batch[9] = window_event(SDL_WINDOWEVENT_LEAVE);
    // SDL sends SDL_QUIT after the close event of the last window, so one close by the user
    // arrives as two events. They must merge into one CloseRequested: twelve events go in and
    // eleven messages come out.
    batch[10] = window_event(SDL_WINDOWEVENT_CLOSE);
    batch[11].type = SDL_QUIT;

    const auto out = translate_events(batch, 2);
    ASSERT_EQ(out.size(), 11u);
    const auto& moved = std::get<PointerMoved>(out[0]);
    EXPECT_FLOAT_EQ(moved.x, 20); // physical pixels: scale factor 2
    EXPECT_FLOAT_EQ(moved.y, 40);
    const auto& press = std::get<PointerButtonInput>(out[1]);
    EXPECT_EQ(press.button, PointerButton::right);
    EXPECT_TRUE(press.pressed);
    EXPECT_FLOAT_EQ(press.x, 6);
    EXPECT_EQ(press.clicks, 2);
    EXPECT_FALSE(std::get<PointerButtonInput>(out[2]).pressed);
    EXPECT_FLOAT_EQ(std::get<WheelInput>(out[3]).y, 1.5f);
    const auto& ime = std::get<ImeEditing>(out[4]);
    EXPECT_EQ(ime.text, "かな");
    EXPECT_EQ(ime.cursor, 1);
    EXPECT_EQ(std::get<FileDropped>(out[5]).path, "/tmp/a file.txt");
    EXPECT_TRUE(std::get<FocusChanged>(out[6]).focused);
    EXPECT_FALSE(std::get<FocusChanged>(out[7]).focused);
    // The width stays 300 although the scale factor is 2, while the pointer at 10, 20 came out as
    // 20, 40. Sizes from this event are passed on as they are.
    EXPECT_EQ(std::get<Resized>(out[8]).width, 300);
    EXPECT_TRUE(std::holds_alternative<PointerLeft>(out[9]));
    EXPECT_TRUE(std::holds_alternative<CloseRequested>(out[10]));
}

// An event with nothing but its type, enough where a case depends on the order of the kinds of
// event and not on their contents.
SDL_Event of_type(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// frame_share gives the number of events, counted from the front of the queue, that one frame may
// take. Events up to and including the first press go together and the rest wait, so two shortcuts
// queued at once are handled in two frames.
TEST(WindowEvents, AFrameTakesEventsUpToItsFirstKeyPressTextOrButton) {
    const SDL_Event move = of_type(SDL_MOUSEMOTION), wheel = of_type(SDL_MOUSEWHEEL),
                    down = of_type(SDL_MOUSEBUTTONDOWN), up = of_type(SDL_MOUSEBUTTONUP),
                    ctrl_k = key(SDL_KEYDOWN, SDLK_k, SDL_SCANCODE_K, KMOD_LCTRL),
                    k_up = key(SDL_KEYUP, SDLK_k, SDL_SCANCODE_K, KMOD_LCTRL),
                    escape = key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE),
                    ctrl_1 = key(SDL_KEYDOWN, SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL);
    // In the key and text case the share is 3: the motion, the press of ctrl_1 and the text that
    // directly follows it. The release and the escape press are left for later. In the click case
    // the share is 2, motion and button down, so the release is handled in a later frame than its
    // press.
    const struct {
        const char* name;
        std::vector<SDL_Event> queued;
        std::size_t share;
    } cases[] = {
        {"nothing", {}, 0},
        {"motion and wheel only", {move, wheel, move}, 3},
        {"two shortcuts: one each", {ctrl_k, k_up, escape}, 1},
        {"a key with the text it typed", {move, ctrl_1, text("1"), k_up, escape}, 3},
        {"text on its own", {text("a"), text("b")}, 1},
        {"a click is two frames", {move, down, up, move}, 2},
        {"releases do not end a frame", {k_up, move, k_up}, 3},
        {"a key press last", {wheel, escape}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(frame_share(c.queued), c.share) << c.name;
}

} // namespace
} // namespace engine

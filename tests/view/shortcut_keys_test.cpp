// The keyboard as the window reports it (SDL's events, several in one burst), through the frame's
// share of them, the shortcuts and the UI: a key that a shortcut takes types nothing, "?" is known
// by the character it types, and each key of a burst meets the state the one before it left.
#include "view_fixture.hpp"

#include <engine/ui/interact.hpp>
#include <engine/window/events.hpp>

#include <SDL.h>

#include <cstring>

namespace view_test {
namespace {

using engine::ui::EditableText;
using engine::ui::focused;

SDL_Event key_event(Uint32 type, SDL_Keycode sym, SDL_Scancode code, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text_event(const std::string& s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, s.c_str(), sizeof e.text.text - 1);
    return e;
}

// One key struck as X11 reports it: the press, the text it typed (when it typed one), the release.
std::vector<SDL_Event> stroke(SDL_Keycode sym, SDL_Scancode code, Uint16 mod = 0, std::string typed = {}) {
    std::vector<SDL_Event> out{key_event(SDL_KEYDOWN, sym, code, mod)};
    if (!typed.empty()) out.push_back(text_event(typed));
    out.push_back(key_event(SDL_KEYUP, sym, code, mod));
    return out;
}

std::vector<SDL_Event> typing(const std::string& text) {
    std::vector<SDL_Event> out;
    for (char c : text) {
        const auto code = c == ' ' ? SDL_SCANCODE_SPACE : SDL_Scancode(SDL_SCANCODE_A + (c - 'a'));
        const auto more = stroke(SDL_Keycode(c), code, 0, std::string(1, c));
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::vector<SDL_Event> operator+(std::vector<SDL_Event> a, const std::vector<SDL_Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ShortcutKeys : public Views {
protected:
    void SetUp() override {
        Views::SetUp();
        link.emplace(signed_in());
    }
    void TearDown() override {
        link.reset();
        Views::TearDown();
    }
    // A burst that arrives all at once: frames run until the window's queue is empty, each taking
    // its share, as the program's frame loop does.
    void burst(std::vector<SDL_Event> queued) {
        while (!queued.empty()) {
            const std::size_t share = engine::frame_share(queued);
            const std::vector<SDL_Event> now(queued.begin(), queued.begin() + std::ptrdiff_t(share));
            queued.erase(queued.begin(), queued.begin() + std::ptrdiff_t(share));
            send(engine::translate_events(now, 1));
            frames();
        }
        frames();
    }
    void open_launch() {
        world().resource_mut<app::Presses>().taps.push_back(Tap{Tap::Open{false, LAUNCH}});
        frames(2);
        ASSERT_EQ(focused(world()), field(app::Field::Composer));
    }
    std::string text_of(app::Field::Kind kind) { return world().get<EditableText>(field(kind))->text; }

    std::optional<LinkEnd> link;
};

TEST_F(ShortcutKeys, ShortcutKeysTypeNothingInTheComposer) {
    struct Case {
        const char* name;
        SDL_Keycode sym;
        SDL_Scancode code;
        std::string typed;
    };
    std::vector<Case> cases;
    for (int d = 1; d <= 9; ++d)
        cases.push_back({"Ctrl+digit", SDL_Keycode('0' + d), SDL_Scancode(SDL_SCANCODE_1 + d - 1), std::to_string(d)});
    cases.push_back({"Ctrl+0", SDLK_0, SDL_SCANCODE_0, "0"});
    cases.push_back({"Ctrl+.", SDLK_PERIOD, SDL_SCANCODE_PERIOD, "."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (" " + c.typed));
        open_launch();
        burst(stroke(c.sym, c.code, KMOD_LCTRL, c.typed));
        EXPECT_EQ(text_of(app::Field::Composer), "");
    }
}

TEST_F(ShortcutKeys, TheQuestionMarkIsKnownByTheCharacterItTypes) {
    const struct {
        const char* name;
        std::vector<SDL_Event> keys;
    } cases[] = {
        {"Shift and the slash key", stroke(SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LSHIFT, "?")},
        {"Shift and the comma key (AZERTY)", stroke(SDLK_COMMA, SDL_SCANCODE_M, KMOD_LSHIFT, "?")},
        {"a key of its own, no Shift", stroke(SDLK_QUESTION, SDL_SCANCODE_MINUS, 0, "?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(focused(world()));
        burst(c.keys);
        EXPECT_EQ(state().dialog, Dialog(Dialog::Shortcuts{}));
        burst(stroke(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
        EXPECT_FALSE(state().dialog);
    }
    // The slash alone still goes to the composer, without typing itself there.
    open_launch();
    engine::ui::clear_focus(world().resource_mut<engine::ui::UiTree>());
    burst(stroke(SDLK_SLASH, SDL_SCANCODE_SLASH, 0, "/"));
    EXPECT_EQ(focused(world()), field(app::Field::Composer));
    EXPECT_EQ(text_of(app::Field::Composer), "");
}

TEST_F(ShortcutKeys, EachKeyOfABurstMeetsTheStateTheOneBeforeLeft) {
    open_launch();
    // New group, a name and Return, as fast as a person types them: the name goes into the form,
    // nothing is sent from the composer under it.
    burst(stroke(SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL, "n") + typing("ops team") +
          stroke(SDLK_RETURN, SDL_SCANCODE_RETURN));
    EXPECT_EQ(state().dialog, Dialog(Dialog::NewGroup{}));
    EXPECT_EQ(text_of(app::Field::Title), "ops team");
    EXPECT_EQ(text_of(app::Field::Composer), "");
    EXPECT_TRUE(only<link::Command::Send>(drain(link->commands)).empty());
    burst(stroke(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));

    // The palette opened and closed in one burst, again and again, leaves nothing open.
    std::vector<SDL_Event> both;
    for (int i = 0; i < 20; ++i)
        both = both + std::vector<SDL_Event>{key_event(SDL_KEYDOWN, SDLK_k, SDL_SCANCODE_K, KMOD_LCTRL),
                                             key_event(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0),
                                             key_event(SDL_KEYUP, SDLK_k, SDL_SCANCODE_K, KMOD_LCTRL),
                                             key_event(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0)};
    burst(both);
    EXPECT_FALSE(state().dialog);
    EXPECT_EQ(focused(world()), field(app::Field::Composer));
}

} // namespace
} // namespace view_test

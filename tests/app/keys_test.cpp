// Key messages of the window through the shortcut table: which Tap each key press becomes in
// which context, and the palette's arrows. The first test runs the keys alone so the taps stay
// in Presses; the last goes on through the actions.
#include "shell_fixture.hpp"

namespace shell_test {
namespace {

// Builds a key going down. The logical text is what the layout produces and the physical code is
// the place on the keyboard; they are separate arguments so that a case can make them disagree.
engine::KeyInput press_of(std::string logical, std::uint32_t physical, engine::Modifiers mods = {},
                          bool repeat = false) {
    engine::KeyInput k;
    k.pressed = true;
    k.repeat = repeat;
    k.logical = std::move(logical);
    k.physical = physical;
    k.modifiers = mods;
    return k;
}

// USB usage codes.
constexpr std::uint32_t K = 14, L = 15, N = 17, ONE = 30, ZERO = 39, RETURN = 40, ESCAPE = 41, SLASH = 56, DOWN = 81,
                        UP = 82, X = 27;
// The four flags are positional: control, alt, shift, super.
const engine::Modifiers CTRL{true, false, false, false}, SHIFT{false, false, true, false},
    ALT{false, true, false, false}, CTRL_SHIFT{true, false, true, false}, CTRL_SUPER{true, false, false, true};

// SignedOut leaves the ledger empty. The other three load the organization, and the two panel
// values also open a dialog, People or SignIn, because an open dialog changes which shortcuts
// apply.
enum class Where { SignedOut, Workspace, Panel, SignInPanel };

// Every case gets its own App, so a tap left by one can't satisfy the next. The state is completed
// before it is moved into the world, and a focused field is a bare entity with editable text and a
// Field kind.
TEST(KeysTest, KeyPressesBecomeTheFirstMatchingRowsTap) {
    struct Case {
        const char* name;
        engine::KeyInput key;
        Where where;
        std::optional<app::Field::Kind> focused;
        std::optional<Tap> tap;
    };
    // Return depends on the focused field: it sends from the composer, creates from the
    // instructions and invites from the e-mail. A held key repeats stepping through the list but
    // not sending, which would otherwise go out again and again. In a text field the slash is left
    // as text. An extra Super doesn't stop Ctrl+K. When the layout gives a character outside the
    // table, such as "ł", the physical L decides; when it gives "k", that wins even on the
    // physical X key.
    const Case cases[] = {
        {"palette", press_of("k", K, CTRL), Where::Workspace, std::nullopt, Tap{Tap::Palette{}}},
        {"palette while signed out", press_of("k", K, CTRL), Where::SignedOut, std::nullopt, std::nullopt},
        {"palette, Super held", press_of("k", K, CTRL_SUPER), Where::Workspace, std::nullopt, Tap{Tap::Palette{}}},
        {"k with Alt", press_of("k", K, ALT), Where::Workspace, std::nullopt, std::nullopt},
        {"new agent", press_of("N", N, CTRL_SHIFT), Where::Workspace, std::nullopt, Tap{Tap::NewAgent{}}},
        {"place 1", press_of("1", ONE, CTRL), Where::Workspace, std::nullopt, Tap{Tap::Place{1}}},
        {"place 0", press_of("0", ZERO, CTRL), Where::Workspace, std::nullopt, std::nullopt},
        {"place under a panel", press_of("1", ONE, CTRL), Where::Panel, std::nullopt, std::nullopt},
        {"next, held", press_of("Down", DOWN, ALT, true), Where::Workspace, std::nullopt, Tap{Tap::Step{+1}}},
        {"previous", press_of("Up", UP, ALT), Where::Workspace, std::nullopt, Tap{Tap::Step{-1}}},
        {"send", press_of("Return", RETURN), Where::Panel, app::Field::Composer, Tap{Tap::Send{}}},
        {"send, held", press_of("Return", RETURN, {}, true), Where::Workspace, app::Field::Composer, std::nullopt},
        {"new line", press_of("Return", RETURN, SHIFT), Where::Workspace, app::Field::Composer, Tap{Tap::NewLine{}}},
        {"new line in instructions", press_of("Return", RETURN, SHIFT), Where::Panel, app::Field::Instructions,
         Tap{Tap::NewLine{}}},
        {"create from instructions", press_of("Return", RETURN), Where::Panel, app::Field::Instructions,
         Tap{Tap::Create{}}},
        {"continue from the token", press_of("Return", RETURN), Where::SignInPanel, app::Field::Token,
         Tap{Tap::Continue{}}},
        {"invite from the e-mail", press_of("Return", RETURN), Where::SignedOut, app::Field::Email, Tap{Tap::Invite{}}},
        {"palette's Return", press_of("Return", RETURN), Where::Panel, app::Field::Search, Tap{Tap::PaletteEnter{}}},
        {"slash in the composer", press_of("/", SLASH), Where::Workspace, app::Field::Composer, std::nullopt},
        {"slash to write", press_of("/", SLASH), Where::Workspace, std::nullopt, Tap{Tap::Write{}}},
        {"question mark", press_of("?", SLASH, SHIFT), Where::Workspace, std::nullopt, Tap{Tap::Shortcuts{}}},
        {"escape closes", press_of("Escape", ESCAPE), Where::Panel, app::Field::Search, Tap{Tap::Close{}}},
        {"escape in the workspace", press_of("Escape", ESCAPE), Where::Workspace, std::nullopt, Tap{Tap::Escape{}}},
        {"escape at sign-in", press_of("Escape", ESCAPE), Where::SignInPanel, std::nullopt, std::nullopt},
        {"layout's own character, physical L", press_of("ł", L, CTRL_SHIFT), Where::Workspace, std::nullopt,
         Tap{Tap::Theme{}}},
        {"printable character wins over the key", press_of("k", X, CTRL), Where::Workspace, std::nullopt,
         Tap{Tap::Palette{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::App app;
        app.add_plugin(velmor_client::keys::KeysPlugin{});
        engine::ui::install_bridge(app.world());
        app::AppState s = app::make_state(std::nullopt);
        if (c.where != Where::SignedOut) s.ledger.snapshot(std::move(*organization()));
        if (c.where == Where::Panel) s.dialog = Dialog::People{};
        if (c.where == Where::SignInPanel) s.dialog = Dialog::SignIn{std::nullopt, SignInStep::Address{true}};
        app.insert_resource(std::move(s));
        if (c.focused) {
            const auto field =
                app.world().spawn(engine::ui::UiNode{}, engine::ui::EditableText(), app::Field{*c.focused, 0});
            engine::ui::set_focus(app.world(), field, engine::ui::FocusCause::Pointer);
        }
        app.world().send(engine::WindowEvent{c.key});
        ASSERT_TRUE(engine::run_headless(app, 2));
        // The whole list of taps is compared, so a press that matched two rows would fail as
        // surely as one that matched none.
        const std::vector<Tap> expected = c.tap ? std::vector<Tap>{*c.tap} : std::vector<Tap>{};
        EXPECT_EQ(app.world().resource<app::Presses>().taps, expected);
    }
}

using KeysThroughActions = Shell;

// The empty search field makes an empty query, which fills the palette with eight entries,
// numbered 0 to 7. Up from 0 therefore wraps round to 7, and Down from 7 comes back to 0.
TEST_F(KeysThroughActions, ThePaletteOpensAndItsArrowsMoveTheSelection) {
    signed_in();
    field(app::Field::Search, "");
    key(press_of("k", K, CTRL));
    EXPECT_EQ(state().dialog, Dialog(Dialog::Palette{0}));
    key(press_of("Up", UP));
    EXPECT_EQ(state().dialog, Dialog(Dialog::Palette{7}));
    key(press_of("Up", UP, {}, true)); // a repeat is no press
    EXPECT_EQ(state().dialog, Dialog(Dialog::Palette{7}));
    // Both presses are sent before a frame runs, so they arrive together. Two steps from 7 would
    // end at 1; the expected 0 shows that only one was taken.
    app.world().send(engine::WindowEvent{press_of("Down", DOWN)});
    app.world().send(engine::WindowEvent{press_of("Down", DOWN)});
    frames();
    EXPECT_EQ(state().dialog, Dialog(Dialog::Palette{0})); // one step a frame, whatever came
    // The shortcut is a toggle: with the palette already open it closes it.
    key(press_of("k", K, CTRL));
    EXPECT_FALSE(state().dialog);
    key(press_of("Up", UP)); // no palette: the arrows are left alone
    EXPECT_TRUE(presses().empty());
}

} // namespace
} // namespace shell_test

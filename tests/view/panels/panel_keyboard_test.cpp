// An open panel owns the keyboard: it takes the focus from the composer under it, keeps Tab
// inside its sheet, lets no typed text or Return reach what its backdrop covers, and gives the
// focus back when it closes.
#include "panel_fixture.hpp"

#include "view/focus_ring.hpp"

#include <set>

namespace view_test {
namespace {

using engine::ui::EditableText;
using engine::ui::focused;

const engine::Modifiers CTRL{true, false, false, false}, CTRL_SHIFT{true, false, true, false};

class PanelKeyboard : public Panel {
protected:
    bool in_sheet(Entity e) {
        for (Entity at = e; at && world().alive(at); at = world().parent(at))
            if (at == sheet()) return true;
        return false;
    }
    // The node lies whole inside the window and inside every box above it that clips or scrolls.
    bool in_sight(Entity e) {
        const auto [x, y, w, h] = box(e);
        const auto inside = [&](float left, float top, float width, float height) {
            return w > 0 && h > 0 && x >= left - 0.5f && y >= top - 0.5f && x + w <= left + width + 0.5f &&
                   y + h <= top + height + 0.5f;
        };
        if (!inside(0, 0, 1180, 780)) return false;
        for (Entity up = world().parent(e); up; up = world().parent(up)) {
            const auto* style = world().get<engine::ui::Style>(up);
            if (!style || style->overflow == engine::ui::Overflow{}) continue;
            const auto [l, t, bw, bh] = box(up);
            if (!inside(l, t, bw, bh)) return false;
        }
        return true;
    }
    std::string composer_text() { return world().get<EditableText>(field(app::Field::Composer))->text; }
    std::vector<link::Command::Send> sends() { return only<link::Command::Send>(drain(link->commands)); }
};

TEST_F(PanelKeyboard, APanelTakesTheKeyboardFromTheComposerAndGivesItBack) {
    struct Case {
        const char* name;
        std::optional<std::pair<std::string, engine::Modifiers>> key; // else the tap
        Tap tap;
        std::optional<app::Field::Kind> first; // none: the sheet itself holds the focus
    };
    const Case cases[] = {
        {"new group", std::pair{"n", CTRL}, Tap{Tap::NewGroup{}}, app::Field::Title},
        {"new agent", std::pair{"N", CTRL_SHIFT}, Tap{Tap::NewAgent{}}, app::Field::Handle},
        {"palette", std::pair{"k", CTRL}, Tap{Tap::Palette{}}, app::Field::Search},
        {"shortcuts", std::pair{"/", CTRL}, Tap{Tap::Shortcuts{}}, std::nullopt},
        {"members", std::pair{"i", CTRL}, Tap{Tap::Members{}}, std::nullopt},
        {"people", std::nullopt, Tap{Tap::People{}}, app::Field::Email},
        {"runners", std::nullopt, Tap{Tap::Runners{}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().resource_mut<app::Presses>().taps.push_back(Tap{Tap::Open{false, LAUNCH}});
        frames(2);
        const Entity composer = field(app::Field::Composer);
        ASSERT_EQ(focused(world()), composer);

        if (c.key) key(c.key->first, c.key->second);
        else {
            world().resource_mut<app::Presses>().taps.push_back(c.tap);
            frames();
        }
        ASSERT_TRUE(sheet());
        EXPECT_TRUE(in_sheet(focused(world())));
        EXPECT_EQ(focused(world()), c.first ? field(*c.first) : sheet());

        type("ops team");
        key("Return");
        EXPECT_EQ(composer_text(), "");
        EXPECT_TRUE(sends().empty());
        if (c.first && state().dialog) EXPECT_EQ(typed(*c.first), "ops team");

        // Tab and Shift+Tab go round the sheet's stops and never leave it.
        for (int i = 0; i < 12; ++i) {
            key("Tab", i % 3 == 2 ? engine::Modifiers{false, false, true, false} : engine::Modifiers{});
            EXPECT_TRUE(in_sheet(focused(world()))) << "after Tab " << i;
        }
        ASSERT_TRUE(state().dialog);
        key("Escape");
        EXPECT_FALSE(state().dialog);
        EXPECT_EQ(focused(world()), composer);
        EXPECT_EQ(composer_text(), "");
    }
}

TEST_F(PanelKeyboard, APressOnTheSheetsEmptyPartsLeavesTheFocusInTheSheet) {
    key("n", CTRL);
    ASSERT_EQ(focused(world()), field(app::Field::Title));
    click(sheet());
    EXPECT_EQ(focused(world()), sheet());
    key("Tab");
    EXPECT_EQ(focused(world()), field(app::Field::Title));
    type("x");
    EXPECT_EQ(typed(app::Field::Title), "x");
}

TEST_F(PanelKeyboard, ARebuiltFormKeepsTheFocusOnTheControlThatHadIt) {
    key("n", CTRL);
    key("Tab");
    key("Tab");
    const Entity second = focused(world());
    ASSERT_TRUE(world().has<view::Choice>(second));
    const Uuid picked = world().get<view::Choice>(second)->id;
    // Space picks the member and the form is drawn anew; news redraws it once more.
    key(" ");
    ASSERT_EQ(state().dialog->get<Dialog::NewGroup>()->members, std::vector<Uuid>{picked});
    for (int redraw = 0; redraw < 2; ++redraw) {
        const Entity at = focused(world());
        ASSERT_TRUE(world().has<view::Choice>(at)) << "redraw " << redraw;
        EXPECT_EQ(world().get<view::Choice>(at)->id, picked);
        ASSERT_EQ(under<view::FocusRing>(sheet()).size(), 1u);
        EXPECT_EQ(world().parent(under<view::FocusRing>(sheet()).front()), at);
        rebuild();
    }
    key("Tab");
    EXPECT_EQ(world().get<view::Choice>(focused(world()))->id, choices().at(2));
}

TEST_F(PanelKeyboard, ANewStepOfTheSignInPanelFocusesItsFirstField) {
    key("Escape"); // nothing open: nothing happens
    state().dialog = Dialog::SignIn{std::nullopt, SignInStep::Address{true}};
    state().dirty_panel = true;
    frames();
    EXPECT_EQ(focused(world()), field(app::Field::Address));
    state().dialog = Dialog::SignIn{std::nullopt, SignInStep::MailedCode{"me@acme.test"}};
    state().dirty_panel = true;
    frames();
    EXPECT_EQ(focused(world()), field(app::Field::Code));
}

TEST_F(PanelKeyboard, TabReachesEveryControlAndEveryStopShowsItHasTheFocus) {
    // Two runners hosted here (one running with its settings described, one stopped) and the org's
    // others, so that the runners panel has every kind of button and the options panel every kind
    // of option: switch, choice, folder, address, text, and an agent's folder.
    hosting::SlotView running;
    running.path = "/home/me/.velmor/hosted/k/desk.json";
    running.name = "desk";
    running.state = hosting::SlotState{hosting::SlotState::Running{}};
    running.slot = 1;
    running.runner = BOX.to_string();
    running.options = *engine::Json::parse(R"({"options":[
      {"key":"sandbox","title":"Sandbox","flag":"--sandbox","kind":"switch","value":null,"default":true},
      {"key":"program","title":"Agent program","kind":"choice","choices":["alpha","beta"],"value":"alpha"},
      {"key":"folder","title":"Agents folder","kind":"folder","value":"/home/me/agents"},
      {"key":"url","title":"Kestrune","kind":"text","value":"https://k.example"},
      {"key":"model","title":"Model","kind":"text","value":null,"default":"big"}],
     "agents":{"00000000-0000-4000-8000-000000000004":{"handle":"fox","folder":"/a/fox"}}})");
    hosting::SlotView stopped = running;
    stopped.name = "spare";
    stopped.state = hosting::SlotState{hosting::SlotState::Stopped{}};
    stopped.slot = 2;
    stopped.runner = SHARED.to_string();
    report({running, stopped});

    const Tap openers[] = {Tap{Tap::NewGroup{}}, Tap{Tap::NewAgent{}},     Tap{Tap::People{}},
                           Tap{Tap::Members{}},  Tap{Tap::Shortcuts{}},    Tap{Tap::Runners{}},
                           Tap{Tap::Settings{1}}};
    world().resource_mut<app::Presses>().taps.push_back(Tap{Tap::Open{false, LAUNCH}});
    frames(2);
    for (int dark = 0; dark < 2; ++dark) {
        velmor_client::theme::DARK = dark;
        for (const Tap& opener : openers) {
            SCOPED_TRACE(std::to_string(opener.value.index()) + (dark ? " dark" : " light"));
            world().resource_mut<app::Presses>().taps.push_back(opener);
            frames();
            ASSERT_TRUE(sheet());
            std::set<Entity> visited;
            for (int i = 0; i < 40; ++i) {
                key("Tab");
                const Entity at = focused(world());
                ASSERT_TRUE(in_sheet(at));
                visited.insert(at);
                if (at != sheet()) EXPECT_TRUE(in_sight(at)) << "a stop out of sight after Tab " << i;
                const auto rings = under<view::FocusRing>(sheet());
                if (at == sheet() || world().has<EditableText>(at)) { // a sheet with no stops keeps it
                    EXPECT_TRUE(rings.empty());
                    continue;
                }
                // A control other than a field: one ring, on it, in the accent of the look.
                ASSERT_EQ(rings.size(), 1u);
                EXPECT_EQ(world().parent(rings.front()), at);
                EXPECT_EQ(world().get<engine::ui::BorderColor>(rings.front())->color,
                          dark ? engine::ui::hex(0x9CCBFF) : engine::ui::hex(0x1C68B5));
            }
            for (Entity f : under<app::Field>(sheet())) EXPECT_TRUE(visited.count(f)) << "a field Tab never reached";
            for (Entity b : under<app::Tap>(sheet()))
                EXPECT_TRUE(visited.count(b)) << "Tab never reached the control showing \""
                                              << (texts(b).empty() ? std::string() : texts(b).front()) << '"';
            key("Escape");
        }
    }
    velmor_client::theme::DARK = 0;
    // A press focuses without a ring: the pointer shows where it is already.
    key("n", CTRL);
    const Entity member = under<view::Choice>(sheet()).front();
    click(member);
    EXPECT_EQ(focused(world()), member);
    EXPECT_TRUE(under<view::FocusRing>(sheet()).empty());
}

} // namespace
} // namespace view_test

/*
 * Draws the runners panel from the state: the slots hosted here, then the runners elsewhere, then
 * the hints and the version line. For a slot, look_of turns the state variant into a text and a
 * dot, slot_block adds the buttons that fit that state, and output_box follows when shows_output
 * allows it. The buttons only carry Taps, so nothing here changes the state. `confirming` is
 * handed down to the Revoke buttons of both groups, where it changes the wording.
 */
#include "view/panels/runners_panel.hpp"

#include "hosting/rules.hpp"
#include "theme/palette.hpp"
#include "update/version.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/orders.hpp"
#include "view/panels/panel_parts.hpp"
#include "view/panels/rows.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unhandled.hpp>

#include <algorithm>
#include <type_traits>

namespace velmor_client::view {

using namespace engine::ui;
using app::Tap;
using engine::Entity;
using hosting::SlotState;
using hosting::SlotView;

namespace {

// How a slot's state reads: its status text, the dot's colour and whether the dot pulses.
struct Look {
    std::string text;
    Color dot;
    bool pulsing = false;
};

bool hosting_agents(const app::AppState& state, const SlotView& view) {
    // Each step that fails gives false: no id, one that does not parse, a runner the ledger lacks,
    // or one it does not mark as here. look_of then shows a running slot as "Connecting…".
    if (!view.runner) return false;
    const auto id = wire::Uuid::parse(*view.runner);
    if (!id) return false;
    const auto found = state.ledger.runners.find(*id);
    return found != state.ledger.runners.end() && found->second.here;
}

Look look_of(const app::AppState& state, const SlotView& view) {
    // There is one branch per slot state, and a state without a branch stops the build at the
    // static_assert, so a new one cannot go undrawn.
    return std::visit(
        [&](const auto& s) -> Look {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, SlotState::Stopped>)
                return {"Stopped", theme::kind_fill(theme::kind::NEUTRAL), false};
            else if constexpr (std::is_same_v<S, SlotState::SettingUp>)
                return {"Setting up…", theme::kind_fill(theme::kind::AMBER), true};
            else if constexpr (std::is_same_v<S, SlotState::Running>)
                return hosting_agents(state, view)
                           ? Look{"Hosting agents", theme::kind_fill(theme::kind::PALE_GREEN), false}
                           : Look{"Connecting…", theme::kind_fill(theme::kind::AMBER), true};
            else if constexpr (std::is_same_v<S, SlotState::Waiting>)
                return {"Stopped unexpectedly · trying again", trouble(), false};
            else if constexpr (std::is_same_v<S, SlotState::Failed>) return {s.text, trouble(), false};
            else static_assert(engine::unhandled<S>, "every slot state has its look");
        },
        view.state.what);
}

// What the runner said is worth showing once it failed, or keeps stopping (the third try on).
bool shows_output(const SlotView& view) {
    // Tested first, so that a failed slot that said nothing does not get an empty box.
    if (view.said.empty()) return false;
    if (view.state.is<SlotState::Failed>()) return true;
    // Null in the other states, so lines left from an earlier run stay hidden while the slot runs,
    // is being set up or is stopped.
    const auto* waiting = std::get_if<SlotState::Waiting>(&view.state.what);
    return waiting && waiting->attempt >= 3;
}

void revoke_button(const Spawner& at, const wire::Uuid& runner, const std::optional<wire::Uuid>& confirming) {
    // Both wordings send the same Tap, so whether a press asks or revokes is not decided here. An
    // empty `confirming` equals no id and gives the plain wording.
    text_button(at, confirming == runner ? "Revoke for good?" : "Revoke", Tap{Tap::Revoke{runner}});
}

void output_box(const Spawner& at, const std::vector<std::string>& said) {
    Style box;
    box.flex_direction = FlexDirection::Column;
    box.row_gap = Val::px(2);
    box.padding = Edges::axes(Val::px(10), Val::px(8));
    box.border_radius = Corners::all(Val::px(10));
    const Entity lines = at.child(UiNode{}, box, BackgroundColor{well_fill()});
    const std::size_t first = said.size() > 6 ? said.size() - 6 : 0;
    for (std::size_t i = first; i < said.size(); ++i)
        label(at.under(lines), said[i], 450, 10.5f, quiet_ink(), Wrap::Yes);
}

void slot_block(const Spawner& at, const app::AppState& state, const SlotView& view,
                const std::optional<wire::Uuid>& confirming) {
    const Entity block = column(at, 8);
    const Look look = look_of(state, view);
    const Entity head = centred_row(at.under(block), 10);
    const Spawner in_head = at.under(head);
    status_dot(in_head, look.dot, look.pulsing, 9);
    // This column takes the free width of the head, which pushes the buttons spawned after it to
    // the right edge.
    const Entity texts = growing_column(in_head, 1);
    label(at.under(texts), view.name, 600, 13.5f, ink());
    label(at.under(texts), look.text, 400, 11.5f, lead_ink(), Wrap::Yes);
    // A slot being set up gets neither button. Waiting counts as active because another try is
    // due, so it offers Stop like Running; Stopped and Failed offer Start.
    if (!view.state.is<SlotState::SettingUp>()) {
        if (view.state.is<SlotState::Running>() || view.state.is<SlotState::Waiting>())
            text_button(in_head, "Stop", Tap{Tap::Unhost{view.slot}});
        else text_button(in_head, "Start", Tap{Tap::Host{view.slot}});
    }
    // Without a runner id both buttons are left out. With one that does not parse, Settings stays,
    // since it needs only the slot.
    if (view.runner) {
        text_button(in_head, "Settings", Tap{Tap::Settings{view.slot}});
        // The worker hands over ids it read itself; one that is no id cannot be revoked here.
        if (const auto id = wire::Uuid::parse(*view.runner)) revoke_button(in_head, *id, confirming);
    }
    if (shows_output(view)) output_box(at.under(block), view.said);
}

std::string owner_phrase(const app::AppState& state, const wire::Runner& runner) {
    if (!runner.owner) return "the org's";
    const auto& me = state.ledger.me;
    // Comes before the ledger lookup, so that people read "yours" and not their own name.
    if (me && *runner.owner == me->person.id) return "yours";
    if (const wire::Actor* owner = state.ledger.actor(*runner.owner)) return owner->name + "'s";
    // Reached when the runner has an owner whom the ledger does not know.
    return "someone's";
}

bool may_revoke(const app::AppState& state, const wire::Runner& runner) {
    const auto& me = state.ledger.me;
    // Until the ledger knows who is signed in, no runner in this list offers Revoke. After that
    // admins get it on each row and others only on runners they own, so a runner without an owner
    // is left to the admins.
    if (!me) return false;
    if (me->person.role == wire::Role::Admin) return true;
    return runner.owner && *runner.owner == me->person.id;
}

void elsewhere(const Spawner& at, const app::AppState& state, const std::optional<wire::Uuid>& confirming) {
    auto runners = runners_elsewhere(state.ledger, state.slots);
    // Returns before the heading is drawn, so an empty group leaves no trace.
    if (runners.empty()) return;
    section_label(at, "ELSEWHERE IN THE ORG", 4);
    const auto me = me_of(state.ledger);
    // Must come before the loop, which draws in list order. The list holds pointers, so sorting
    // moves no runner records.
    sort_own_runners_first(me, runners);
    for (const wire::Runner* runner : runners) {
        const Entity row = centred_row(at, 10);
        const Spawner in_row = at.under(row);
        // `here` decides both the dot and the word below it. These dots do not pulse, unlike those
        // of slots that are starting.
        status_dot(in_row, theme::kind_fill(runner->here ? theme::kind::PALE_GREEN : theme::kind::NEUTRAL), false, 9);
        const Entity texts = growing_column(in_row, 1);
        label(at.under(texts), runner->name, 550, 13, ink());
        label(at.under(texts), owner_phrase(state, *runner) + " · " + (runner->here ? "here" : "away"), 400, 11,
              secondary());
        if (may_revoke(state, *runner)) revoke_button(in_row, runner->id, confirming);
    }
}

} // namespace

std::optional<std::string> json_text(const engine::Json& value, std::string_view key) {
    const engine::Json* field = value.find(key);
    if (field == nullptr) return std::nullopt;
    if (const std::string* text = field->string()) return *text;
    // A number may be held as signed or unsigned, so both are asked. A text "3" and a number 3
    // give the same result.
    if (const std::int64_t* number = field->integer(); number && *number >= 0) return std::to_string(*number);
    if (const std::uint64_t* number = field->unsigned_integer()) return std::to_string(*number);
    return std::nullopt;
}

std::string version_line(const std::optional<engine::Json>& runner, const std::optional<engine::Json>& kestrune) {
    // A missing document and a missing field end alike, so the line keeps its four parts: with
    // neither document it reads "runner ? · kestrune ? · protocol ?" after the program's own
    // version.
    auto text = [](const std::optional<engine::Json>& document, std::string_view key) {
        std::optional<std::string> found;
        if (document) found = json_text(*document, key);
        return found.value_or("?");
    };
    return "Velmor " + std::string(update::RUNNING_VERSION) + " · runner " + text(runner, "version") + " · kestrune " +
           text(kestrune, "version") + " · protocol " + text(kestrune, "protocol");
}

void build_runners_panel(const Spawner& panel, const app::AppState& state,
                         const std::optional<wire::Uuid>& confirming) {
    panel_title(panel, "Runners");
    label(panel,
          "A runner is a computer that agents run on. Agents you make run on yours, as you, in their own folders.", 400,
          12, lead_ink(), Wrap::Yes);
    section_label(panel, "THIS COMPUTER");
    // Decides only whether hosting is offered, here and near the end of the panel. Slots already
    // in the state are drawn either way.
    const bool can_host = state.hosting_setup.has_value();
    if (!can_host) {
        label(panel, "This copy of Velmor cannot host agents.", 450, 12.5f, quiet_ink(), Wrap::Yes);
    } else if (state.slots.empty()) {
        label(panel, "Nothing is hosted here yet.", 450, 12.5f, quiet_ink(), Wrap::Yes);
        // The first runner asks for slot 1 directly; later ones go through AddRunner, which names
        // no slot.
        form_button(panel, "Host agents on this computer", Tap{Tap::Host{1}});
    }

    // Both groups share this column and its spacing. With nothing to list it remains as an empty
    // node.
    const Entity list = column(panel, 12);
    for (const SlotView& view : state.slots) slot_block(panel.under(list), state, view, confirming);
    elsewhere(panel.under(list), state, confirming);

    // One explanation serves the whole panel while a Revoke waits for its second press.
    if (confirming)
        label(panel, "Revoking a runner ends its sign-in for good. Its agents stay, and wait for a runner.", 400, 11.5f,
              secondary(), Wrap::Yes);
    // Needs at least one slot, so this button and the form button above never appear together.
    if (can_host && !state.slots.empty()) {
        const Entity row = centred_row(panel, 0);
        quiet_button(panel.under(row), "Add another runner on this computer", Tap{Tap::AddRunner{}});
    }
    label(panel, version_line(state.runner_version, state.kestrune_version), 450, 10.5f, faint());
    // The document is tested first because it is dereferenced for the comparison; without one
    // there is no warning.
    if (state.kestrune_version && hosting::newer_protocol(*state.kestrune_version))
        label(panel, "This kestrune speaks a newer protocol than this Velmor. Update Velmor.", 500, 11.5f, trouble(),
              Wrap::Yes);
}

} // namespace velmor_client::view

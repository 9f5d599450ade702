// The open conversation and the composer: opening, leaving, sending, stopping turns, paging,
// stepping through the sidebar, the members panel and the light/dark switch.
#include "app/act_parts.hpp"

#include <algorithm>

namespace velmor_client::app::acts {

namespace {

// A conversation one has left can be read but not written to, and `send` makes the same check;
// with a person open there is nothing to have left.
bool can_write(const AppState& s) {
    return (s.mode == ComposerMode::Conversation && !s.ledger.left(s.open_id)) || s.mode == ComposerMode::Person;
}

void send(AppState& s, ActEnv& env) {
    const std::string text = env.form.text(Field::Composer);
    if (text.empty() || s.mode == ComposerMode::Nothing) return;
    // Without a link nothing is sent, so the text stays where the person can send it again.
    if (!s.link) return;
    link::Command::Send command{text, {}, std::nullopt};
    if (s.mode == ComposerMode::Conversation) {
        if (s.ledger.left(s.open_id)) return;
        // In a conversation the recipients are worked out from the conversation and the text. With
        // a person open, the one recipient is the open id and `conversation` stays empty.
        command.to = s.ledger.asks(s.ledger.conversation(s.open_id), std::nullopt, text);
        command.conversation = s.open_id;
    } else {
        command.to = {s.open_id};
    }
    ask_link(s, link::Command{std::move(command)});
    // An anchor of 0 pins the view to the end; `Tap::Earlier` pins it at its present distance from
    // the end instead.
    s.pinned = true;
    s.anchor = 0;
    // Cleared only once the command is handed over, so each early return above leaves the typed
    // text in place.
    env.form.clear(Field::Composer);
}

// Where the open conversation sits among the sidebar's entries.
std::optional<std::size_t> current_place(const AppState& s, const std::vector<Target>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Target& e = entries[i];
        if (s.mode == ComposerMode::Person && e.person && e.id == s.open_id) return i;
        if (s.mode != ComposerMode::Conversation) continue;
        if (!e.person && e.id == s.open_id) return i;
        // A direct message can be open as a conversation while the sidebar lists it under its
        // person, so it is matched through `dm_with`. Without this it would have no place and a
        // step would start from an end of the list.
        if (e.person) {
            const wire::Conversation* dm = s.ledger.dm_with(e.id);
            if (dm && dm->id == s.open_id) return i;
        }
    }
    return std::nullopt;
}

// Moves `by` entries from the open one and does not wrap: with 5 entries, place 4 and `by` 1 give
// 5, and nothing happens. When the open conversation is not in the list, a step forward picks the
// first entry and a step back the last.
void step(const AppState& s, std::int32_t by, Later& later) {
    const std::vector<Target> entries = teams_and_groups(s);
    if (entries.empty()) return;
    // Signed, so that place 0 with `by` -1 gives -1 and is refused below instead of becoming a
    // huge index.
    std::int64_t target = 0;
    if (const auto place = current_place(s, entries)) target = std::int64_t(*place) + by;
    else target = by >= 1 ? 0 : std::int64_t(entries.size()) - 1;
    if (target < 0 || target >= std::int64_t(entries.size())) return;
    const Target& e = entries[std::size_t(target)];
    later.push_back(Tap::Open{e.person, e.id});
}

// With a theme choice at hand the switch goes through `theme::choose`; without one the global flag
// is flipped directly, 1 for dark and 0 for light.
void flip_theme(ActEnv& env) {
    if (env.theme) theme::choose(*env.theme, env.theme->dark ? 0 : 1, true);
    else theme::DARK.store(theme::DARK.load() ? 0 : 1);
}

} // namespace

// Returns true for a tap of this group even when the state makes it do nothing; false would pass
// it on to the next groups.
bool conversation(AppState& s, const Tap& tap, ActEnv& env, Later& later) {
    if (const auto* open = tap.get<Tap::Open>()) {
        open_conversation(s, Target{open->person, open->id});
        env.form.focus(Field::Composer);
    } else if (tap.is<Tap::Back>()) {
        // `open_id` keeps its old value, so the mode is what tells that nothing is open. That is
        // why the branches below test the mode before they use `open_id`.
        s.mode = ComposerMode::Nothing;
        s.dirty_sidebar = s.dirty_head = s.dirty_timeline = s.dirty_panel = true;
        s.dirty_typing = false;
    } else if (tap.is<Tap::Send>()) {
        send(s, env);
    } else if (tap.is<Tap::NewLine>()) {
        const auto focused = env.form.focused();
        if (focused && (focused->kind == Field::Composer || focused->kind == Field::Instructions))
            env.form.insert_at_focus("\n");
    } else if (tap.is<Tap::Write>()) {
        if (can_write(s)) env.form.focus(Field::Composer);
    } else if (tap.is<Tap::Escape>()) {
        // Escape leaves the conversation only in the narrow layout, and by queueing `Back` it
        // shares that branch.
        if (s.narrow && s.mode != ComposerMode::Nothing) later.push_back(Tap::Back{});
    } else if (const auto* stop = tap.get<Tap::StopTurn>()) {
        ask_link(s, link::Command{link::Command::Stop{stop->task}});
    } else if (tap.is<Tap::StopHere>()) {
        if (s.mode != ComposerMode::Conversation) return true;
        // A task that already carries a `stop_seq` is passed over, so another press asks only for
        // those without one.
        for (const auto& [id, task] : s.ledger.tasks)
            if (task.conversation == s.open_id && !task.stop_seq) ask_link(s, link::Command{link::Command::Stop{id}});
    } else if (tap.is<Tap::Earlier>()) {
        if (s.mode != ComposerMode::Conversation) return true;
        // Holding the present distance from the end keeps the view still while older messages come
        // in above it.
        s.pinned = true;
        s.anchor = s.from_end;
        ask_link(s, link::Command{link::Command::Page{s.open_id, s.ledger.oldest(s.open_id)}});
    } else if (const auto* by = tap.get<Tap::Step>()) {
        step(s, by->by, later);
    } else if (const auto* place = tap.get<Tap::Place>()) {
        const std::vector<Target> entries = teams_and_groups(s);
        // `n` counts from 1: 3 opens `entries[2]`, while 0 or a number past the end does nothing.
        if (place->n >= 1 && place->n <= entries.size()) {
            const Target& e = entries[place->n - 1];
            later.push_back(Tap::Open{e.person, e.id});
        }
    } else if (tap.is<Tap::Members>()) {
        if (s.mode != ComposerMode::Conversation) return true;
        const wire::Conversation* c = s.ledger.conversation(s.open_id);
        // A conversation of another kind, or a group already left, opens no members panel.
        if (c && c->kind == wire::ConversationKind::Group && !s.ledger.left(s.open_id)) {
            s.dialog = Dialog::Members{s.open_id};
            s.dirty_panel = true;
        }
    } else if (tap.is<Tap::Theme>()) {
        flip_theme(env);
    } else {
        return false;
    }
    return true;
}

} // namespace velmor_client::app::acts

// After the link: the open conversation's read marks, and the start-up requests that wait for
// the first snapshot (--open, --show, --draft), each applied once.
#include "app/replies_parts.hpp"

#include <engine/unicode.hpp>

namespace velmor_client::app::replies {

namespace {

void open_request(AppState& s, float now) {
    auto request = std::exchange(s.open_request, std::nullopt);
    if (!request) return;
    std::string_view bare = *request;
    while (bare.starts_with('@')) bare.remove_prefix(1);
    const std::string name = engine::unicode::lower(bare);
    for (const wire::Conversation* group : s.ledger.groups())
        if (group->title && engine::unicode::lower(*group->title) == name) {
            open_conversation(s, Target{false, group->id});
            return;
        }
    // The map's order is no order: of two actors with the same handle the smaller id wins.
    const wire::Actor* found = nullptr;
    for (const auto& [id, actor] : s.ledger.actors)
        if (engine::unicode::lower(actor.handle) == name && (!found || actor.id < found->id)) found = &actor;
    if (found) open_conversation(s, Target{true, found->id});
    else show_notice(s, "Nobody and no group here is called " + name, now);
}

void pending_dialog(AppState& s) {
    auto dialog = std::exchange(s.pending_dialog, std::nullopt);
    if (!dialog) return;
    if (dialog->is<Dialog::People>()) ask_link(s, link::Command{link::Command::People{}});
    if (auto* members = dialog->get<Dialog::Members>())
        members->conversation = s.mode == ComposerMode::Conversation ? s.open_id : Uuid::nil();
    s.dialog = std::move(dialog);
    s.dirty_panel = true;
}

} // namespace

void startup_requests(AppState& s, float now, Form& form) {
    if (s.mode == ComposerMode::Conversation) {
        if (const auto seq = s.ledger.mark_read(s.open_id)) {
            ask_link(s, link::Command{link::Command::MarkRead{s.open_id, *seq}});
            s.dirty_sidebar = true;
        }
    } else if (s.mode == ComposerMode::Person && s.ledger.dm_with(s.open_id)) {
        open_conversation(s, Target{true, s.open_id});
    }
    if (!s.link_up) return;
    open_request(s, now);
    pending_dialog(s);
    if (auto draft = std::exchange(s.draft, std::nullopt); draft && form.exists(Field::Composer))
        form.put(Field::Composer, std::move(*draft));
}

} // namespace velmor_client::app::replies

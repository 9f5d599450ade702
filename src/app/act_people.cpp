// The organization's people: inviting, taking invites back, removing people, deleting the
// account and copying the last invite's link.
#include "app/act_parts.hpp"

namespace velmor_client::app::acts {

namespace {

// Empty until both the connection's front and one's own account are known; the commands that carry
// it are sent either way.
std::optional<link::Front> front_of(const AppState& s) {
    if (!s.connection_front || !s.ledger.me) return std::nullopt;
    return link::Front{*s.connection_front, s.ledger.me->org_slug};
}

bool people_open(const AppState& s) { return s.dialog && s.dialog->is<Dialog::People>(); }

void invite(AppState& s, ActEnv& env, Later& later) {
    if (s.dialog && s.dialog->is<Dialog::SignIn>()) {
        later.push_back(Tap::Continue{});
        return;
    }
    // Inviting takes an admin with the people panel open; otherwise the tap is dropped without a
    // notice.
    if (!s.ledger.me || s.ledger.me->person.role != wire::Role::Admin || !people_open(s)) return;
    const std::string email = env.form.text(Field::Email);
    if (email.find('@') == std::string::npos) {
        show_notice(s, "Type the email of who to invite", env.now);
        return;
    }
    // Cleared before the request, so `copy` cannot hand out the previous link while the new one is
    // awaited.
    s.invited.reset();
    ask_link(s, link::Command{link::Command::Invite{email, front_of(s)}});
}

// Removing takes two taps on the same person: the first marks, the second asks. A tap on someone
// else moves the mark, so tapping A, B, B removes B alone.
void remove(AppState& s, const Uuid& person) {
    if (!people_open(s)) return;
    auto& panel = *s.dialog->get<Dialog::People>();
    if (panel.confirming == person) {
        panel.confirming.reset();
        ask_link(s, link::Command{link::Command::Remove{person}});
    } else {
        panel.confirming = person;
    }
    s.dirty_panel = true;
}

void delete_account(AppState& s) {
    // `deleting_account` is set once the request goes out, and from then on further taps are
    // ignored.
    if (!s.ledger.me || s.ledger.me->org_slug.empty() || s.deleting_account || !people_open(s)) return;
    auto& panel = *s.dialog->get<Dialog::People>();
    const Uuid me = s.ledger.me->person.id;
    // Shares the `confirming` mark with `remove`, using one's own id, so starting one confirmation
    // cancels a pending one for somebody else.
    if (panel.confirming == me) {
        panel.confirming.reset();
        s.deleting_account = true;
        ask_link(s, link::Command{link::Command::DeleteAccount{front_of(s)}});
    } else {
        panel.confirming = me;
    }
    s.dirty_panel = true;
}

void copy(AppState& s, ActEnv& env) {
    if (!s.invited) return;
    const auto text = s.invited->copyable();
    if (!text) return;
    // The pointer may be null, or may point to an empty function, and calling that would throw;
    // both count as no clipboard.
    if (!env.clipboard || !*env.clipboard) {
        show_notice(s, "Could not copy it: there is no clipboard here", env.now);
        return;
    }
    if (const auto done = (*env.clipboard)(*text); !done) show_notice(s, "Could not copy it: " + done.error(), env.now);
    else show_notice(s, "Copied", env.now);
}

} // namespace

bool people(AppState& s, const Tap& tap, ActEnv& env, Later& later) {
    if (tap.is<Tap::Invite>()) invite(s, env, later);
    else if (const auto* back = tap.get<Tap::TakeBack>())
        ask_link(s, link::Command{link::Command::TakeBack{back->invite}});
    else if (const auto* r = tap.get<Tap::Remove>()) remove(s, r->person);
    else if (tap.is<Tap::DeleteAccount>()) delete_account(s);
    else if (tap.is<Tap::Copy>()) copy(s, env);
    else return false;
    return true;
}

} // namespace velmor_client::app::acts

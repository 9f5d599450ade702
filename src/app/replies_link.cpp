// The link's updates: the connection's ups and downs, command answers and failures, and every
// change of the ledger with the redraws and follow-up requests it calls for.
#include "app/replies_parts.hpp"
#include "app/saved_sign_in.hpp"

#include <engine/unhandled.hpp>

#include <type_traits>
#include <variant>

namespace velmor_client::app::replies {

namespace {

using U = link::Update;

// The saved sign-in goes as well as the connection, so the next start does not try the deleted
// account's token.
void account_deleted(AppState& s) {
    if (s.sign_in_file) sign_out(*s.sign_in_file);
    s.credentials.reset();
    reset_connection(s, "Your account was deleted.", SignInStep::Email{});
}

void refused(AppState& s, const std::string& why) {
    // Credentials are held from the sign-in until the first snapshot. If they are still here and
    // the connection has no front, the token never worked and the panel returns to the address
    // step; otherwise the person starts again from the email.
    if (s.credentials && !s.connection_front)
        reset_connection(s, "The kestrune would not take that token: " + why, SignInStep::Address{true});
    else reset_connection(s, "You were signed out: " + why, SignInStep::Email{});
}

void snapshot(AppState& s, float now, std::optional<Target>& target) {
    s.link_up = true;
    s.status.reset();
    // The exchange empties the credentials, so only the first snapshot after a sign-in saves them
    // and one after a reconnection does not. A failed save costs a notice, not the session.
    if (auto credentials = std::exchange(s.credentials, std::nullopt); credentials && s.sign_in_file) {
        const auto saved = save_sign_in(*s.sign_in_file, credentials->address, credentials->token, s.connection_front);
        if (!saved) show_notice(s, "Signed in, but could not save it: " + saved.error().message, now);
    }
    if (s.dialog && s.dialog->is<Dialog::SignIn>()) s.dialog.reset();
    s.dirty_sidebar = s.dirty_head = s.dirty_timeline = s.dirty_panel = true;
    s.dirty_typing = false;
    // What was open is opened again, but through target: link_updates acts on it after the ledger
    // has taken the snapshot.
    if (s.mode != ComposerMode::Nothing) target = Target{s.mode == ComposerMode::Person, s.open_id};
}

void down(AppState& s, std::string why) {
    s.link_up = false;
    s.dirty_sidebar = true;
    if (auto* panel = s.dialog ? s.dialog->get<Dialog::SignIn>() : nullptr) {
        panel->status = "Could not reach it: " + why;
        s.dirty_panel = true;
    }
    // Before the person is known the timeline says that the client connects, and from the first
    // failure on that it is trying to reach the Kestrune.
    if (!s.ledger.me && !s.status) s.dirty_timeline = true;
    // Set last, because the test above needs the old status to recognize the first failure and the
    // panel's text still reads why.
    s.status = std::move(why);
}

void failed(AppState& s, const U::Failed& f, float now, Form& form) {
    // Once the deletion has failed, a later refusal is an ordinary sign-out again; see the
    // replacement in link_updates.
    if (f.what == "delete your account") s.deleting_account = false;
    show_notice(s, "Could not " + std::string(f.what) + ": " + f.why, now);
    if (!f.unsent || !form.exists(Field::Composer)) return;
    // A text typed since the send stays, after the one that came back.
    const std::string typed = form.text(Field::Composer);
    // With "a" unsent and "b" typed since, the composer ends up with "a", a line break and "b".
    if (typed.empty()) form.put(Field::Composer, *f.unsent);
    else form.replace(Field::Composer, *f.unsent + "\n" + typed);
}

// Runs after the ledger has taken the update, so the open conversation and the membership asked
// about here are already the new ones.
void follow_change(AppState& s, const ledger::Change& change) {
    const std::optional<Uuid> open = open_conversation_id(s);
    if (change.reread) ask_link(s, link::Command{link::Command::Conversations{}});
    if (change.lists) s.dirty_sidebar = s.dirty_head = true;
    if (const auto* members = s.dialog ? s.dialog->get<Dialog::Members>() : nullptr) {
        const Uuid conversation = members->conversation;
        // The reset destroys what members points to, so nothing below may read it.
        if (s.ledger.left(conversation)) s.dialog.reset();
        if (change.lists) s.dirty_panel = true;
    }
    if (change.lists && s.dialog) {
        if (s.dialog->is<Dialog::Runners>()) s.dirty_panel = true;
        // The people are not redrawn from the ledger but asked for anew; their answer marks the
        // panel.
        if (s.dialog->is<Dialog::People>()) ask_link(s, link::Command{link::Command::People{}});
    }
    // Testing open first matters because two empty optionals compare equal. Named turns are added
    // to those already waiting for a redraw, while a change that names none redraws the rows.
    if (open && change.timeline == open) {
        if (!change.turns.empty()) s.dirty_turns.insert(s.dirty_turns.end(), change.turns.begin(), change.turns.end());
        else s.dirty_rows = true;
    }
    if (open && change.typing == open) s.dirty_typing = true;
}

// Whether the rest of a batch of updates still counts.
enum class Batch { GoesOn, Ends };

// The shell's part of one update; the ledger takes its own part after.
Batch shell_part(AppState& s, U& u, float now, Form& form, std::optional<Target>& target) {
    // The visitor may move members out of the update, which link::take receives afterwards, so
    // whatever is moved here is no longer there for the ledger.
    return std::visit(
        [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, U::AccountDeleted>) {
                account_deleted(s);
                return Batch::Ends; // what came after belonged to the deleted account
            } else if constexpr (std::is_same_v<T, U::Refused>) {
                refused(s, v.why);
                return Batch::Ends; // the rest came over the connection just dropped
            } else if constexpr (std::is_same_v<T, U::Snapshot>) {
                snapshot(s, now, target);
            } else if constexpr (std::is_same_v<T, U::Down>) {
                down(s, std::move(v.why));
            } else if constexpr (std::is_same_v<T, U::GroupMade>) {
                s.dialog.reset();
                s.dirty_panel = true;
                // The first member tells the kinds apart: false for a conversation's id, true for
                // a person's or an agent's. Opening waits until the ledger has taken this same
                // update.
                target = Target{false, v.conversation};
            } else if constexpr (std::is_same_v<T, U::Agent>) {
                s.dialog.reset();
                s.dirty_panel = true;
                target = Target{true, v.actor.id};
            } else if constexpr (std::is_same_v<T, U::People>) {
                s.people = std::move(v.actors);
                s.invites = std::move(v.invites);
                s.dirty_panel = true;
            } else if constexpr (std::is_same_v<T, U::Invited>) {
                s.invited = Invited{std::move(v.email), std::move(v.delivery)};
                form.clear(Field::Email);
                s.dirty_panel = true;
            } else if constexpr (std::is_same_v<T, U::Failed>) {
                failed(s, v, now, form);
            } else if constexpr (std::is_same_v<T, U::Connecting> || std::is_same_v<T, U::Frame> ||
                                 std::is_same_v<T, U::Conversations> || std::is_same_v<T, U::Page> ||
                                 std::is_same_v<T, U::Event> || std::is_same_v<T, U::Runners>) {
                // the ledger's alone
            } else {
                static_assert(engine::unhandled<T>, "every update has its place in the shell or the ledger");
            }
            return Batch::GoesOn;
        },
        u.value);
}

} // namespace

void link_updates(AppState& s, float now, Form& form) {
    if (!s.link) return;
    // The queue is emptied before the first update is handled, so the loop does not touch the link
    // again even when an update resets the connection.
    std::vector<U> updates;
    while (auto one = s.link->updates.try_take()) updates.push_back(std::move(*one));
    for (U& u : updates) {
        // While a deletion is under way, a refusal is taken as its success: the person reads that
        // the account was deleted, not that they were signed out.
        if (s.deleting_account && std::holds_alternative<U::Refused>(u.value)) u.value = U::AccountDeleted{};
        std::optional<Target> target;
        // Ending drops the rest of the batch, and the ledger does not see the ending update
        // either.
        if (shell_part(s, u, now, form, target) == Batch::Ends) return;
        const ledger::Change change = link::take(s.ledger, std::move(u), open_conversation_id(s));
        follow_change(s, change);
        // Last, so that the conversation is opened from a ledger that already holds what the
        // update brought.
        if (target) open_conversation(s, *target);
    }
}

} // namespace velmor_client::app::replies

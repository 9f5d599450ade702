// The link's updates: the connection's ups and downs, command answers and failures, and every
// change of the ledger with the redraws and follow-up requests it calls for.
#include "app/replies_parts.hpp"
#include "app/saved_sign_in.hpp"

namespace velmor_client::app::replies {

namespace {

using U = link::Update;

void account_deleted(AppState& s) {
    if (s.sign_in_file) sign_out(*s.sign_in_file);
    s.credentials.reset();
    reset_connection(s, "Your account was deleted.", SignInStep::Email{});
}

void refused(AppState& s, const std::string& why) {
    if (s.credentials && !s.connection_front)
        reset_connection(s, "The kestrune would not take that token: " + why, SignInStep::Address{true});
    else reset_connection(s, "You were signed out: " + why, SignInStep::Email{});
}

void snapshot(AppState& s, float now, std::optional<Target>& target) {
    s.link_up = true;
    s.status.reset();
    if (auto credentials = std::exchange(s.credentials, std::nullopt); credentials && s.sign_in_file) {
        const auto saved = save_sign_in(*s.sign_in_file, credentials->address, credentials->token, s.connection_front);
        if (!saved) show_notice(s, "Signed in, but could not save it: " + saved.error().message, now);
    }
    if (s.dialog && s.dialog->is<Dialog::SignIn>()) s.dialog.reset();
    s.dirty_sidebar = s.dirty_head = s.dirty_timeline = s.dirty_panel = true;
    s.dirty_typing = false;
    if (s.mode != ComposerMode::Nothing) target = Target{s.mode == ComposerMode::Person, s.open_id};
}

void down(AppState& s, std::string why) {
    s.link_up = false;
    s.dirty_sidebar = true;
    if (auto* panel = s.dialog ? s.dialog->get<Dialog::SignIn>() : nullptr) {
        panel->status = "Could not reach it: " + why;
        s.dirty_panel = true;
    }
    s.status = std::move(why);
}

void failed(AppState& s, const U::Failed& f, float now, Form& form) {
    if (f.what == "delete your account") s.deleting_account = false;
    show_notice(s, "Could not " + std::string(f.what) + ": " + f.why, now);
    if (!f.unsent || !form.exists(Field::Composer)) return;
    // A text typed since the send stays, after the one that came back.
    const std::string typed = form.text(Field::Composer);
    if (typed.empty()) form.put(Field::Composer, *f.unsent);
    else form.replace(Field::Composer, *f.unsent + "\n" + typed);
}

void follow_change(AppState& s, const ledger::Change& change) {
    const std::optional<Uuid> open = open_conversation_id(s);
    if (change.reread) ask_link(s, link::Command{link::Command::Conversations{}});
    if (change.lists) s.dirty_sidebar = s.dirty_head = true;
    if (const auto* members = s.dialog ? s.dialog->get<Dialog::Members>() : nullptr) {
        const Uuid conversation = members->conversation;
        if (s.ledger.left(conversation)) s.dialog.reset();
        if (change.lists) s.dirty_panel = true;
    }
    if (change.lists && s.dialog) {
        if (s.dialog->is<Dialog::Runners>()) s.dirty_panel = true;
        if (s.dialog->is<Dialog::People>()) ask_link(s, link::Command{link::Command::People{}});
    }
    if (open && change.timeline == open) {
        if (change.turn) s.dirty_turns.push_back(*change.turn);
        else s.dirty_rows = true;
    }
    if (open && change.typing == open) s.dirty_typing = true;
}

} // namespace

void link_updates(AppState& s, float now, Form& form) {
    if (!s.link) return;
    std::vector<U> updates;
    while (auto one = s.link->updates.try_take()) updates.push_back(std::move(*one));
    for (U& u : updates) {
        if (s.deleting_account && std::holds_alternative<U::Refused>(u.value)) u.value = U::AccountDeleted{};
        if (std::holds_alternative<U::AccountDeleted>(u.value)) {
            account_deleted(s);
            return; // what came after belonged to the deleted account
        }
        if (const auto* r = std::get_if<U::Refused>(&u.value)) {
            refused(s, r->why);
            // The rest of this batch came over the connection just dropped.
            return;
        }
        std::optional<Target> target;
        if (std::holds_alternative<U::Snapshot>(u.value)) {
            snapshot(s, now, target);
        } else if (auto* d = std::get_if<U::Down>(&u.value)) {
            down(s, std::move(d->why));
        } else if (const auto* made = std::get_if<U::GroupMade>(&u.value)) {
            s.dialog.reset();
            s.dirty_panel = true;
            target = Target{false, made->conversation};
        } else if (const auto* agent = std::get_if<U::Agent>(&u.value)) {
            s.dialog.reset();
            s.dirty_panel = true;
            target = Target{true, agent->actor.id};
        } else if (auto* people = std::get_if<U::People>(&u.value)) {
            s.people = std::move(people->actors);
            s.invites = std::move(people->invites);
            s.dirty_panel = true;
        } else if (auto* invited = std::get_if<U::Invited>(&u.value)) {
            s.invited = Invited{std::move(invited->email), std::move(invited->delivery)};
            form.clear(Field::Email);
            s.dirty_panel = true;
        } else if (const auto* f = std::get_if<U::Failed>(&u.value)) {
            failed(s, *f, now, form);
        }
        const ledger::Change change = link::take(s.ledger, std::move(u), open_conversation_id(s));
        follow_change(s, change);
        if (target) open_conversation(s, *target);
    }
}

} // namespace velmor_client::app::replies

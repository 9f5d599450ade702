/*
 * Builds and changes the AppState behind the interface and hands requests to the workers it holds.
 * `connect` replaces the ledger and the link and hosting workers, `reset_connection` drops them
 * and returns to the sign-in panel, and `start_sign_in` runs an attempt with a handle of its own.
 * Opening a conversation consults the ledger and asks the link for what is not loaded. Where the
 * workspace must be redrawn, the functions set the dirty flags.
 */
#include "app/state.hpp"

#include "hosting/start.hpp"
#include "link/connect.hpp"
#include "platform/desktop/opener.hpp"
#include "signin/start.hpp"

#include <velmor/build_info.hpp>

#include <memory>

namespace velmor_client::app {

const char* const DEFAULT_FRONT = velmor_build::front_door;

std::optional<std::string> Invited::copyable() const {
    if (const auto* l = std::get_if<link::Delivery::Link>(&delivery.value)) return l->text;
    if (const auto* a = std::get_if<link::Delivery::Address>(&delivery.value)) return a->text;
    return std::nullopt;
}

namespace {

// Until start-up installs the desktop's picker: a pick that was dismissed at once.
platform::desktop::FolderSlot nothing_chosen(const std::optional<std::filesystem::path>&) {
    auto slot = std::make_shared<platform::desktop::FolderSlotState>();
    slot->set(platform::desktop::Cancelled{});
    return slot;
}

void mark_all(AppState& s) {
    s.dirty_sidebar = s.dirty_head = s.dirty_timeline = s.dirty_panel = true;
    s.dirty_typing = false;
}

} // namespace

AppState make_state(std::optional<std::filesystem::path> sign_in_file) {
    AppState s;
    s.sign_in_file = std::move(sign_in_file);
    s.front = DEFAULT_FRONT;
    s.open_url = platform::desktop::open_url;
    s.pick_folder = nothing_chosen;
    return s;
}

// Leaves the dialog, `mode` and `open_id` as they are, unlike `reset_connection`. A hosting worker
// starts only if `hosting_setup` was filled in beforehand.
void connect(AppState& s, ConnectRequest request) {
    s.ledger = ledger::Ledger{};
    s.link_up = false;
    s.status.reset();
    s.connection_front = std::move(request.front);
    velmor_sdk::Client client(std::move(request.address), std::move(request.token), std::move(request.saved));
    s.slots.clear();
    s.runner_version.reset();
    s.kestrune_version.reset();
    s.hosting.reset(); // the earlier worker goes before the next one starts
    // Hosting must start before the link, which takes `client` by move below.
    if (s.hosting_setup) s.hosting.emplace(hosting::start(client, *s.hosting_setup));
    // Without this reset the new link would start while the old one still existed, since `emplace`
    // gets its argument before it destroys the old value.
    s.link.reset();
    s.link.emplace(link::connect(std::move(client)));
    mark_all(s);
}

void reset_connection(AppState& s, std::optional<std::string> status, SignInStep step) {
    s.link.reset();
    s.hosting.reset();
    s.slots.clear();
    s.folder_pick.reset();
    s.sign_in.reset();
    s.deleting_account = false;
    s.connection_front.reset();
    s.people.clear();
    s.invites.clear();
    s.invited.reset();
    s.ledger = ledger::Ledger{};
    s.link_up = false;
    s.status.reset();
    // `open_id` keeps its old value; this mode is what makes `open_conversation_id` return
    // nothing.
    s.mode = ComposerMode::Nothing;
    s.dialog = Dialog::SignIn{std::move(status), std::move(step)};
    mark_all(s);
}

void ask_link(const AppState& s, link::Command command) {
    if (s.link) s.link->ask(std::move(command));
}

void ask_hosting(const AppState& s, hosting::Ask request) {
    if (s.hosting) s.hosting->ask(std::move(request));
}

void ask_sign_in(AppState& s, signin::Ask answer, std::string status) {
    if (s.sign_in) s.sign_in->handle.ask(std::move(answer));
    // The status is replaced even when no attempt is running, but only if the sign-in panel is the
    // open dialog.
    if (s.dialog)
        if (auto* panel = s.dialog->get<Dialog::SignIn>()) panel->status = std::move(status);
}

void start_sign_in(AppState& s, signin::Start how, SignInStep step, std::string status) {
    s.sign_in.reset(); // the earlier attempt ends when its queues close
    // The attempt gets its own copy of the `open_url` hook, so it holds no reference into
    // AppState, and a later change of the hook does not reach it.
    signin::Opener opener{std::make_shared<const std::function<void(const std::string&)>>(s.open_url), s.in_bundle};
    // `step` is copied here because the dialog takes it by move below.
    s.sign_in.emplace(RunningSignIn{signin::start(std::move(how), std::move(opener)), step});
    s.org_form = OrgForm{};
    s.dialog = Dialog::SignIn{std::move(status), std::move(step)};
}

void set_dialog(AppState& s, SignInStep step, std::optional<std::string> status) {
    s.dialog = Dialog::SignIn{std::move(status), std::move(step)};
}

std::optional<Uuid> open_conversation_id(const AppState& s) {
    if (s.mode == ComposerMode::Conversation) return s.open_id;
    return std::nullopt;
}

void open_conversation(AppState& s, Target target) {
    // A person with an existing direct conversation is opened as that conversation. Otherwise the
    // mode becomes Person and `open_id` holds the actor's id, so the id means something only
    // together with `mode`.
    if (target.person)
        if (const auto* dm = s.ledger.dm_with(target.id)) target = Target{false, dm->id};
    const ComposerMode kind = target.person ? ComposerMode::Person : ComposerMode::Conversation;
    // Opening what is already open keeps the scroll position; anything else starts pinned with the
    // anchor at 0.
    if (s.mode != kind || s.open_id != target.id) {
        s.pinned = true;
        s.anchor = 0;
        s.mode = kind;
        s.open_id = target.id;
    }
    if (!target.person) {
        if (const auto seq = s.ledger.mark_read(target.id)) {
            ask_link(s, link::Command{link::Command::MarkRead{target.id, *seq}});
            s.dirty_sidebar = true;
        }
        const ledger::Thread* thread = s.ledger.thread(target.id);
        // Until the thread is loaded, opening it again asks for the page again.
        if (!thread || !thread->loaded) ask_link(s, link::Command{link::Command::Page{target.id, std::nullopt}});
    }
    s.dirty_sidebar = s.dirty_head = s.dirty_timeline = true;
}

std::vector<Target> teams_and_groups(const AppState& s) {
    std::vector<Target> out;
    const std::optional<Uuid> me = s.ledger.me ? std::optional(s.ledger.me->person.id) : std::nullopt;
    for (const ledger::Team& team : s.ledger.teams()) {
        // With no signed-in person known, `me` is empty and compares unequal to every id, so no
        // one is left out. Agents are listed even for a team without a person.
        if (team.person && team.person->id != me) out.push_back({true, team.person->id});
        for (const wire::Actor* agent : team.agents) out.push_back({true, agent->id});
    }
    for (const wire::Conversation* group : s.ledger.groups()) out.push_back({false, group->id});
    return out;
}

void show_notice(AppState& s, std::string text, float now) {
    s.notice = std::move(text);
    // `notice_until` is on the clock of `now`: shown at 10, it ends at 16. A newer notice replaces
    // the text and restarts the time.
    s.notice_until = now + 6;
}

} // namespace velmor_client::app

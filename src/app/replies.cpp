/*
 * Brings one frame's news into the state, in a fixed order: the old notice expires and the
 * periodic redraw is due first, then come a new release, the hosting steps, sign-in, the link and
 * the start-up requests. The steps talk to each other only through the state, so a later step sees
 * in the same frame what an earlier one changed.
 */
#include "app/replies_parts.hpp"

#include <engine/unicode.hpp>
#include <engine/utf8.hpp>
#include <velmor/build_info.hpp>

namespace velmor_client::app {

namespace {

void expire_notice(AppState& s, float now) {
    if (s.notice && s.notice_until < now) s.notice.reset();
}

void refresh(AppState& s, float now, RepliesMemory& memory) {
    if (now - memory.last_refresh > 30) {
        memory.last_refresh = now;
        s.dirty_sidebar = s.dirty_head = true;
    }
}

void update_slot(AppState& s, float now) {
    if (!s.update_slot || !*s.update_slot) return;
    auto release = (*s.update_slot)->take();
    // A release equal to the announced one stays quiet, so polling every frame shows the notice
    // once.
    if (!release || s.announced == release) return;
    show_notice(s, "Velmor " + release->version + " is out. This is " + velmor_build::version + ".", now);
    s.announced = std::move(release);
    s.dirty_sidebar = true;
}

void host_here(AppState& s) {
    // The wish stays set until both the link and the hosting worker are there, then is cleared as
    // it is sent.
    if (!s.host_here || !s.link_up || !s.hosting) return;
    s.host_here = false;
    ask_hosting(s, hosting::Ask{hosting::Ask::Start{1}});
}

void folder_pick(AppState& s) {
    if (!s.folder_pick) return;
    FolderPick pick = std::move(*s.folder_pick);
    // The pick leaves the state first and goes back only while the answer is pending; a cancelled
    // pick, or one with no answer to wait for, ends here.
    s.folder_pick.reset();
    const platform::desktop::FolderAnswer answer =
        pick.answer ? pick.answer->get() : platform::desktop::FolderAnswer{platform::desktop::Cancelled{}};
    if (std::holds_alternative<platform::desktop::Pending>(answer)) {
        s.folder_pick = std::move(pick);
        return;
    }
    const auto* folder = std::get_if<std::filesystem::path>(&answer);
    if (!folder) return;
    if (pick.for_agent) {
        const wire::Actor* agent = s.ledger.actor(pick.agent);
        ask_hosting(s, hosting::Ask{hosting::Ask::Folder{agent ? agent->handle : std::string{},
                                                         engine::to_utf8_lossy(folder->string()),
                                                         pick.agent.to_string(), pick.slot}});
    } else {
        ask_hosting(s, hosting::Ask{hosting::Ask::Set{"folder", engine::to_utf8_lossy(folder->string()), pick.slot}});
    }
}

} // namespace

void apply_replies(AppState& s, float now, RepliesMemory& memory, Form& form) {
    expire_notice(s, now);
    refresh(s, now, memory);
    update_slot(s, now);
    host_here(s);
    replies::hosting_news(s, now);
    folder_pick(s);
    replies::sign_in_messages(s);
    replies::link_updates(s, now, form);
    replies::startup_requests(s, now, form);
}

} // namespace velmor_client::app

// The hosting worker's reports: the slots on this computer, failures and version answers.
#include "app/replies_parts.hpp"
#include "hosting/rules.hpp"

#include <algorithm>

namespace velmor_client::app::replies {

namespace {

std::size_t stopping_repeatedly(const std::vector<hosting::SlotView>& slots) {
    return std::size_t(std::count_if(slots.begin(), slots.end(), [](const hosting::SlotView& v) {
        const auto* waiting = std::get_if<hosting::SlotState::Waiting>(&v.state.what);
        return waiting && waiting->attempt > 2;
    }));
}

std::vector<std::string> runner_ids(const std::vector<hosting::SlotView>& slots) {
    std::vector<std::string> ids;
    for (const auto& v : slots)
        if (v.runner) ids.push_back(*v.runner);
    return ids;
}

bool has_slot(const std::vector<hosting::SlotView>& slots, std::uint32_t slot) {
    return std::any_of(slots.begin(), slots.end(), [&](const auto& v) { return v.slot == slot; });
}

void take_slots(AppState& s, std::vector<hosting::SlotView> slots, float now) {
    const bool runners_open = s.dialog && s.dialog->is<Dialog::Runners>();
    if (stopping_repeatedly(slots) > stopping_repeatedly(s.slots) && !runners_open)
        show_notice(s, "The runner on this computer keeps stopping. Open Runners to see why.", now);
    if (const auto* settings = s.dialog ? s.dialog->get<Dialog::RunnerSettings>() : nullptr)
        if (has_slot(s.slots, settings->slot) && !has_slot(slots, settings->slot)) s.dialog = Dialog::Runners{};
    if (runner_ids(slots) != runner_ids(s.slots)) ask_link(s, link::Command{link::Command::Runners{}});
    s.slots = std::move(slots);
}

} // namespace

void hosting_news(AppState& s, float now) {
    if (!s.hosting) return;
    std::vector<hosting::News> news;
    while (auto one = s.hosting->take()) news.push_back(std::move(*one));
    for (hosting::News& n : news) {
        if (auto* slots = std::get_if<hosting::News::Slots>(&n.what)) {
            take_slots(s, std::move(slots->slots), now);
        } else if (const auto* failed = std::get_if<hosting::News::Failed>(&n.what)) {
            show_notice(s, "Could not " + failed->what + ": " + failed->why, now);
        } else if (auto* versions = std::get_if<hosting::News::Versions>(&n.what)) {
            if (!s.kestrune_version && versions->kestrune && hosting::newer_protocol(*versions->kestrune))
                show_notice(s, "This kestrune is newer than this Velmor. Update Velmor if something looks wrong.", now);
            s.runner_version = std::move(versions->runner);
            s.kestrune_version = std::move(versions->kestrune);
        }
        if (s.dialog && (s.dialog->is<Dialog::NewAgent>() || s.dialog->is<Dialog::Runners>() ||
                         s.dialog->is<Dialog::RunnerSettings>()))
            s.dirty_panel = true;
    }
}

} // namespace velmor_client::app::replies

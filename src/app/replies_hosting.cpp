// The hosting worker's reports: the slots on this computer, failures and version answers.
#include "app/replies_parts.hpp"
#include "hosting/rules.hpp"

#include <engine/unhandled.hpp>

#include <algorithm>
#include <type_traits>
#include <variant>

namespace velmor_client::app::replies {

namespace {

// Counts the slots waiting with an attempt of 3 or more. One count means little alone: take_slots
// compares the new list's with the old one's, so going from one such slot to two brings a notice,
// and staying at two does not.
std::size_t stopping_repeatedly(const std::vector<hosting::SlotView>& slots) {
    return std::size_t(std::count_if(slots.begin(), slots.end(), [](const hosting::SlotView& v) {
        const auto* waiting = std::get_if<hosting::SlotState::Waiting>(&v.state.what);
        return waiting && waiting->attempt > 2;
    }));
}

// Keeps the slots' order and skips those without a runner, so two lists differ when a runner
// comes, goes or changes place.
std::vector<std::string> runner_ids(const std::vector<hosting::SlotView>& slots) {
    std::vector<std::string> ids;
    for (const auto& v : slots)
        if (v.runner) ids.push_back(*v.runner);
    return ids;
}

bool has_slot(const std::vector<hosting::SlotView>& slots, std::uint32_t slot) {
    return std::any_of(slots.begin(), slots.end(), [&](const auto& v) { return v.slot == slot; });
}

// Everything here compares the new slots with those in the state, so the state's list is replaced
// last.
void take_slots(AppState& s, std::vector<hosting::SlotView> slots, float now) {
    const bool runners_open = s.dialog && s.dialog->is<Dialog::Runners>();
    if (stopping_repeatedly(slots) > stopping_repeatedly(s.slots) && !runners_open)
        show_notice(s, "The runner on this computer keeps stopping. Open Runners to see why.", now);
    // The settings close only for a slot that was known and is now gone; one that neither list has
    // leaves them open. The assignment destroys what settings points to.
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
        std::visit(
            [&](auto& v) {
                using W = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<W, hosting::News::Slots>) {
                    take_slots(s, std::move(v.slots), now);
                } else if constexpr (std::is_same_v<W, hosting::News::Failed>) {
                    show_notice(s, "Could not " + v.what + ": " + v.why, now);
                } else if constexpr (std::is_same_v<W, hosting::News::Versions>) {
                    // Warns only while no version is known, so the test must come before the
                    // assignments below. An answer without a version empties the field, and a
                    // later newer one warns again.
                    if (!s.kestrune_version && v.kestrune && hosting::newer_protocol(*v.kestrune))
                        show_notice(
                            s, "This kestrune is newer than this Velmor. Update Velmor if something looks wrong.", now);
                    s.runner_version = std::move(v.runner);
                    s.kestrune_version = std::move(v.kestrune);
                } else {
                    static_assert(engine::unhandled<W>, "every piece of hosting news has its place");
                }
            },
            n.what);
        // Checked after the visit, so a dialog that take_slots has just switched from the settings
        // to Runners is redrawn too.
        if (s.dialog && (s.dialog->is<Dialog::NewAgent>() || s.dialog->is<Dialog::Runners>() ||
                         s.dialog->is<Dialog::RunnerSettings>()))
            s.dirty_panel = true;
    }
}

} // namespace velmor_client::app::replies

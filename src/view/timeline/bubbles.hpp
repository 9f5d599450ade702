#pragma once
// What agents' work looks like in the timeline: the step lines of a turn, the bubble of a message
// by someone else, and the bubble of a turn still under way with its live text and footer.
#include "ledger/ledger.hpp"
#include "view/spawn.hpp"

#include <optional>
#include <span>
#include <string>

namespace velmor_client::view {

// One line per step, in the ledger's order; nothing for none.
void step_lines(const Spawner& at, std::span<const ledger::Mark> steps);

// Another's message: its steps, its text (none when empty) and the note of how its turn ended.
engine::Entity message_bubble(const Spawner& at, std::string text, std::span<const ledger::Mark> steps,
                              std::optional<ledger::Ending> ending);

// A turn under way as the bubble shows it.
struct TypingTurn {
    bool stuck = false; // the assignee's status has tone 2
    std::span<const ledger::Mark> steps;
    const std::string& live_text;
    const wire::Uuid& task;
    bool stop_asked = false;
    const std::optional<ledger::Status>& status;
};

// The turn's bubble: steps, the live text (kept in place by its Typing marker) and the footer
// with the status detail and, until a stop was asked, "Stop".
engine::Entity build_typing_row(const Spawner& at, const TypingTurn& turn);

} // namespace velmor_client::view

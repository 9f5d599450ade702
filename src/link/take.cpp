/*
 * Applies the link worker's updates to the ledger and reports what to redraw. The visitor picks a
 * branch by the update's type, moves the payload into the ledger and returns a Change that starts
 * out empty. A type without a branch compiles and returns that empty change, so a new update meant
 * for the ledger needs a branch here.
 */
#include <type_traits>

#include "link/messages.hpp"

namespace velmor_client::link {

ledger::Change take(ledger::Ledger& ledger, Update update, const std::optional<Uuid>& open) {
    return std::visit(
        [&](auto&& u) -> ledger::Change {
            using U = std::decay_t<decltype(u)>;
            ledger::Change change;
            if constexpr (std::is_same_v<U, Update::Snapshot>) {
                if (u.snapshot) ledger.snapshot(std::move(*u.snapshot));
                change.lists = true;
                // A new snapshot can alter the open conversation too; with none open, this leaves
                // the timeline unset.
                change.timeline = open;
            } else if constexpr (std::is_same_v<U, Update::Frame>) {
                change = ledger.frame(std::move(u.frame), open);
            } else if constexpr (std::is_same_v<U, Update::Event>) {
                // Wrapped as a frame so that a lone event takes the same path as one from the
                // stream.
                change = ledger.frame(wire::Frame{std::move(u.event)}, open);
            } else if constexpr (std::is_same_v<U, Update::Conversations>) {
                ledger.conversations = std::move(u.list);
                change.lists = true;
            } else if constexpr (std::is_same_v<U, Update::Page>) {
                ledger.history(u.conversation, std::move(u.events), u.more);
                change.timeline = u.conversation;
            } else if constexpr (std::is_same_v<U, Update::Agent>) {
                ledger::insert_actor(ledger.actors, std::move(u.actor));
                change.lists = true;
            } else if constexpr (std::is_same_v<U, Update::Runners>) {
                ledger.runners = ledger::index_runners(std::move(u.list));
                change.lists = true;
            }
            return change;
        },
        std::move(update.value));
}

} // namespace velmor_client::link

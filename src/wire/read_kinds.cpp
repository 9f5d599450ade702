/*
 * Turns JSON strings into the enumerations by their position in a table of names. Each public
 * reader goes through whole, which calls the convert::to overload for its type; that overload
 * hands its table to member, which casts the index found to the enumerator. The same overloads
 * serve records that hold such a value.
 */
#include "wire/convert.hpp"
#include "wire/read.hpp"

#include <array>

namespace velmor_client::wire {

namespace {

// In every table here the order must match the enumerators in kinds.hpp, because the index is
// cast: "closed" is at 2, the value of TaskState::Closed.
constexpr std::array<std::string_view, 2> actor_kinds = {"person", "agent"};
constexpr std::array<std::string_view, 2> roles = {"admin", "member"};
constexpr std::array<std::string_view, 2> conversation_kinds = {"dm", "group"};
constexpr std::array<std::string_view, 3> task_states = {"open", "running", "closed"};
// Other has no entry; its value, 6, is the first index past the table.
constexpr std::array<std::string_view, 6> event_kinds = {"message",   "task.started",  "step",
                                                         "task.stop", "actor.changed", "member.changed"};
constexpr std::array<std::string_view, 3> step_kinds = {"tool_call", "tool_call_update", "plan"};

// Writes out only on success, so a failure leaves the caller's value as it was.
template <class E>
convert::Done member(const Json& value, std::span<const std::string_view> names, bool catch_all, E& out) {
    std::size_t index = 0;
    convert::Done done = convert::to_enum(value, names, catch_all, index);
    if (done) out = static_cast<E>(index);
    return done;
}

template <class E> Read<E> whole(const Json& value) {
    E out{};
    // A qualified call sees only overloads declared before this point, so each has to be declared
    // in a header included above.
    convert::Done done = convert::to(value, out);
    if (!done) return engine::unexpected(std::move(done).error());
    return out;
}

} // namespace

namespace convert {
Done to(const Json& value, ActorKind& out) { return member(value, actor_kinds, false, out); }
Done to(const Json& value, Role& out) { return member(value, roles, false, out); }
Done to(const Json& value, ConversationKind& out) { return member(value, conversation_kinds, false, out); }
Done to(const Json& value, TaskState& out) { return member(value, task_states, false, out); }
// The catch-all keeps an event with an unfamiliar kind readable as Other. Steps do the same, while
// the four enumerations above refuse unlisted strings.
Done to(const Json& value, EventKind& out) { return member(value, event_kinds, true, out); }
Done to(const Json& value, StepKind& out) { return member(value, step_kinds, true, out); }
} // namespace convert

Read<ActorKind> read_actor_kind(const Json& value) { return whole<ActorKind>(value); }
Read<Role> read_role(const Json& value) { return whole<Role>(value); }
Read<ConversationKind> read_conversation_kind(const Json& value) { return whole<ConversationKind>(value); }
Read<TaskState> read_task_state(const Json& value) { return whole<TaskState>(value); }
Read<EventKind> read_event_kind(const Json& value) { return whole<EventKind>(value); }
Read<StepKind> read_step_kind(const Json& value) { return whole<StepKind>(value); }

} // namespace velmor_client::wire

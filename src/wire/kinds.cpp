/*
 * Gives the string the server uses for each enumerator. The spellings must agree with the tables
 * in read_kinds.cpp, which map the same strings back. The returned views refer to literals and
 * stay valid for the whole run.
 */
#include "wire/kinds.hpp"

namespace velmor_client::wire {

std::string_view name(ActorKind k) { return k == ActorKind::Person ? "person" : "agent"; }

std::string_view name(Role r) { return r == Role::Admin ? "admin" : "member"; }

std::string_view name(ConversationKind k) { return k == ConversationKind::DirectMessage ? "dm" : "group"; }

std::string_view name(TaskState s) {
    switch (s) {
    case TaskState::Open: return "open";
    case TaskState::Running: return "running";
    case TaskState::Closed: return "closed";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast; the switches
    // below end the same way.
    return "open";
}

std::string_view name(EventKind k) {
    switch (k) {
    case EventKind::Message: return "message";
    case EventKind::TaskStarted: return "task.started";
    case EventKind::Step: return "step";
    case EventKind::TaskStop: return "task.stop";
    case EventKind::ActorChanged: return "actor.changed";
    case EventKind::MemberChanged: return "member.changed";
    case EventKind::Other: return "other";
    }
    return "other";
}

std::string_view name(StepKind k) {
    switch (k) {
    case StepKind::ToolCall: return "tool_call";
    case StepKind::ToolCallUpdate: return "tool_call_update";
    case StepKind::Plan: return "plan";
    case StepKind::Other: return "other";
    }
    return "other";
}

} // namespace velmor_client::wire

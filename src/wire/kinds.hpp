#pragma once
// The enumerations of the server's records, with the strings the server writes for them.
#include <cstdint>
#include <string_view>

namespace velmor_client::wire {

enum class ActorKind : std::uint8_t { Person, Agent };
enum class Role : std::uint8_t { Admin, Member };
enum class ConversationKind : std::uint8_t { DirectMessage, Group };
enum class TaskState : std::uint8_t { Open, Running, Closed };
// `Other` stands for every kind string that names none of the others.
enum class EventKind : std::uint8_t { Message, TaskStarted, Step, TaskStop, ActorChanged, MemberChanged, Other };
// Every string that names none of the first three reads as `Other`.
enum class StepKind : std::uint8_t { ToolCall, ToolCallUpdate, Plan, Other };

// The server's string of each member ("person", "dm", "task.started", "tool_call", …); "other"
// for EventKind::Other.
std::string_view name(ActorKind);
std::string_view name(Role);
std::string_view name(ConversationKind);
std::string_view name(TaskState);
std::string_view name(EventKind);
std::string_view name(StepKind);

} // namespace velmor_client::wire

#include "wire/read.hpp"

namespace velmor_client::wire {
namespace {
template <class T> Read<T> later() { return engine::unexpected(std::string("not readable yet")); }
} // namespace
Read<Actor> read_actor(const Json&) { return later<Actor>(); }
Read<Invite> read_invite(const Json&) { return later<Invite>(); }
Read<Runner> read_runner(const Json&) { return later<Runner>(); }
Read<Conversation> read_conversation(const Json&) { return later<Conversation>(); }
Read<Task> read_task(const Json&) { return later<Task>(); }
Read<Event> read_event(const Json&) { return later<Event>(); }
Read<Me> read_me(const Json&) { return later<Me>(); }
Read<Said> read_said(const Json&) { return later<Said>(); }
Read<Opens> read_opens(const Json&) { return later<Opens>(); }
Read<Step> read_step(const Json&) { return later<Step>(); }
Read<Membership> read_membership(const Json&) { return later<Membership>(); }
Read<ActorKind> read_actor_kind(const Json&) { return later<ActorKind>(); }
Read<Role> read_role(const Json&) { return later<Role>(); }
Read<ConversationKind> read_conversation_kind(const Json&) { return later<ConversationKind>(); }
Read<TaskState> read_task_state(const Json&) { return later<TaskState>(); }
Read<EventKind> read_event_kind(const Json&) { return later<EventKind>(); }
Read<StepKind> read_step_kind(const Json&) { return later<StepKind>(); }
Read<std::vector<Actor>> list_actors(const Json&, std::string_view) { return later<std::vector<Actor>>(); }
Read<std::vector<Conversation>> list_conversations(const Json&, std::string_view) { return later<std::vector<Conversation>>(); }
Read<std::vector<Event>> list_events(const Json&, std::string_view) { return later<std::vector<Event>>(); }
Read<std::vector<Invite>> list_invites(const Json&, std::string_view) { return later<std::vector<Invite>>(); }
Read<std::vector<Runner>> list_runners(const Json&, std::string_view) { return later<std::vector<Runner>>(); }
Read<std::vector<Task>> list_tasks(const Json&, std::string_view) { return later<std::vector<Task>>(); }
std::optional<Said> Event::said() const { return std::nullopt; }
std::optional<Step> Event::step() const { return std::nullopt; }
std::optional<Membership> Event::membership() const { return std::nullopt; }
} // namespace velmor_client::wire

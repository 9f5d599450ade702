#pragma once
// Reading the server's records from parsed JSON. A record comes as an object (keys matched
// exactly, unknown keys skipped unexamined) or as an array of its values in field order. A failed
// reading gives one line in the reader's wording, such as "missing field `here`" or
// "invalid type: string \"x\", expected struct Runner", and no partial record or list.
// No reading changes its input.
#include <engine/expected.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "wire/event.hpp"
#include "wire/json.hpp"
#include "wire/records.hpp"

namespace velmor_client::wire {

template <class T> using Read = engine::expected<T, std::string>;

Read<Actor> read_actor(const Json& value);
Read<Invite> read_invite(const Json& value);
Read<Runner> read_runner(const Json& value);
Read<Conversation> read_conversation(const Json& value);
Read<Task> read_task(const Json& value);
Read<Event> read_event(const Json& value);
Read<Me> read_me(const Json& value);

Read<Said> read_said(const Json& value);
Read<Opens> read_opens(const Json& value);
Read<Step> read_step(const Json& value);
Read<Membership> read_membership(const Json& value);

Read<ActorKind> read_actor_kind(const Json& value);
Read<Role> read_role(const Json& value);
Read<ConversationKind> read_conversation_kind(const Json& value);
Read<TaskState> read_task_state(const Json& value);
Read<EventKind> read_event_kind(const Json& value);
Read<StepKind> read_step_kind(const Json& value);

// The list under `key` of a reply object (a missing member counts as null, which is no list),
// in the order of the array; the first element that fails makes the whole list fail.
Read<std::vector<Actor>> list_actors(const Json& reply, std::string_view key);
Read<std::vector<Conversation>> list_conversations(const Json& reply, std::string_view key);
Read<std::vector<Event>> list_events(const Json& reply, std::string_view key);
Read<std::vector<Invite>> list_invites(const Json& reply, std::string_view key);
Read<std::vector<Runner>> list_runners(const Json& reply, std::string_view key);
Read<std::vector<Task>> list_tasks(const Json& reply, std::string_view key);

} // namespace velmor_client::wire

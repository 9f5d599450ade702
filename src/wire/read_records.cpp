#include "wire/convert.hpp"
#include "wire/read.hpp"

#include <array>

namespace velmor_client::wire {

namespace {

using convert::Done;
using convert::Shape;
using convert::to;

constexpr std::array<std::string_view, 11> actor_keys = {"id",      "kind",  "handle", "name",       "owner", "runner",
                                                         "harness", "model", "role",   "removed_at", "email"};
constexpr Shape actor_shape{"struct Actor", "struct Actor with 11 elements", actor_keys, 0b1111, 4};

Done actor_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Actor*>(record);
    switch (index) {
    case 0: return to(v, r.id);
    case 1: return to(v, r.kind);
    case 2: return to(v, r.handle);
    case 3: return to(v, r.name);
    case 4: return to(v, r.owner);
    case 5: return to(v, r.runner);
    case 6: return to(v, r.harness);
    case 7: return to(v, r.model);
    case 8: return to(v, r.role);
    case 9: return to(v, r.removed_at);
    default: return to(v, r.email);
    }
}

constexpr std::array<std::string_view, 5> invite_keys = {"id", "email", "role", "state", "expires_at"};
constexpr Shape invite_shape{"struct Invite", "struct Invite with 5 elements", invite_keys, 0b11111, 5};

Done invite_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Invite*>(record);
    switch (index) {
    case 0: return to(v, r.id);
    case 1: return to(v, r.email);
    case 2: return to(v, r.role);
    case 3: return to(v, r.state);
    default: return to(v, r.expires_at);
    }
}

constexpr std::array<std::string_view, 6> runner_keys = {"id", "name", "owner", "last_seen_at", "here", "deleted_at"};
constexpr Shape runner_shape{"struct Runner", "struct Runner with 6 elements", runner_keys, 0b10011, 5};

Done runner_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Runner*>(record);
    switch (index) {
    case 0: return to(v, r.id);
    case 1: return to(v, r.name);
    case 2: return to(v, r.owner);
    case 3: return to(v, r.last_seen_at);
    case 4: return to(v, r.here);
    default: return to(v, r.deleted_at);
    }
}

constexpr std::array<std::string_view, 9> conversation_keys = {
    "id", "kind", "title", "members", "last_seq", "last_at", "last_read_seq", "unread", "left"};
constexpr Shape conversation_shape{"struct Conversation", "struct Conversation with 9 elements", conversation_keys,
                                   0b1011, 4};

Done conversation_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Conversation*>(record);
    switch (index) {
    case 0: return to(v, r.id);
    case 1: return to(v, r.kind);
    case 2: return to(v, r.title);
    case 3: return to(v, r.members);
    case 4: return to(v, r.last_seq);
    case 5: return to(v, r.last_at);
    case 6: return to(v, r.last_read_seq);
    case 7: return to(v, r.unread);
    default: return to(v, r.left);
    }
}

constexpr std::array<std::string_view, 9> task_keys = {"id",    "conversation", "waiter",     "assignee", "parent",
                                                       "state", "opened_seq",   "closed_seq", "stop_seq"};
constexpr Shape task_shape{"struct Task", "struct Task with 9 elements", task_keys, 0b1101111, 7};

Done task_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Task*>(record);
    switch (index) {
    case 0: return to(v, r.id);
    case 1: return to(v, r.conversation);
    case 2: return to(v, r.waiter);
    case 3: return to(v, r.assignee);
    case 4: return to(v, r.parent);
    case 5: return to(v, r.state);
    case 6: return to(v, r.opened_seq);
    case 7: return to(v, r.closed_seq);
    default: return to(v, r.stop_seq);
    }
}

constexpr std::array<std::string_view, 7> event_keys = {"seq", "kind", "conversation", "actor", "task", "body", "at"};
constexpr Shape event_shape{"struct Event", "struct Event with 7 elements", event_keys, 0b1001011, 7};

Done event_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Event*>(record);
    switch (index) {
    case 0: return to(v, r.seq);
    case 1: return to(v, r.kind);
    case 2: return to(v, r.conversation);
    case 3: return to(v, r.actor);
    case 4: return to(v, r.task);
    case 5: return to(v, r.body);
    default: return to(v, r.at);
    }
}

constexpr std::array<std::string_view, 3> me_keys = {"person", "org_slug", "org_name"};
constexpr Shape me_shape{"struct Me", "struct Me with 3 elements", me_keys, 0b1, 1};

Done me_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Me*>(record);
    switch (index) {
    case 0: return to(v, r.person);
    case 1: return to(v, r.org_slug);
    default: return to(v, r.org_name);
    }
}

template <class R> Read<R> record(const Json& value, const Shape& shape, convert::Field field) {
    R r{};
    Done done = convert::fields(value, shape, &r, field);
    if (!done) return engine::unexpected(std::move(done).error());
    return r;
}

template <class R> Read<std::vector<R>> list(const Json& reply, std::string_view key) {
    static const Json missing;
    const Json* member = reply.find(key);
    std::vector<R> out;
    Done done = to(member != nullptr ? *member : missing, out);
    if (!done) return engine::unexpected(std::move(done).error());
    return out;
}

} // namespace

namespace convert {
Done to(const Json& value, Actor& out) { return fields(value, actor_shape, &out, actor_field); }
Done to(const Json& value, Invite& out) { return fields(value, invite_shape, &out, invite_field); }
Done to(const Json& value, Runner& out) { return fields(value, runner_shape, &out, runner_field); }
Done to(const Json& value, Conversation& out) {
    return fields(value, conversation_shape, &out, conversation_field);
}
Done to(const Json& value, Task& out) { return fields(value, task_shape, &out, task_field); }
Done to(const Json& value, Event& out) { return fields(value, event_shape, &out, event_field); }
} // namespace convert

Read<Actor> read_actor(const Json& value) { return record<Actor>(value, actor_shape, actor_field); }
Read<Invite> read_invite(const Json& value) { return record<Invite>(value, invite_shape, invite_field); }
Read<Runner> read_runner(const Json& value) { return record<Runner>(value, runner_shape, runner_field); }
Read<Conversation> read_conversation(const Json& value) {
    return record<Conversation>(value, conversation_shape, conversation_field);
}
Read<Task> read_task(const Json& value) { return record<Task>(value, task_shape, task_field); }
Read<Event> read_event(const Json& value) { return record<Event>(value, event_shape, event_field); }
Read<Me> read_me(const Json& value) { return record<Me>(value, me_shape, me_field); }

Read<std::vector<Actor>> list_actors(const Json& reply, std::string_view key) { return list<Actor>(reply, key); }
Read<std::vector<Conversation>> list_conversations(const Json& reply, std::string_view key) {
    return list<Conversation>(reply, key);
}
Read<std::vector<Event>> list_events(const Json& reply, std::string_view key) { return list<Event>(reply, key); }
Read<std::vector<Invite>> list_invites(const Json& reply, std::string_view key) { return list<Invite>(reply, key); }
Read<std::vector<Runner>> list_runners(const Json& reply, std::string_view key) { return list<Runner>(reply, key); }
Read<std::vector<Task>> list_tasks(const Json& reply, std::string_view key) { return list<Task>(reply, key); }

} // namespace velmor_client::wire

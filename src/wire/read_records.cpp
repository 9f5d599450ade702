// Every record the server sends, as a table of its fields: key, member, and whether an object
// must have it.
#include "wire/convert.hpp"
#include "wire/read.hpp"

namespace velmor_client::wire {

namespace {

using convert::Done;
using convert::Field;
using convert::into;
using convert::read_record;
using convert::Record;
using convert::to;

// Names for the third column of the tables. An optional field is one whose key an object may leave
// out.
constexpr bool required = true;
constexpr bool optional = false;

// The order of entries is part of the format, not just layout, because a record may also come as
// an array of values in this order: id first, then kind, then handle. Putting an entry in the
// middle shifts every value after it. This holds for all the tables below.
constexpr Field actor_fields[] = {
    {"id", into<&Actor::id>, required},           {"kind", into<&Actor::kind>, required},
    {"handle", into<&Actor::handle>, required},   {"name", into<&Actor::name>, required},
    {"owner", into<&Actor::owner>, optional},     {"runner", into<&Actor::runner>, optional},
    {"harness", into<&Actor::harness>, optional}, {"model", into<&Actor::model>, optional},
    {"role", into<&Actor::role>, optional},       {"removed_at", into<&Actor::removed_at>, optional},
    {"email", into<&Actor::email>, optional},
};
// The name in quotes is the one shown in error messages, as in "expected struct Runner".
constexpr Record actor{"Actor", actor_fields};

constexpr Field invite_fields[] = {
    {"id", into<&Invite::id>, required},
    {"email", into<&Invite::email>, required},
    {"role", into<&Invite::role>, required},
    {"state", into<&Invite::state>, required},
    {"expires_at", into<&Invite::expires_at>, required},
};
constexpr Record invite{"Invite", invite_fields};

// Rows read left to right and then down, so "here" is the fifth value of the array form. It is
// required, so an object without it fails with "missing field `here`", while one without
// last_seen_at or deleted_at is accepted.
constexpr Field runner_fields[] = {
    {"id", into<&Runner::id>, required},       {"name", into<&Runner::name>, required},
    {"owner", into<&Runner::owner>, optional}, {"last_seen_at", into<&Runner::last_seen_at>, optional},
    {"here", into<&Runner::here>, required},   {"deleted_at", into<&Runner::deleted_at>, optional},
};
constexpr Record runner{"Runner", runner_fields};

// An object with just id, kind and members is a complete conversation; the counters and the title
// may be left out.
constexpr Field conversation_fields[] = {
    {"id", into<&Conversation::id>, required},
    {"kind", into<&Conversation::kind>, required},
    {"title", into<&Conversation::title>, optional},
    {"members", into<&Conversation::members>, required},
    {"last_seq", into<&Conversation::last_seq>, optional},
    {"last_at", into<&Conversation::last_at>, optional},
    {"last_read_seq", into<&Conversation::last_read_seq>, optional},
    {"unread", into<&Conversation::unread>, optional},
    {"left", into<&Conversation::left>, optional},
};
constexpr Record conversation{"Conversation", conversation_fields};

// opened_seq must be present, while closed_seq and stop_seq may be missing, so a task that has
// neither still reads.
constexpr Field task_fields[] = {
    {"id", into<&Task::id>, required},
    {"conversation", into<&Task::conversation>, required},
    {"waiter", into<&Task::waiter>, required},
    {"assignee", into<&Task::assignee>, required},
    {"parent", into<&Task::parent>, optional},
    {"state", into<&Task::state>, required},
    {"opened_seq", into<&Task::opened_seq>, required},
    {"closed_seq", into<&Task::closed_seq>, optional},
    {"stop_seq", into<&Task::stop_seq>, optional},
};
constexpr Record task{"Task", task_fields};

// Frame::read passes the whole stream message to this table, so the "kind" it branched on is read
// again here as a field. Keys that have no entry are skipped, which lets a message carry more than
// the event.
constexpr Field event_fields[] = {
    {"seq", into<&Event::seq>, required},
    {"kind", into<&Event::kind>, required},
    {"conversation", into<&Event::conversation>, optional},
    {"actor", into<&Event::actor>, required},
    {"task", into<&Event::task>, optional},
    {"body", into<&Event::body>, optional},
    {"at", into<&Event::at>, required},
};
constexpr Record event{"Event", event_fields};

constexpr Field me_fields[] = {
    {"person", into<&Me::person>, required},
    {"org_slug", into<&Me::org_slug>, optional},
    {"org_name", into<&Me::org_name>, optional},
};
constexpr Record me{"Me", me_fields};

// Every field is optional, so an empty object is a valid reading; callers cannot take success to
// mean that there is any text. The same goes for the step table below.
constexpr Field said_fields[] = {
    {"text", into<&Said::text>, optional},       {"to", into<&Said::to>, optional},
    {"opens", into<&Said::opens>, optional},     {"closes", into<&Said::closes>, optional},
    {"stopped", into<&Said::stopped>, optional}, {"failed", into<&Said::failed>, optional},
};
constexpr Record said{"Said", said_fields};

// Both keys are required, so an entry that names a task without its assignee fails.
constexpr Field opens_fields[] = {
    {"task", into<&Opens::task>, required},
    {"assignee", into<&Opens::assignee>, required},
};
constexpr Record opens{"Opens", opens_fields};

constexpr Field step_fields[] = {
    {"type", into<&Step::type>, optional},
    {"id", into<&Step::id>, optional},
    {"title", into<&Step::title>, optional},
    {"status", into<&Step::status>, optional},
};
constexpr Record step{"Step", step_fields};

// Reads the array under key into a fresh vector, which is returned only when every element was
// read. An empty array gives an empty list, but a missing key is a failure: {"tasks":[]} succeeds
// for "tasks" and {} does not.
template <class R> Read<std::vector<R>> list(const Json& reply, std::string_view key) {
    // Stands in for an absent member as null, so the error comes from the same list conversion as
    // for any other value that is no array. Being static and const, it is built once per record
    // type and shared by all calls.
    static const Json missing;
    const Json* member = reply.find(key);
    std::vector<R> out;
    Done done = to(member != nullptr ? *member : missing, out);
    if (!done) return engine::unexpected(std::move(done).error());
    return out;
}

} // namespace

namespace convert {
// These overloads let a record be an element of a list or a field of another record, where the
// plain readers below return a whole one. Each must be paired with the table of its own type,
// because the entries write to that type's members.
Done to(const Json& value, Actor& out) { return fields(value, actor, &out); }
Done to(const Json& value, Invite& out) { return fields(value, invite, &out); }
Done to(const Json& value, Runner& out) { return fields(value, runner, &out); }
Done to(const Json& value, Conversation& out) { return fields(value, conversation, &out); }
Done to(const Json& value, Task& out) { return fields(value, task, &out); }
Done to(const Json& value, Event& out) { return fields(value, event, &out); }
// Me, Said and Step get no overload here, so this file reads them only through their read
// functions.
Done to(const Json& value, Opens& out) { return fields(value, opens, &out); }
} // namespace convert

// Each reader fills a new record and returns either that or the error line, so a caller never sees
// a half-filled one.
Read<Actor> read_actor(const Json& value) { return read_record<Actor>(value, actor); }
Read<Invite> read_invite(const Json& value) { return read_record<Invite>(value, invite); }
Read<Runner> read_runner(const Json& value) { return read_record<Runner>(value, runner); }
Read<Conversation> read_conversation(const Json& value) { return read_record<Conversation>(value, conversation); }
Read<Task> read_task(const Json& value) { return read_record<Task>(value, task); }
Read<Event> read_event(const Json& value) { return read_record<Event>(value, event); }
Read<Me> read_me(const Json& value) { return read_record<Me>(value, me); }
Read<Said> read_said(const Json& value) { return read_record<Said>(value, said); }
Read<Opens> read_opens(const Json& value) { return read_record<Opens>(value, opens); }
Read<Step> read_step(const Json& value) { return read_record<Step>(value, step); }

// The wrappers fix the record type and keep the template private to this file. A list of a further
// record type needs its own wrapper here and a convert::to overload for its elements.
Read<std::vector<Actor>> list_actors(const Json& reply, std::string_view key) { return list<Actor>(reply, key); }
Read<std::vector<Conversation>> list_conversations(const Json& reply, std::string_view key) {
    return list<Conversation>(reply, key);
}
Read<std::vector<Event>> list_events(const Json& reply, std::string_view key) { return list<Event>(reply, key); }
Read<std::vector<Invite>> list_invites(const Json& reply, std::string_view key) { return list<Invite>(reply, key); }
Read<std::vector<Runner>> list_runners(const Json& reply, std::string_view key) { return list<Runner>(reply, key); }
Read<std::vector<Task>> list_tasks(const Json& reply, std::string_view key) { return list<Task>(reply, key); }

} // namespace velmor_client::wire

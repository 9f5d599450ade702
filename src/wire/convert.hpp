#pragma once
// Inside the reader: converting one JSON value to one field, and reading a record's fields from an
// object or from the array form. Not for use outside src/wire.
#include <engine/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/date_time.hpp"
#include "wire/json.hpp"
#include "wire/kinds.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::wire {
struct Actor;
struct Conversation;
struct Event;
struct Invite;
struct Opens;
struct Runner;
struct Task;
} // namespace velmor_client::wire

namespace velmor_client::wire::convert {

using Done = engine::expected<void, std::string>;

// How a JSON value found is named in an error line: "null", "boolean `true`", "integer `5`",
// "floating point `2.0`", "string \"x\"", "sequence", "map".
std::string found(const Json& value);

// A string shown inside an error line: escaped to stay on one line, cut when long.
std::string escaped(const std::string& s);

engine::unexpected<std::string> invalid_type(const Json& value, std::string_view expected);

Done to(const Json& value, Uuid& out);
Done to(const Json& value, std::string& out);
Done to(const Json& value, std::int64_t& out);
Done to(const Json& value, std::uint32_t& out);
Done to(const Json& value, bool& out);
Done to(const Json& value, DateTime& out);
Done to(const Json& value, Json& out);

Done to(const Json& value, ActorKind& out);
Done to(const Json& value, Role& out);
Done to(const Json& value, ConversationKind& out);
Done to(const Json& value, TaskState& out);
Done to(const Json& value, EventKind& out);
Done to(const Json& value, StepKind& out);
Done to(const Json& value, Actor& out);
Done to(const Json& value, Conversation& out);
Done to(const Json& value, Event& out);
Done to(const Json& value, Invite& out);
Done to(const Json& value, Opens& out);
Done to(const Json& value, Runner& out);
Done to(const Json& value, Task& out);

// An enumeration given by its member strings. With `catch_all`, a string naming no member gives
// `names.size()` (the catch-all member that follows the named ones).
Done to_enum(const Json& value, std::span<const std::string_view> names, bool catch_all, std::size_t& out);

template <class T> Done to(const Json& value, std::optional<T>& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    T v{};
    Done done = to(value, v);
    if (done) out = std::move(v);
    return done;
}

template <class T> Done to(const Json& value, std::vector<T>& out) {
    const Json::Array* elements = value.array();
    if (elements == nullptr) return invalid_type(value, "a sequence");
    std::vector<T> list;
    list.reserve(elements->size());
    for (const Json& e : *elements) {
        Done done = to(e, list.emplace_back());
        if (!done) return done;
    }
    out = std::move(list);
    return {};
}

namespace detail {
template <class M> struct MemberOf;
template <class R, class T> struct MemberOf<T R::*> { using Record = R; };
} // namespace detail

// One field of a record: its key, where its value goes, and whether an object must have it.
struct Field {
    std::string_view key;
    Done (*read)(const Json& value, void* record);
    bool required;
};

// Reads a field's value into the record's member `Member`.
template <auto Member> Done into(const Json& value, void* record) {
    using Record = typename detail::MemberOf<decltype(Member)>::Record;
    return to(value, static_cast<Record*>(record)->*Member);
}

// A record as its reader sees it: its name ("Actor") and its fields in field order. From these
// follow what an error calls it ("struct Actor"), which keys an object must have, and how many
// elements the array form must have (up to the last required field) and may have (all of them).
struct Record {
    std::string_view name;
    std::span<const Field> fields;
};

Done fields(const Json& value, const Record& record, void* out);

// The whole record, or the first fault.
template <class R> engine::expected<R, std::string> read_record(const Json& value, const Record& record) {
    R out{};
    Done done = fields(value, record, &out);
    if (!done) return engine::unexpected(std::move(done).error());
    return out;
}

} // namespace velmor_client::wire::convert

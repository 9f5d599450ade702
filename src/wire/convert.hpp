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

// What a record's reader needs to know of its fields: the keys in field order, which are
// required when reading an object, and how many elements the array form must and may have.
struct Shape {
    std::string_view description;        // "struct Actor"
    std::string_view array_description;  // "struct Actor with 11 elements"; empty when none
    std::span<const std::string_view> keys;
    std::uint32_t required;  // bit i: keys[i] must be present in an object
    std::size_t minimum;     // fewest elements of the array form
};

// Converts the value of field `index` into the record at `record`.
using Field = Done (*)(void* record, std::size_t index, const Json& value);

Done fields(const Json& value, const Shape& shape, void* record, Field field);

} // namespace velmor_client::wire::convert

#include "wire/convert.hpp"
#include "wire/read.hpp"

#include <array>

namespace velmor_client::wire {

namespace {

using convert::Done;
using convert::Shape;
using convert::to;

constexpr std::array<std::string_view, 6> said_keys = {"text", "to", "opens", "closes", "stopped", "failed"};
constexpr Shape said_shape{"struct Said", "", said_keys, 0, 0};

Done said_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Said*>(record);
    switch (index) {
    case 0: return to(v, r.text);
    case 1: return to(v, r.to);
    case 2: return to(v, r.opens);
    case 3: return to(v, r.closes);
    case 4: return to(v, r.stopped);
    default: return to(v, r.failed);
    }
}

constexpr std::array<std::string_view, 2> opens_keys = {"task", "assignee"};
constexpr Shape opens_shape{"struct Opens", "struct Opens with 2 elements", opens_keys, 0b11, 2};

Done opens_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Opens*>(record);
    return index == 0 ? to(v, r.task) : to(v, r.assignee);
}

constexpr std::array<std::string_view, 4> step_keys = {"type", "id", "title", "status"};
constexpr Shape step_shape{"struct Step", "", step_keys, 0, 0};

Done step_field(void* record, std::size_t index, const Json& v) {
    auto& r = *static_cast<Step*>(record);
    switch (index) {
    case 0: return to(v, r.type);
    case 1: return to(v, r.id);
    case 2: return to(v, r.title);
    default: return to(v, r.status);
    }
}

template <class R> Read<R> record(const Json& value, const Shape& shape, convert::Field field) {
    R r{};
    Done done = convert::fields(value, shape, &r, field);
    if (!done) return engine::unexpected(std::move(done).error());
    return r;
}

} // namespace

namespace convert {
Done to(const Json& value, Opens& out) { return fields(value, opens_shape, &out, opens_field); }
} // namespace convert

Read<Said> read_said(const Json& value) { return record<Said>(value, said_shape, said_field); }
Read<Opens> read_opens(const Json& value) { return record<Opens>(value, opens_shape, opens_field); }
Read<Step> read_step(const Json& value) { return record<Step>(value, step_shape, step_field); }

Read<Membership> read_membership(const Json& value) {
    const Json::Object* members = value.object();
    if (members == nullptr) return convert::invalid_type(value, "a map with the key `added` or `removed`");
    if (members->size() != 1) return engine::unexpected(std::string("invalid value: map, expected map with a single key"));
    const auto& [key, actor] = members->front();
    Membership m;
    if (key == "added") {
        m.change = Membership::Change::Added;
    } else if (key == "removed") {
        m.change = Membership::Change::Removed;
    } else {
        return engine::unexpected("unknown variant `" + convert::escaped(key) +
                                  "`, expected `added` or `removed`");
    }
    Done done = to(actor, m.actor);
    if (!done) return engine::unexpected(std::move(done).error());
    return m;
}

// Each reads the body afresh; nothing read is kept on the event.
std::optional<Said> Event::said() const {
    if (kind != EventKind::Message) return std::nullopt;
    return read_said(body).value_or(Said{});
}

std::optional<Step> Event::step() const {
    if (kind != EventKind::Step) return std::nullopt;
    return read_step(body).value_or(Step{});
}

std::optional<Membership> Event::membership() const {
    if (kind != EventKind::MemberChanged) return std::nullopt;
    auto m = read_membership(body);
    if (!m) return std::nullopt;
    return *m;
}

} // namespace velmor_client::wire

// The bodies of events, read afresh on each call; their records are read with the others.
#include "wire/convert.hpp"
#include "wire/read.hpp"

namespace velmor_client::wire {

using convert::Done;
using convert::to;

Read<Membership> read_membership(const Json& value) {
    const Json::Object* members = value.object();
    if (members == nullptr) return convert::invalid_type(value, "a map with the key `added` or `removed`");
    if (members->size() != 1)
        return engine::unexpected(std::string("invalid value: map, expected map with a single key"));
    const auto& [key, actor] = members->front();
    Membership m;
    if (key == "added") {
        m.change = Membership::Change::Added;
    } else if (key == "removed") {
        m.change = Membership::Change::Removed;
    } else {
        return engine::unexpected("unknown variant `" + convert::escaped(key) + "`, expected `added` or `removed`");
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

// Arbitrary bytes as a stream message, as a reply to the list readers, and as every record.
#include "wire/frame.hpp"
#include "wire/group_title.hpp"
#include "wire/read.hpp"

#include <engine/unicode.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace velmor_client::wire;

// Every error is one line, and one read from valid JSON is valid UTF-8 (it is shown to the person).
void one_line(const std::string& error) {
    if (error.find('\n') != std::string::npos || error.find('\r') != std::string::npos) __builtin_trap();
    if (!engine::unicode::valid_utf8(error)) __builtin_trap();
}

template <class T> void check(const Read<T>& r) {
    if (!r) one_line(r.error());
}

void records(const Json& v) {
    check(read_actor(v));
    check(read_invite(v));
    check(read_runner(v));
    check(read_conversation(v));
    check(read_task(v));
    check(read_me(v));
    check(read_said(v));
    check(read_step(v));
    check(read_membership(v));
    if (auto e = read_event(v)) {
        (void)e->said();
        (void)e->step();
        (void)e->membership();
        for (EventKind k : {EventKind::Message, EventKind::Step, EventKind::MemberChanged}) {
            Event copy = *e;
            copy.kind = k;
            (void)copy.said();
            (void)copy.step();
            (void)copy.membership();
        }
    } else {
        one_line(e.error());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto frame = Frame::read(text)) {
        if (auto* e = std::get_if<Event>(&frame->value)) (void)e->said();
    }

    auto parsed = Json::parse(text);
    if (!parsed) {
        one_line(parsed.error());
    } else {
        const Json& v = *parsed;
        // What is written back reads back as the same value.
        auto again = Json::parse(v.dump());
        if (!again || !(*again == v)) __builtin_trap();

        for (std::string_view key : {"actors", "people", "conversations", "events", "invites", "runners", "tasks"}) {
            check(list_actors(v, key));
            check(list_conversations(v, key));
            check(list_events(v, key));
            check(list_invites(v, key));
            check(list_runners(v, key));
            check(list_tasks(v, key));
        }
        records(v);
        if (const Json::Array* elements = v.array()) {
            for (const Json& e : *elements) records(e);
        }
        if (const Json::Object* members = v.object()) {
            for (const auto& m : *members) records(m.second);
        }
    }

    // Raw bytes: an error may quote them as they are, so only the one-line rule holds.
    auto raw = [](const auto& r) {
        if (!r && (r.error().find('\n') != std::string::npos || r.error().find('\r') != std::string::npos)) {
            __builtin_trap();
        }
    };
    raw(DateTime::parse(text));
    raw(Uuid::parse(text));
    (void)group_title(text);
    return 0;
}

/*
 * Parses one text message and lets its "kind" string choose the reader: a runner record from
 * "body", a greeting's number, a text delta or, for every other kind, an event read from the whole
 * message. A failure at any step comes back as an empty optional, so the reason given by the JSON
 * parser or a record reader ends here.
 */
#include "wire/frame.hpp"

#include "wire/read.hpp"

namespace velmor_client::wire {

namespace {

// Empty alike for a missing key, a value that is no string and a string that Uuid::parse refuses.
std::optional<Uuid> uuid_at(const Json& message, std::string_view key) {
    const Json* v = message.find(key);
    const std::string* s = v != nullptr ? v->string() : nullptr;
    if (s == nullptr) return std::nullopt;
    auto parsed = Uuid::parse(*s);
    if (!parsed) return std::nullopt;
    return *parsed;
}

} // namespace

std::optional<Frame> Frame::read(std::string_view text) {
    auto parsed = Json::parse(text);
    if (!parsed) return std::nullopt;
    const Json& message = *parsed;
    const Json* kind_value = message.find("kind");
    const std::string* kind = kind_value != nullptr ? kind_value->string() : nullptr;
    if (kind == nullptr) return std::nullopt;

    if (*kind == "runner.changed") {
        const Json* body = message.find("body");
        // A missing body is read as null, so it fails in read_runner just as a malformed one does.
        auto runner = read_runner(body != nullptr ? *body : Json());
        if (!runner) return std::nullopt;
        return Frame{std::move(*runner)};
    }
    if (*kind == "hello") {
        const Json* seq = message.find("seq");
        const std::int64_t* n = seq != nullptr ? seq->integer() : nullptr;
        if (n == nullptr) return std::nullopt;
        return Frame{Hello{*n}};
    }
    if (*kind == "delta") {
        auto conversation = uuid_at(message, "conversation");
        auto task = uuid_at(message, "task");
        const Json* body = message.find("body");
        const Json* text_value = body != nullptr ? body->find("text") : nullptr;
        const std::string* piece = text_value != nullptr ? text_value->string() : nullptr;
        if (!conversation || !task || piece == nullptr) return std::nullopt;
        return Frame{Delta{*conversation, *task, *piece}};
    }
    // Unknown kinds also land here and are not refused for their kind, since an unlisted string
    // reads as EventKind::Other.
    auto event = read_event(message);
    if (!event) return std::nullopt;
    return Frame{std::move(*event)};
}

} // namespace velmor_client::wire

#pragma once
// One text message of the live stream, read into what it carries.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "wire/event.hpp"
#include "wire/records.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::wire {

struct Frame {
    // The stream's greeting with its sequence number.
    struct Hello {
        std::int64_t seq = 0;
        friend bool operator==(const Hello&, const Hello&) = default;
    };
    // The next piece of the text a running turn is writing.
    struct Delta {
        Uuid conversation;
        Uuid task;
        std::string text;
        friend bool operator==(const Delta&, const Delta&) = default;
    };

    // An event of a conversation, or a runner added, changed or removed.
    std::variant<Hello, Event, Delta, Runner> value;

    // Nothing when the text is not JSON, has no string "kind", or does not hold what its kind
    // needs. Never says why: the stream goes on with the next message.
    static std::optional<Frame> read(std::string_view text);

    friend bool operator==(const Frame&, const Frame&) = default;
};

} // namespace velmor_client::wire

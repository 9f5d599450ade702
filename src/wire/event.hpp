#pragma once
// One numbered event of a conversation, and the records its body holds by kind. The body is kept
// unread; `said`, `step` and `membership` read it on each call and never change the event.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/date_time.hpp"
#include "wire/json.hpp"
#include "wire/kinds.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::wire {

// One turn opened by a message.
struct Opens {
    Uuid task;
    Uuid assignee;

    friend bool operator==(const Opens&, const Opens&) = default;
};

// The body of a message event.
struct Said {
    std::string text;
    std::vector<Uuid> to;     // the actors addressed
    std::vector<Opens> opens; // the turns it opens
    std::optional<Uuid> closes;
    bool stopped = false; // ends its turn as stopped
    bool failed = false;  // ends its turn as failed

    friend bool operator==(const Said&, const Said&) = default;
};

// The body of a step event: one step of an agent's turn.
struct Step {
    StepKind type = StepKind::Other;
    std::optional<std::string> id;
    std::optional<std::string> title;
    std::optional<std::string> status;

    friend bool operator==(const Step&, const Step&) = default;
};

// The body of a member-changed event: one actor put into or taken out of the conversation.
struct Membership {
    enum class Change : std::uint8_t { Added, Removed };
    Change change = Change::Added;
    Uuid actor;

    friend bool operator==(const Membership&, const Membership&) = default;
};

struct Event {
    std::int64_t seq = 0;
    EventKind kind = EventKind::Other;
    std::optional<Uuid> conversation;
    Uuid actor;
    std::optional<Uuid> task;
    Json body; // null when the server sent none
    DateTime at;

    // Message events only: the body as `Said`; an unreadable body gives an empty `Said`.
    std::optional<Said> said() const;
    // Step events only: the body as `Step`; an unreadable body gives a `Step` of type Other.
    std::optional<Step> step() const;
    // Member-changed events only: the body as `Membership`; nothing when unreadable.
    std::optional<Membership> membership() const;

    friend bool operator==(const Event&, const Event&) = default;
};

} // namespace velmor_client::wire

#pragma once
// The client's in-memory store of what the live link has learnt from the server, its four writes
// and its queries. It is a plain value of the application state, touched by the main thread only;
// no operation fails and no query changes it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ledger/item.hpp"
#include "ledger/thread.hpp"
#include "ledger/timeline.hpp"
#include "wire/date_time.hpp"
#include "wire/frame.hpp"
#include "wire/records.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::ledger {

using Actors = std::unordered_map<wire::Uuid, wire::Actor, wire::UuidHash>;
using Runners = std::unordered_map<wire::Uuid, wire::Runner, wire::UuidHash>;
using Tasks = std::unordered_map<wire::Uuid, wire::Task, wire::UuidHash>;
using Threads = std::unordered_map<wire::Uuid, Thread, wire::UuidHash>;
using Typing = std::unordered_map<wire::Uuid, std::string, wire::UuidHash>;

// What an update touched, for the views to redraw and the link to follow up.
struct Change {
    bool lists = false;                 // conversations, counters, members, actors, runners or turns
    std::optional<wire::Uuid> timeline; // the conversation whose stored events changed
    std::optional<wire::Uuid> typing;   // the conversation one of whose turns got typed text
    bool reread = false;                // the conversation list must be read again
    // Set when only these turns' entries of `timeline` changed: the turn of a stored event that
    // shows in no entry of its own (a step, a turn started or asked to stop), or the open
    // conversation's turns whose runner came or went.
    std::vector<wire::Uuid> turns;

    friend bool operator==(const Change&, const Change&) = default;
};

// The state of the server as read on each connection.
struct Snapshot {
    wire::Me me;
    std::vector<wire::Actor> actors;
    std::vector<wire::Runner> runners;
    std::vector<wire::Conversation> conversations;
    std::vector<wire::Task> tasks;
};

// The tones of a status: the small number its mark is coloured by.
namespace tone {
inline constexpr std::uint8_t BUSY = 0;   // "working", "stopping"
inline constexpr std::uint8_t QUEUED = 1; // "queued"
inline constexpr std::uint8_t STUCK = 2;  // "cut off", "waiting for runner"
inline constexpr std::uint8_t READY = 3;  // "ready"
inline constexpr std::uint8_t AWAY = 4;   // "away"
} // namespace tone

// The agent is at work or has work waiting: its mark breathes.
constexpr bool busy_or_queued(std::uint8_t t) { return t == tone::BUSY || t == tone::QUEUED; }

// What an agent is doing now.
struct Status {
    std::string detail;     // the sentence
    std::string_view label; // "working", "stopping", "queued", "cut off", …
    std::uint8_t tone = tone::BUSY;

    friend bool operator==(const Status&, const Status&) = default;
};

// A person and the agents they own.
struct Team {
    const wire::Actor* person = nullptr;
    std::vector<const wire::Actor*> agents;
};

// The runners by id, the later of two with the same id winning.
Runners index_runners(std::vector<wire::Runner> runners);
// Stores the actor under its id, replacing an earlier entry.
void insert_actor(Actors& actors, wire::Actor actor);

class Ledger {
public:
    std::vector<wire::Conversation> conversations; // in the server's order; never sorted here
    std::optional<wire::Me> me;
    Actors actors;
    Runners runners;
    Tasks tasks;     // turns known and not closed
    Threads threads; // stored events by conversation
    Typing typed;    // text streamed so far, by turn

    // --- Writes -------------------------------------------------------------------------------

    // Replaces the person, actors, runners, conversations and open turns; keeps the threads.
    void snapshot(Snapshot snapshot);
    // Applies one live-stream frame (or a command's event); `open` is the conversation on screen.
    Change frame(wire::Frame frame, const std::optional<wire::Uuid>& open);
    // Stores one page of older events, keeping copies already stored.
    void history(const wire::Uuid& conversation, std::vector<wire::Event> events, bool more);
    // Clears the unread count; the sequence number to report as read, when it moved.
    std::optional<std::int64_t> mark_read(const wire::Uuid& conversation);

    // --- Look-ups (null for "none") -----------------------------------------------------------

    const wire::Conversation* conversation(const wire::Uuid& id) const;
    const wire::Actor* actor(const wire::Uuid& id) const;
    // "you", the actor's name, or "someone".
    std::string name(const wire::Uuid& id) const;
    // The member of a direct message that is not the signed-in person.
    const wire::Actor* other(const wire::Conversation& conversation) const;
    // The group's title ("group" without one), or the other member's name ("direct message").
    std::string title(const wire::Conversation& conversation) const;
    // The direct message with the actor (with oneself for the person's own id).
    const wire::Conversation* dm_with(const wire::Uuid& actor) const;
    bool left(const wire::Uuid& conversation) const;
    std::uint32_t unread(const wire::Uuid& conversation) const;
    // Who took the signed-in person out of the conversation last, as far as the stored events say.
    std::optional<wire::Uuid> removed_by(const wire::Uuid& conversation) const;
    const Thread* thread(const wire::Uuid& conversation) const;
    // The text streamed so far for the turn; empty when none.
    const std::string& typing(const wire::Uuid& task) const;
    std::optional<std::int64_t> oldest(const wire::Uuid& conversation) const;

    // --- Timeline, status and lists -----------------------------------------------------------

    // The conversation's timeline; `now` decides which local date is today.
    std::vector<Item> items(const wire::Uuid& conversation, wire::DateTime now) const;
    // Brings a kept timeline up to the ledger, with the entries `items` would give: events appended
    // since the last call cost only the entries they make or touch. The index of the first entry
    // that differs from what the timeline held before; the count of entries when none does.
    std::size_t follow(Timeline& timeline, wire::DateTime now) const;
    // The entry of one open turn as `items` gives it; nothing for a turn that is not open.
    std::optional<Item> turn(const wire::Uuid& task) const;
    // Whether the runner that hosts the agent is listed and connected.
    bool runner_here(const wire::Uuid& agent) const;
    // What the agent is doing; nothing for a person.
    std::optional<Status> status(const wire::Actor& agent, wire::DateTime now) const;
    // Group conversations: still joined first, then newest first, then by id.
    std::vector<const wire::Conversation*> groups() const;
    // People not removed, the signed-in person first, then by lower-cased name; each with their
    // agents by handle.
    std::vector<Team> teams() const;
    // The actors a draft asks, in order of first mention.
    std::vector<wire::Uuid> asks(const wire::Conversation* conversation, const std::optional<wire::Uuid>& fallback,
                                 std::string_view draft) const;

private:
    // Where each conversation id sits in `conversations`, so that a live frame finds its
    // conversation without a search. Checked on every use and rebuilt when the list was replaced.
    std::unordered_map<wire::Uuid, std::uint32_t, wire::UuidHash> places_;
    wire::Conversation* find_listed(const wire::Uuid& id);
};

} // namespace velmor_client::ledger

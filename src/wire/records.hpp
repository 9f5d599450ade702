#pragma once
// The records the Kestrune server sends, as plain values. Each owns its texts and lists and refers
// to other records by identity only (but `Me`, which holds its `Actor`). Read them with
// "wire/read.hpp"; events and their bodies are in "wire/event.hpp".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/date_time.hpp"
#include "wire/kinds.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::wire {

// A person or an agent of the organization.
struct Actor {
    Uuid id;
    ActorKind kind = ActorKind::Person;
    std::string handle; // the short name messages address
    std::string name;   // the name shown
    std::optional<Uuid> owner;
    std::optional<Uuid> runner; // the runner hosting this agent
    std::optional<std::string> harness;
    std::optional<std::string> model;
    std::optional<Role> role;
    std::optional<DateTime> removed_at;
    std::optional<std::string> email;

    friend bool operator==(const Actor&, const Actor&) = default;
};

// An invitation to join the organization.
struct Invite {
    Uuid id;
    std::string email;
    Role role = Role::Admin;
    std::string state; // in the server's words
    DateTime expires_at;

    friend bool operator==(const Invite&, const Invite&) = default;
};

// A computer that hosts agents.
struct Runner {
    Uuid id;
    std::string name;
    std::optional<Uuid> owner;
    std::optional<DateTime> last_seen_at; // nothing when it never connected
    bool here = false;                    // connected now
    std::optional<DateTime> deleted_at;   // set once removed

    friend bool operator==(const Runner&, const Runner&) = default;
};

// A direct message or a group, as the signed-in person sees it.
struct Conversation {
    Uuid id;
    ConversationKind kind = ConversationKind::DirectMessage;
    std::optional<std::string> title;
    std::vector<Uuid> members;
    std::int64_t last_seq = 0;
    std::optional<DateTime> last_at;
    std::int64_t last_read_seq = 0;
    std::uint32_t unread = 0;
    bool left = false;

    friend bool operator==(const Conversation&, const Conversation&) = default;
};

// One turn that an agent takes for someone.
struct Task {
    Uuid id;
    Uuid conversation;
    Uuid waiter;   // who waits for the answer
    Uuid assignee; // the agent taking the turn
    std::optional<Uuid> parent;
    TaskState state = TaskState::Open;
    std::int64_t opened_seq = 0;
    std::optional<std::int64_t> closed_seq;
    std::optional<std::int64_t> stop_seq;

    friend bool operator==(const Task&, const Task&) = default;
};

// The signed-in person and the organization.
struct Me {
    Actor person;
    std::string org_slug;
    std::string org_name;

    friend bool operator==(const Me&, const Me&) = default;
};

} // namespace velmor_client::wire

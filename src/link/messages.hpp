#pragma once
// What the application and the link worker say to each other: the person's commands, the worker's
// updates, and the end of one connection attempt.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ledger/ledger.hpp"
#include "wire/event.hpp"
#include "wire/frame.hpp"
#include "wire/records.hpp"
#include "wire/uuid.hpp"

namespace velmor_sdk {
class Error;
}

namespace velmor_client::link {

using wire::Uuid;

// The state of the workspace read after each hello of the stream.
using Snapshot = ledger::Snapshot;

// The front door a person signed in through: its base address and the organization as it knows it.
struct Front {
    std::string address;
    std::string org;

    friend bool operator==(const Front&, const Front&) = default;
};

struct Command {
    struct Send {
        std::string text;
        std::vector<Uuid> to; // may be empty
        std::optional<Uuid> conversation;
    };
    struct Stop {
        Uuid task;
    };
    struct Page {
        Uuid conversation;
        std::optional<std::int64_t> before; // none: the newest page
    };
    struct Conversations {};
    struct MakeGroup {
        std::string title;
        std::vector<Uuid> members;
    };
    struct Add {
        Uuid conversation;
        Uuid actor;
    };
    struct TakeOut {
        Uuid conversation;
        Uuid actor;
    };
    struct MarkRead {
        Uuid conversation;
        std::int64_t seq = 0;
    };
    struct MakeAgent {
        std::string handle;
        std::string name;
        std::string instructions;
        Uuid runner;
    };
    struct People {};
    struct Invite {
        std::string email;
        std::optional<Front> front;
    };
    struct TakeBack {
        Uuid invite;
    };
    struct Remove {
        Uuid person;
    };
    struct DeleteAccount {
        std::optional<Front> front;
    };
    struct RemoveRunner {
        Uuid runner;
    };
    struct Runners {};

    std::variant<Send, Stop, Page, Conversations, MakeGroup, Add, TakeOut, MarkRead, MakeAgent, People, Invite,
                 TakeBack, Remove, DeleteAccount, RemoveRunner, Runners>
        value;
};

// The words that name a command when it fails ("send that", …).
std::string_view phrase(const Command& command);

// How an invited person learns of the invite.
struct Delivery {
    struct Mailed {
        friend bool operator==(const Mailed&, const Mailed&) = default;
    };
    struct NotMailed {
        friend bool operator==(const NotMailed&, const NotMailed&) = default;
    };
    struct Link {
        std::string text; // the invite link to hand over
        friend bool operator==(const Link&, const Link&) = default;
    };
    struct Address {
        std::string text; // the server's address to hand over
        friend bool operator==(const Address&, const Address&) = default;
    };
    std::variant<Mailed, NotMailed, Link, Address> value;

    friend bool operator==(const Delivery&, const Delivery&) = default;
};

struct Update {
    struct Connecting {};
    struct Snapshot {
        std::unique_ptr<link::Snapshot> snapshot;
    };
    struct Down {
        std::string why;
    };
    struct Refused {
        std::string why;
    };
    struct Frame {
        wire::Frame frame;
    };
    struct Conversations {
        std::vector<wire::Conversation> list;
    };
    struct Page {
        Uuid conversation;
        std::vector<wire::Event> events;
        bool more = false;
    };
    struct Event {
        wire::Event event;
    };
    struct GroupMade {
        Uuid conversation;
    };
    struct Agent {
        wire::Actor actor;
    };
    struct Runners {
        std::vector<wire::Runner> list;
    };
    struct People {
        std::vector<wire::Actor> actors;
        std::vector<wire::Invite> invites; // the open ones
    };
    struct Invited {
        std::string email;
        Delivery delivery;
    };
    struct AccountDeleted {};
    struct Failed {
        std::string why;                   // shown to the person
        std::optional<std::string> unsent; // a failed Send's text, for the composer
        std::string_view what;             // the command's phrase
    };

    std::variant<Connecting, Snapshot, Down, Refused, Frame, Conversations, Page, Event, GroupMade, Agent, Runners,
                 People, Invited, AccountDeleted, Failed>
        value;
};

// The end of one connection attempt.
struct Down {
    enum class Kind : std::uint8_t { Refused, Failed };
    Kind kind = Kind::Failed;
    std::string text; // Refused: the bare refusal text; Failed: a sentence for the person

    static Down refused(std::string text) { return {Kind::Refused, std::move(text)}; }
    static Down failed(std::string text) { return {Kind::Failed, std::move(text)}; }
    // A refusal keeps its bare text; every other error becomes its sentence.
    static Down from(const velmor_sdk::Error& error);

    bool is_refused() const { return kind == Kind::Refused; }
    friend bool operator==(const Down&, const Down&) = default;
};

// The sentence for an answer that has not the shape this program expects.
std::string unread(std::string_view reader_message);

// Applies one update to the ledger and says what to redraw. Never fails; updates that are not
// for the ledger are dropped.
ledger::Change take(ledger::Ledger& ledger, Update update, const std::optional<Uuid>& open);

} // namespace velmor_client::link

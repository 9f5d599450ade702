#pragma once
// The sign-in attempt's face towards the application: how it begins, the person's answers, the
// attempt's reports and the handle that carries them.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <engine/channel.hpp>

namespace velmor_client::signin {

// How an attempt begins.
struct Start {
    // Through the front door; a mailed code goes to `email`.
    struct FrontDoor {
        std::string front;
        std::string email;
    };
    // What the person typed: a Kestrune's address or an invite link.
    struct Typed {
        std::string text;
    };
    std::variant<FrontDoor, Typed> how;
};

// The application's means of showing an address in the browser.
struct Opener {
    std::shared_ptr<const std::function<void(const std::string&)>> open;
    bool in_bundle = false;
};

// One organization a person may sign in to; each member empty when its answer lacked it.
struct Org {
    std::string id;
    std::string slug;
    std::string name;
    std::string url;
    bool operator==(const Org&) const = default;
};

// The person's answers, in the order of their variants.
struct Ask {
    struct Mail {
        std::string address;
    };
    struct Code {
        std::string code;
    };
    struct Pick {
        std::size_t index = 0;
    };
    struct Handle {
        std::string handle;
    };
    struct MakeOrg {
        std::string org_name;
        std::string person_name;
        std::string handle;
        std::optional<std::string> slug;
    };
    std::variant<Mail, Code, Pick, Handle, MakeOrg> what;
};

// The attempt's reports, in the order of their variants.
struct Told {
    struct Waiting {
        bool operator==(const Waiting&) const = default;
    };
    struct Mailed {
        std::string address;
        bool operator==(const Mailed&) const = default;
    };
    struct Problem {
        std::string text;
        bool operator==(const Problem&) const = default;
    };
    struct Browser {
        std::string address;
        bool operator==(const Browser&) const = default;
    };
    struct Back {
        bool operator==(const Back&) const = default;
    };
    struct Orgs {
        std::vector<Org> orgs;
        bool operator==(const Orgs&) const = default;
    };
    struct NoOrg {
        std::string mailbox;
        bool taken = false;
        bool operator==(const NoOrg&) const = default;
    };
    struct NeedHandle {
        std::string org_name;
        bool taken = false;
        bool operator==(const NeedHandle&) const = default;
    };
    // The token is a secret: it travels only through the channel and is never logged.
    struct SignedIn {
        std::string address;
        std::string token;
        std::optional<std::string> front;
        bool operator==(const SignedIn&) const = default;
    };
    struct Failed {
        std::string text;
        bool operator==(const Failed&) const = default;
    };
    std::variant<Waiting, Mailed, Problem, Browser, Back, Orgs, NoOrg, NeedHandle, SignedIn, Failed> what;
    bool operator==(const Told&) const = default;
};

// The handle of one attempt. Dropping it ends the attempt at its next wait or report.
struct SignIn {
    engine::Sender<Ask> asks;
    engine::Receiver<Told> told;

    // Queues the answer; an attempt that has ended drops it.
    void ask(Ask answer) const { asks.send(std::move(answer)); }
};

} // namespace velmor_client::signin

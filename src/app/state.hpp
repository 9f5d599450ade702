#pragma once
// The workspace's one resource: what the interface shows besides the widgets' own state, and the
// handles through which it reaches the background workers. Touched by the main thread only.
#include "hosting/hosting.hpp"
#include "ledger/ledger.hpp"
#include "link/link.hpp"
#include "platform/desktop/folder_slot.hpp"
#include "signin/messages.hpp"
#include "update/release.hpp"
#include "wire/records.hpp"
#include "wire/uuid.hpp"

#include <velmor_sdk/saved_token.hpp>

#include <engine/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace velmor_client::app {

using wire::Uuid;

// The step of the sign-in panel.
struct SignInStep {
    struct Email {
        bool operator==(const Email&) const = default;
    };
    struct Address {
        bool advanced = false;
        bool operator==(const Address&) const = default;
    };
    struct MailEmail {
        bool operator==(const MailEmail&) const = default;
    };
    struct MailedCode {
        std::string mailbox;
        bool operator==(const MailedCode&) const = default;
    };
    struct Browser {
        std::string address;
        bool operator==(const Browser&) const = default;
    };
    struct Orgs {
        std::vector<signin::Org> orgs;
        bool operator==(const Orgs&) const = default;
    };
    // `address_field`: the organization's address was taken or could not be made, so it is asked.
    struct NoOrg {
        std::string mailbox;
        bool address_field = false;
        bool operator==(const NoOrg&) const = default;
    };
    struct Handle {
        std::string org_name;
        bool operator==(const Handle&) const = default;
    };

    using Value = std::variant<Email, Address, MailEmail, MailedCode, Browser, Orgs, NoOrg, Handle>;
    Value value;

    template <class T>
    requires std::is_constructible_v<Value, T> &&(!std::is_same_v<std::decay_t<T>, SignInStep>)SignInStep(T v)
        : value(std::move(v)) {} // NOLINT: each step is a SignInStep
    SignInStep() : value(Email{}) {}

    template <class T> bool is() const { return std::holds_alternative<T>(value); }
    template <class T> const T* get() const { return std::get_if<T>(&value); }
    template <class T> T* get() { return std::get_if<T>(&value); }
    bool operator==(const SignInStep&) const = default;
};

// The panel open over the workspace.
struct Dialog {
    struct People {
        std::optional<Uuid> confirming;
        bool operator==(const People&) const = default;
    };
    struct NewGroup {
        std::vector<Uuid> members;
        bool operator==(const NewGroup&) const = default;
    };
    struct NewAgent {
        std::optional<Uuid> runner;
        bool operator==(const NewAgent&) const = default;
    };
    struct Members {
        Uuid conversation;
        bool operator==(const Members&) const = default;
    };
    struct Palette {
        std::uint64_t row = 0;
        bool operator==(const Palette&) const = default;
    };
    struct Shortcuts {
        bool operator==(const Shortcuts&) const = default;
    };
    struct Runners {
        std::optional<Uuid> confirming;
        bool operator==(const Runners&) const = default;
    };
    struct RunnerSettings {
        std::uint32_t slot = 0;
        bool operator==(const RunnerSettings&) const = default;
    };
    struct SignIn {
        std::optional<std::string> status; // ends in "…" while work is under way
        SignInStep step;
        bool operator==(const SignIn&) const = default;
    };

    using Value =
        std::variant<People, NewGroup, NewAgent, Members, Palette, Shortcuts, Runners, RunnerSettings, SignIn>;
    Value value;

    template <class T>
    requires std::is_constructible_v<Value, T> &&(!std::is_same_v<std::decay_t<T>, Dialog>)Dialog(T v)
        : value(std::move(v)) {} // NOLINT: each panel is a Dialog
    Dialog() : value(Shortcuts{}) {}

    template <class T> bool is() const { return std::holds_alternative<T>(value); }
    template <class T> const T* get() const { return std::get_if<T>(&value); }
    template <class T> T* get() { return std::get_if<T>(&value); }
    bool operator==(const Dialog&) const = default;
};

// What the composer writes to.
enum class ComposerMode : std::uint8_t { Conversation, Person, Nothing };

// What to open: an actor (a person or an agent) or a conversation.
struct Target {
    bool person = false;
    Uuid id;
    bool operator==(const Target&) const = default;
};

// What `connect` needs to start a connection.
struct ConnectRequest {
    std::string address;
    std::string token;
    std::optional<velmor_sdk::SavedToken> saved; // only start-up passes one
    std::optional<std::string> front;
};

struct RunningSignIn {
    signin::SignIn handle;
    SignInStep step; // the panel's step when the attempt started
};

struct OrgForm {
    std::string name;
    std::string your_name;
    std::string handle;
    std::optional<std::string> address;
    bool operator==(const OrgForm&) const = default;
};

struct Credentials {
    std::string address;
    std::string token;
    bool operator==(const Credentials&) const = default;
};

// The outcome of the last invitation.
struct Invited {
    std::string email;
    link::Delivery delivery;
    // The text the copy action copies: the invite link or the server's address, when there is one.
    std::optional<std::string> copyable() const;
};

struct FolderPick {
    std::uint32_t slot = 0;
    bool for_agent = false;
    Uuid agent;
    platform::desktop::FolderSlot answer;
};

struct AppState {
    // Connection and workers.
    ledger::Ledger ledger;
    std::optional<link::Link> link;
    std::optional<hosting::Hosting> hosting;
    std::optional<hosting::Setup> hosting_setup;
    std::optional<RunningSignIn> sign_in;
    std::optional<update::Slot> update_slot;
    std::optional<update::Release> announced;
    bool link_up = false;
    bool host_here = false;
    bool deleting_account = false;
    std::optional<std::string> connection_front;
    std::optional<Credentials> credentials;
    std::optional<std::filesystem::path> sign_in_file;

    // Front door and forms of the sign-in panel.
    std::string front;
    std::string typed_email;
    OrgForm org_form;

    // Dialog and open conversation.
    std::optional<Dialog> dialog;
    std::optional<Dialog> pending_dialog;
    ComposerMode mode = ComposerMode::Nothing;
    Uuid open_id;

    // Timeline scrolling, kept by the views.
    bool pinned = true;
    float anchor = 0;
    float last_offset = 0;
    float from_end = 0;

    // Texts.
    std::optional<std::string> status;
    std::optional<std::string> notice;
    float notice_until = 0;

    // Lists the workers deliver.
    std::vector<wire::Actor> people;
    std::vector<wire::Invite> invites;
    std::optional<Invited> invited;
    std::vector<hosting::SlotView> slots;
    std::optional<engine::Json> runner_version;
    std::optional<engine::Json> kestrune_version;

    // Start-up requests.
    std::optional<std::string> open_request;
    std::optional<std::string> draft;

    // Desktop hooks.
    platform::desktop::OpenUrl open_url;
    bool in_bundle = false;
    platform::desktop::PickFolder pick_folder;
    std::optional<FolderPick> folder_pick;
    bool attention = false;

    // Bookkeeping of the views.
    bool dirty_sidebar = true;
    bool dirty_head = true;
    bool dirty_timeline = true;
    bool dirty_panel = true;
    bool dirty_typing = false;
    // Narrower than the timeline flag: the open conversation's entries changed (its rows are
    // matched by key, new ones appended, changed ones redrawn), or only these turns' entries did.
    bool dirty_rows = false;
    std::vector<Uuid> dirty_turns;
    bool narrow = false;
};

// The public front door used for new sign-ins until --front names another.
extern const char* const DEFAULT_FRONT;

AppState make_state(std::optional<std::filesystem::path> sign_in_file);

// Starts over with an empty ledger and fresh link (and hosting) workers for the request.
void connect(AppState& state, ConnectRequest request);
// Ends the connection and opens the sign-in panel with `status` at `step`.
void reset_connection(AppState& state, std::optional<std::string> status, SignInStep step);

// Requests for a worker that is not there are dropped without a word.
void ask_link(const AppState& state, link::Command command);
void ask_hosting(const AppState& state, hosting::Ask request);
void ask_sign_in(AppState& state, signin::Ask answer, std::string status);

void start_sign_in(AppState& state, signin::Start how, SignInStep step, std::string status);
void set_dialog(AppState& state, SignInStep step, std::optional<std::string> status);

void open_conversation(AppState& state, Target target);

// The sidebar's entries in their order: each team's person (but the signed-in one) and agents,
// then the groups.
std::vector<Target> teams_and_groups(const AppState& state);

// The notice for six seconds from `now`. The views draw it in a node of its own, so that showing
// it (or its end) never rebuilds the open panel's form.
void show_notice(AppState& state, std::string text, float now);

// The open conversation when one is open.
std::optional<Uuid> open_conversation_id(const AppState& state);

} // namespace velmor_client::app

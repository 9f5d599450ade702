/*
 * Wraps a std::variant of small structs in Tap, so that an action can be stored, compared and
 * queued by value. Code that makes an action builds one of the nested structs, which converts to a
 * Tap on its own; code that reads one asks is<T>() for the kind or get<T>() for the fields. Go can
 * hold another Tap, so the type is recursive through a vector. Presses keeps Taps in arrival order
 * until they are taken.
 */
#pragma once
// Every action a person can take in the workspace, as one value: pressable nodes carry one,
// shortcuts and the palette make one, and the action system performs them in order.
#include "wire/uuid.hpp"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace velmor_client::app {

struct Tap {
    // Equality covers both fields, so the same id with person flipped is a different action.
    struct Open {
        bool person{};
        wire::Uuid id;
        bool operator==(const Open&) const = default;
    };
    // Has no fields, so two values of it are always equal; for alternatives like this, comparing
    // Taps comes down to comparing which one is held.
    struct Back {
        bool operator==(const Back&) const = default;
    };
    // Carries no payload, so whatever performs it has to find what to send in its own state.
    struct Send {
        bool operator==(const Send&) const = default;
    };
    struct StopTurn {
        wire::Uuid task;
        bool operator==(const StopTurn&) const = default;
    };
    struct Earlier {
        bool operator==(const Earlier&) const = default;
    };
    struct NewGroup {
        bool operator==(const NewGroup&) const = default;
    };
    struct NewAgent {
        bool operator==(const NewAgent&) const = default;
    };
    struct Pick {
        wire::Uuid id;
        bool operator==(const Pick&) const = default;
    };
    struct Members {
        bool operator==(const Members&) const = default;
    };
    // The ids here share the type wire::Uuid, so the compiler cannot catch an id of the wrong
    // kind; the alternative and the field name are what say what it refers to.
    struct TakeOut {
        wire::Uuid actor;
        bool operator==(const TakeOut&) const = default;
    };
    struct Create {
        bool operator==(const Create&) const = default;
    };
    struct Close {
        bool operator==(const Close&) const = default;
    };
    struct MailCode {
        bool operator==(const MailCode&) const = default;
    };
    struct OwnKestrune {
        bool operator==(const OwnKestrune&) const = default;
    };
    struct Advanced {
        bool operator==(const Advanced&) const = default;
    };
    struct FrontDoor {
        bool operator==(const FrontDoor&) const = default;
    };
    struct Continue {
        bool operator==(const Continue&) const = default;
    };
    struct Join {
        std::uint64_t index{};
        bool operator==(const Join&) const = default;
    };
    struct BrowserAgain {
        bool operator==(const BrowserAgain&) const = default;
    };
    struct Resend {
        bool operator==(const Resend&) const = default;
    };
    struct SignOut {
        bool operator==(const SignOut&) const = default;
    };
    struct People {
        bool operator==(const People&) const = default;
    };
    struct Invite {
        bool operator==(const Invite&) const = default;
    };
    struct TakeBack {
        wire::Uuid invite;
        bool operator==(const TakeBack&) const = default;
    };
    struct Remove {
        wire::Uuid person;
        bool operator==(const Remove&) const = default;
    };
    struct DeleteAccount {
        bool operator==(const DeleteAccount&) const = default;
    };
    struct Copy {
        bool operator==(const Copy&) const = default;
    };
    struct Palette {
        bool operator==(const Palette&) const = default;
    };
    struct Shortcuts {
        bool operator==(const Shortcuts&) const = default;
    };
    // Signed, so one type covers both directions: by = -1 and by = 1 are opposite steps, and the
    // default 0 is no step.
    struct Step {
        std::int32_t by{};
        bool operator==(const Step&) const = default;
    };
    struct Place {
        std::uint64_t n{};
        bool operator==(const Place&) const = default;
    };
    struct Write {
        bool operator==(const Write&) const = default;
    };
    struct StopHere {
        bool operator==(const StopHere&) const = default;
    };
    struct Theme {
        bool operator==(const Theme&) const = default;
    };
    struct NewLine {
        bool operator==(const NewLine&) const = default;
    };
    struct Escape {
        bool operator==(const Escape&) const = default;
    };
    struct PaletteEnter {
        bool operator==(const PaletteEnter&) const = default;
    };
    // A palette row: the entry it was drawn for (one action), so that a ledger change after
    // drawing cannot make it another; empty for Return, which goes to the selected row's place.
    struct Go {
        std::uint64_t index{};
        // A vector because Tap is still incomplete at this point: std::vector may be declared with
        // an incomplete element type, while a plain Tap member would not compile.
        std::vector<Tap> entry;
        bool operator==(const Go&) const = default;
    };
    // Has the same shape as Step but is a separate alternative: Move{1} and Step{1} are unequal as
    // Taps, and get<Step>() on a Move gives null.
    struct Move {
        std::int32_t by{};
        bool operator==(const Move&) const = default;
    };
    struct Runners {
        bool operator==(const Runners&) const = default;
    };
    struct Update {
        bool operator==(const Update&) const = default;
    };
    // An unset slot reads as 0, just like a slot that is really 0, so the maker must fill it in.
    struct Host {
        std::uint32_t slot{};
        bool operator==(const Host&) const = default;
    };
    struct Unhost {
        std::uint32_t slot{};
        bool operator==(const Unhost&) const = default;
    };
    struct AddRunner {
        bool operator==(const AddRunner&) const = default;
    };
    struct Revoke {
        wire::Uuid runner;
        bool operator==(const Revoke&) const = default;
    };
    struct Settings {
        std::uint32_t slot{};
        bool operator==(const Settings&) const = default;
    };
    // Owns its strings, so the action stays valid in the queue after the text it was built from
    // has changed or gone.
    struct Set {
        std::string key;
        std::string value;
        std::uint32_t slot{};
        bool operator==(const Set&) const = default;
    };
    struct Save {
        std::uint32_t slot{};
        std::uint8_t option{};
        bool operator==(const Save&) const = default;
    };
    // Equality compares agent even when for_agent is false, so an id left in agent makes two
    // otherwise equal values differ.
    struct Folder {
        std::uint32_t slot{};
        bool for_agent{};
        wire::Uuid agent;
        bool operator==(const Folder&) const = default;
    };

    // In this order: the shortcut table and the palette's commands hold these values.
    using Value = std::variant<Open, Back, Send, StopTurn, Earlier, NewGroup, NewAgent, Pick, Members, TakeOut, Create,
                               Close, MailCode, OwnKestrune, Advanced, FrontDoor, Continue, Join, BrowserAgain, Resend,
                               SignOut, People, Invite, TakeBack, Remove, DeleteAccount, Copy, Palette, Shortcuts, Step,
                               Place, Write, StopHere, Theme, NewLine, Escape, PaletteEnter, Go, Move, Runners, Update,
                               Host, Unhost, AddRunner, Revoke, Settings, Set, Save, Folder>;
    Value value;

    // Implicit, so an alternative can be passed where a Tap is expected: from Step{-1}, T is Step
    // and the variant holds that Step. The value is moved in, which spares copying the strings of
    // a Set. Excluding Tap itself leaves copying and moving to the implicit constructors.
    template <class T>
    requires std::is_constructible_v<Value, T> &&(!std::is_same_v<std::decay_t<T>, Tap>)Tap(T v)
        : value(std::move(v)) {} // NOLINT: each variant is a Tap
    // A default Tap is a real action, not an empty one. A defaulted constructor would hold Open
    // instead, the variant's first alternative.
    Tap() : value(Back{}) {}

    template <class T> bool is() const { return std::holds_alternative<T>(value); }
    // Null when another alternative is held. The pointer leads into this Tap, so it must not be
    // used after the Tap is assigned, moved by a growing vector or destroyed.
    template <class T> const T* get() const { return std::get_if<T>(&value); }
    bool operator==(const Tap&) const = default;
};

// Taps waiting for the action system, in the order they came; it takes them all once a frame.
struct Presses {
    // Equal taps are not merged: two Step{1} in a row stay two entries.
    std::vector<Tap> taps;
};

} // namespace velmor_client::app

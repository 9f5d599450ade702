#pragma once
// How the sign-in reads what a person types or pastes. Pure functions; any thread may call them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmor_client::signin {

// A typed server address made into a Kestrune base address ("https://" unless the host is this
// computer's loopback, then "http://").
std::string address(std::string_view typed);

// The Kestrune address and the invite code of an invite link ("{address}/v1/sign-in#invite={code}").
struct InviteLink {
    std::string address;
    std::string code;
    bool operator==(const InviteLink&) const = default;
};
std::optional<InviteLink> invite_link(std::string_view typed);

// The code to send for a typed mailed code; nothing when the text looks like an authorization code.
std::optional<std::string> mailed_code(std::string_view typed);

// The e-mail address an ID token names (its payload's "email"), or "your email".
std::string mailbox(std::string_view id_token);

// An organization's address proposed for its display name; may be empty.
std::string slug_for(std::string_view name);

// 64 fresh lower-case hex characters (two version-4 UUIDs) from the system's secure source.
std::string random();

// The text without Unicode White_Space at either end.
std::string_view trim(std::string_view text);

} // namespace velmor_client::signin

#pragma once
// The browser sign-in's address texts: the WHATWG form encoding, query look-ups and PKCE.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <engine/expected.hpp>

namespace velmor_client::signin {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded, as the WHATWG URL Standard serializes it (space becomes "+").
std::string form_encode(const Pairs& pairs);

// The first query parameter of an address with this name, decoded as form data; nothing when the
// address has no such parameter (or is no address).
std::optional<std::string> query_value(std::string_view address, std::string_view name);
// The same, for the callback's request target made into an address.
std::optional<std::string> parse_callback(std::string_view address, std::string_view name);

// The address with the pairs appended to its query, after any query it already has; the
// parser's sentence when the text is not an absolute address.
engine::expected<std::string, std::string> with_query(std::string_view address, const Pairs& pairs);

// A text made safe as one path segment: every byte but the unreserved ones percent-encoded.
std::string path_segment(std::string_view text);

// The PKCE S256 challenge of a verifier: base64url of its SHA-256, 43 characters.
std::string challenge(std::string_view verifier);

} // namespace velmor_client::signin

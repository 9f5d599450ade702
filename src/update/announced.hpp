#pragma once
// Whether a fetched release feed names a release to announce.
#include "update/release.hpp"

#include <optional>
#include <string_view>

namespace velmor_client::update {

// The feed's bytes must carry a valid Ed25519 signature (standard base64, trimmed) by the key
// (standard base64 of the 32 raw bytes) before they are read at all; then a text "version" newer
// than the running one and a text "url" beginning with "https://" make the release.
std::optional<Release> announced(std::string_view feed, std::string_view signature, std::string_view key,
                                 std::string_view running);

// The raw Ed25519 check; false for a key that is not 32 bytes or a signature that is not 64.
bool verified(std::string_view message, std::string_view signature, std::string_view key);

} // namespace velmor_client::update

#pragma once
// Base64url without padding (the alphabet of ID tokens and PKCE challenges), strict on reading.
#include <optional>
#include <string>
#include <string_view>

namespace velmor_client::signin {

std::string base64url_encode(std::string_view bytes);
// Nothing for a padding character, any byte outside the alphabet or non-zero trailing bits.
std::optional<std::string> base64url_decode(std::string_view text);

} // namespace velmor_client::signin

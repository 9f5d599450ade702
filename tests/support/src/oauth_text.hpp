#pragma once
// Small texts of the stand-in identity services: form pairs, base64url and PKCE digests.
#include <velmor_test/kestrune.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace velmor_test::oauth {

// "a=b&c=d" form data, decoded ("+" is a space, percent escapes are bytes), in order.
Fields form_pairs(std::string_view text);
std::optional<std::string> first(const Fields& pairs, std::string_view name);
// A value as form data would carry it (unreserved bytes kept, space as "+").
std::string form_escape(std::string_view text);
std::string base64url(std::string_view bytes);
// base64url of the SHA-256 of the text: the S256 challenge of a verifier.
std::string s256(std::string_view verifier);
// A fresh random token of URL-safe characters.
std::string fresh(std::size_t bytes = 16);

} // namespace velmor_test::oauth

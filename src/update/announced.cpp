/*
 * Decides whether a downloaded feed announces a release. announced decodes the key and signature,
 * has verified check the feed's exact bytes, and only then parses them and compares versions.
 * Every failure gives the same empty result, so a caller cannot tell a bad signature from a
 * release that is not newer.
 */
#include "update/announced.hpp"

#include "update/version.hpp"

#include <engine/base64.hpp>
#include <engine/unicode.hpp>
#include <engine/json.hpp>
#include <openssl/evp.h>

#include <memory>

namespace velmor_client::update {

bool verified(std::string_view message, std::string_view signature, std::string_view key) {
    if (key.size() != 32 || signature.size() != 64) return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> public_key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                    key.size()),
        &EVP_PKEY_free);
    if (!public_key) return false;
    // Declared after the key, so the context is freed first.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL therefore takes the whole
    // message in one call.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, public_key.get()) != 1) return false;
    // Only 1 means a valid signature; 0 and negative results both count as failure.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<Release> announced(std::string_view feed, std::string_view signature, std::string_view key,
                                 std::string_view running) {
    const auto key_bytes = engine::base64::decode(key);
    if (!key_bytes) return std::nullopt;
    // Trimming removes the line break that a signature file may end with before it is decoded.
    const auto signature_bytes = engine::base64::decode(engine::unicode::trim_white_space(signature));
    if (!signature_bytes) return std::nullopt;
    // Nothing of the feed is read before its bytes are known to be ours.
    if (!verified(feed, *signature_bytes, *key_bytes)) return std::nullopt;

    const auto json = engine::Json::parse(feed);
    if (!json) return std::nullopt;
    const std::string* version = json->text("version");
    const std::string* url = json->text("url");
    if (version == nullptr || url == nullptr) return std::nullopt;
    // Release holds its own copies of both strings, so it outlives the parsed JSON.
    Release release{*version, *url};
    if (!newer(release.version, running) || !release.url.starts_with("https://")) return std::nullopt;
    return release;
}

} // namespace velmor_client::update

/*
 * Signs bytes and hands out the matching public key as text, through OpenSSL's EVP calls. The
 * constructor makes the pair or throws, so a finished object has a key, and each object has its
 * own.
 */
#pragma once
// An Ed25519 key pair made for one test run, standing in for the release maker's.
#include <engine/base64.hpp>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmor_test {

class ReleaseKey {
public:
    ReleaseKey() {
        const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        // Must start as null: key generation then allocates the key, and key_ takes ownership of
        // it below.
        EVP_PKEY* made = nullptr;
        if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &made) != 1)
            throw std::runtime_error("cannot make an Ed25519 key");
        key_.reset(made);
    }

    // Standard base64 of the 32 raw public bytes.
    std::string public_text() const {
        std::string raw(32, '\0');
        std::size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()), &size);
        return engine::base64::encode(raw);
    }

    // The raw 64-byte signature of the bytes.
    std::string sign(std::string_view bytes) const {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        std::string signature(64, '\0');
        // Goes in as the room in the buffer and comes out as the length written.
        std::size_t size = signature.size();
        // Ed25519 hashes internally, so the digest argument stays null and the message is signed
        // in a single call rather than in pieces.
        if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
            EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
            throw std::runtime_error("cannot sign");
        return signature;
    }
    std::string sign_text(std::string_view bytes) const { return engine::base64::encode(sign(bytes)); }

private:
    // Holding the key in a unique_ptr makes a ReleaseKey movable but not copyable.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, &EVP_PKEY_free};
};

} // namespace velmor_test

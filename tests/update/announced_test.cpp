/*
 * Tests the decision whether a fetched feed names a release worth announcing. The signature is
 * checked against the feed's exact bytes, and the version and address inside count only if it
 * holds, the address is https and the version is newer than the running one. Every failure has the
 * same result, an empty optional, so each rejected case carries a reason to show which one broke.
 */
#include "update/announced.hpp"

#include "signing.hpp"

#include <engine/base64.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using velmor_client::update::announced;
using velmor_client::update::Release;

// Made on first use and shared by the tests, so that a signature and the public text passed beside
// it come from the same pair.
const velmor_test::ReleaseKey& key() {
    static const velmor_test::ReleaseKey made;
    return made;
}

std::string feed(const std::string& version, const std::string& url) {
    // The arguments go into the JSON unescaped, so they must not contain quotes or backslashes.
    return R"({"version": ")" + version + R"(", "url": ")" + url + R"(", "notes": "…"})";
}

TEST(UpdateAnnounced, ASignedNewerHttpsReleaseIsAnnouncedAsWritten) {
    const std::string bytes = feed("v0.4.0-beta.2", "https://example.test/velmor-0.4.0.tar.gz");
    // The version comes back with its leading v and its beta suffix, though neither takes part in
    // the comparison with 0.3.1.
    EXPECT_EQ(announced(bytes, key().sign_text(bytes), key().public_text(), "0.3.1"),
              (Release{"v0.4.0-beta.2", "https://example.test/velmor-0.4.0.tar.gz"}));
    // White space around the signature text is not part of it.
    EXPECT_TRUE(announced(bytes, " \n" + key().sign_text(bytes) + "\r\n", key().public_text(), "0.3.1"));
    // "https://" alone is still an https address.
    const std::string bare = feed("0.4.0", "https://");
    EXPECT_TRUE(announced(bare, key().sign_text(bare), key().public_text(), "0.3.1"));
}

TEST(UpdateAnnounced, AnythingElseAnnouncesNothing) {
    const std::string good = feed("0.4.0", "https://example.test/r");
    const std::string raw_signature = key().sign(good);
    // A second, equally valid pair: its signatures are well formed and fail only because they
    // belong to another key.
    const velmor_test::ReleaseKey stranger;
    // Rows below call this twice, once for the bytes and once for the signature. Both calls sign
    // the same text, so the two halves match.
    auto signed_feed = [](std::string bytes) { return std::pair{bytes, key().sign_text(bytes)}; };

    // The first rows damage the signature or the key around a good feed. From the running version
    // on, the signature is valid, so the refusal has to come from the content; the address rows
    // use version 9.0 so that an old version cannot be the cause. A 64-byte signature takes 88
    // base64 characters, the last two of them padding, so cutting at the first '=' leaves 86.
    const struct {
        const char* why;
        std::string bytes;
        std::string signature;
        std::string key;
    } cases[] = {
        {"signed by another key", good, stranger.sign_text(good), key().public_text()},
        {"same JSON, other white space", R"({"version":"0.4.0","url":"https://example.test/r","notes":"…"})",
         key().sign_text(good), key().public_text()},
        {"signature in base64url", good, engine::base64::encode_url(raw_signature), key().public_text()},
        {"signature without its padding", good, key().sign_text(good).substr(0, key().sign_text(good).find('=')),
         key().public_text()},
        {"signature not base64", good, "not a signature", key().public_text()},
        {"signature of 63 bytes", good, engine::base64::encode(raw_signature.substr(0, 63)), key().public_text()},
        {"key of 31 bytes", good, key().sign_text(good), engine::base64::encode(std::string(31, 'k'))},
        {"key not base64", good, key().sign_text(good), "???"},
        {"the running version", signed_feed(feed("0.3.1", "https://x")).first,
         signed_feed(feed("0.3.1", "https://x")).second, key().public_text()},
        {"an older version", signed_feed(feed("0.3.0", "https://x")).first,
         signed_feed(feed("0.3.0", "https://x")).second, key().public_text()},
        {"an http address", signed_feed(feed("9.0", "http://x")).first, signed_feed(feed("9.0", "http://x")).second,
         key().public_text()},
        {"an upper-case HTTPS address", signed_feed(feed("9.0", "HTTPS://x")).first,
         signed_feed(feed("9.0", "HTTPS://x")).second, key().public_text()},
        {"a numeric version", signed_feed(R"({"version": 9, "url": "https://x"})").first,
         signed_feed(R"({"version": 9, "url": "https://x"})").second, key().public_text()},
        {"no url", signed_feed(R"({"version": "9.0"})").first, signed_feed(R"({"version": "9.0"})").second,
         key().public_text()},
        {"a url that is no text", signed_feed(R"({"version": "9.0", "url": null})").first,
         signed_feed(R"({"version": "9.0", "url": null})").second, key().public_text()},
        {"signed bytes that are no JSON", signed_feed("version 9.0").first, signed_feed("version 9.0").second,
         key().public_text()},
        {"a JSON array", signed_feed(R"(["9.0"])").first, signed_feed(R"(["9.0"])").second, key().public_text()},
    };
    for (const auto& c : cases) EXPECT_EQ(announced(c.bytes, c.signature, c.key, "0.3.1"), std::nullopt) << c.why;
}

TEST(UpdateAnnounced, TheLongerVersionWinsWhenTheShorterIsItsPrefix) {
    // The lists are [0, 3, 1, 0] and [0, 3, 1]: equal as far as the shorter goes, so the extra
    // piece decides, even though it is zero.
    const std::string bytes = feed("0.3.1.0", "https://x");
    EXPECT_EQ(announced(bytes, key().sign_text(bytes), key().public_text(), "0.3.1"),
              (Release{"0.3.1.0", "https://x"}));
}

} // namespace

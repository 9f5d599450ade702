/*
 * Checks the string helpers of sign-in: one encodes name and value pairs, one places the encoded
 * pairs in an address's query, one reads a decoded value back out, and one derives a challenge
 * from a verifier. They are called directly with no shared state, so each test stands alone. An
 * address that cannot be used gives an empty result.
 */
#include "signin/form.hpp"

#include <gtest/gtest.h>

namespace signin = velmor_client::signin;

namespace {

// A space is written as a plus, so a literal plus has to become %2B or it would decode as a space.
// The é becomes its two UTF-8 bytes, C3 A9.
TEST(SigninForm, EncodesAsTheWhatwgSerializer) {
    EXPECT_EQ(signin::form_encode({{"scope", "openid email profile"}, {"a b", "x*-._~/:?&=+é"}}),
              "scope=openid+email+profile&a+b=x*-._%7E%2F%3A%3F%26%3D%2B%C3%A9");
    EXPECT_EQ(signin::form_encode({}), "");
}

TEST(SigninForm, AppendsAfterAnExistingQuery) {
    const signin::Pairs pairs{{"client_id", "app"}, {"scope", "a b"}};
    struct C {
        std::string in;
        std::string out;
    };
    // The joint depends on the address: "?" without a query, "&" after a filled one, nothing after
    // a bare "?". A fragment stays last.
    const C cases[] = {
        {"https://id.example/authorize", "https://id.example/authorize?client_id=app&scope=a+b"},
        {"https://id.example/authorize?tenant=x", "https://id.example/authorize?tenant=x&client_id=app&scope=a+b"},
        {"https://id.example/authorize?", "https://id.example/authorize?client_id=app&scope=a+b"},
        {"https://id.example/a#frag", "https://id.example/a?client_id=app&scope=a+b#frag"},
    };
    for (const auto& c : cases) {
        auto got = signin::with_query(c.in, pairs);
        ASSERT_TRUE(got) << c.in;
        EXPECT_EQ(*got, c.out);
    }
    EXPECT_FALSE(signin::with_query("/relative/only", pairs));
    EXPECT_FALSE(signin::with_query("not an address", pairs));
}

TEST(SigninForm, QueryValueDecodesTheFirstMatch) {
    struct C {
        std::string address;
        std::string name;
        std::optional<std::string> out;
    };
    // Names are decoded before they are compared, so st%61te matches state. A name without "="
    // gives an empty value, which differs from an absent name.
    const C cases[] = {
        {"http://127.0.0.1/callback?code=a%2Bb+c&state=s", "code", "a+b c"},
        {"http://127.0.0.1/callback?code=1&code=2", "code", "1"},
        {"http://127.0.0.1/callback?st%61te=x", "state", "x"},
        {"http://127.0.0.1/callback?code", "code", ""},
        {"http://127.0.0.1/callback?codes=1", "code", std::nullopt},
        {"http://127.0.0.1/callback", "code", std::nullopt},
        {"not an address", "code", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(signin::query_value(c.address, c.name), c.out) << c.address;
}

TEST(SigninForm, ChallengeIsS256OfTheVerifier) {
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(signin::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // SHA-256 gives 32 bytes, which unpadded base64url writes as 43 characters whatever the
    // input's length.
    EXPECT_EQ(signin::challenge("").size(), 43u);
}

} // namespace

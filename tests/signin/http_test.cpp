// The attempt's HTTP client against the stand-in server: redirects, and where the identity
// token may go.
#include "signin/http.hpp"

#include <gtest/gtest.h>

#include <velmor_sdk/block.hpp>
#include <velmor_test/kestrune.hpp>

namespace {

namespace signin = velmor_client::signin;
using velmor_test::Kestrune;
using velmor_test::Reply;

// The process's TLS setting is made once, on first use: trust the test CA before any test runs.
const bool trusted = (velmor_test::trust_test_ca(), true);

// Runs one request to its end on a fresh client, blocking the test, so the by-reference captures
// outlive the coroutine. The result starts as the error "not run", so a coroutine that never
// assigned it would show up as a failure with that text.
engine::expected<signin::Reply, std::string> send(signin::Request request, signin::HttpOptions options = {}) {
    auto http = signin::Http::make(options);
    EXPECT_TRUE(http);
    engine::expected<signin::Reply, std::string> out = engine::unexpected(std::string("not run"));
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> { out = co_await (*http)->send(std::move(request)); });
    return out;
}

// The chain is /a to /b on the same server, by a relative location, then to /c on another server
// by an absolute one. The bearer token must survive the first hop and be gone after the second,
// while the request itself still succeeds.
TEST(SigninHttp, RedirectsKeepTheTokenOnlyWithinTheOrigin) {
    Kestrune first;
    Kestrune other;
    first.on("GET", "/a", Reply::text(302, "").with("location", "/b"));
    first.on("GET", "/b", Reply::text(307, "").with("location", other.url() + "/c"));
    other.on("GET", "/c", Reply::json(200, R"({"ok":true})"));
    auto reply = send(signin::get(first.url() + "/a", std::string("id-token-secret")));
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->status, 200u);
    EXPECT_EQ(reply->body, R"({"ok":true})");
    EXPECT_EQ(first.request(0).header("authorization"), "Bearer id-token-secret");
    EXPECT_EQ(first.request(1).header("authorization"), "Bearer id-token-secret");
    EXPECT_FALSE(other.request(0).header("authorization"));
}

TEST(SigninHttp, SeeOtherTurnsAPostIntoAGet) {
    Kestrune server;
    server.on("POST", "/make", Reply::text(303, "").with("location", "/made"));
    server.on("GET", "/made", Reply::json(200, "{}"));
    auto reply = send(signin::post_json(server.url() + "/make", R"({"a":1})"));
    ASSERT_TRUE(reply) << reply.error();
    // Requests are counted from 0, so this is the one sent after the redirect. The content type
    // has to go together with the body it described.
    auto followed = server.request(1);
    EXPECT_EQ(followed.method, "GET");
    EXPECT_EQ(followed.body, "");
    EXPECT_FALSE(followed.header("content-type"));
}

TEST(SigninHttp, TheProbeFollowsNothingAndSeesTheLocation) {
    Kestrune server;
    server.on("GET", "/authorize", Reply::text(302, "").with("location", "https://front.example/login?authRequest=r1"));
    // The false switches following off, so the 302 comes back as an ordinary reply and the
    // front.example address is handed over as text without being contacted.
    auto reply = send(signin::get(server.url() + "/authorize"), signin::HttpOptions{std::chrono::seconds(20), false});
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->status, 302u);
    EXPECT_EQ(reply->location, "https://front.example/login?authRequest=r1");
    EXPECT_EQ(server.count(), 1u);
}

TEST(SigninHttp, EndlessRedirectsAndSlowAnswersFail) {
    Kestrune server;
    // The location points back at its own path, so only the client's own hop limit can end this.
    server.on("GET", "/loop", Reply::text(302, "").with("location", "/loop"));
    server.on("GET", "/slow", Reply::json(200, "{}").after(std::chrono::milliseconds(2000)));
    auto looped = send(signin::get(server.url() + "/loop"));
    ASSERT_FALSE(looped);
    EXPECT_EQ(looped.error(), "too many redirects");
    // The 200 ms limit runs out well before the 2000 ms answer, and the timeout arrives as an
    // error value rather than as a reply.
    auto slow = send(signin::get(server.url() + "/slow"), signin::HttpOptions{std::chrono::milliseconds(200), true});
    ASSERT_FALSE(slow);
    EXPECT_EQ(slow.error().find(server.url()), std::string::npos) << "the address is not repeated: " << slow.error();
}

TEST(SigninHttp, ChecksTheServersCertificate) {
    // The comma expression makes this true in every case; what counts is the call that ran while
    // the constant was initialized.
    ASSERT_TRUE(trusted);
    Kestrune vouched(Kestrune::Options{true, false});
    vouched.on("GET", "/v1/sign-in", Reply::json(200, "{}"));
    auto reply = send(signin::get(vouched.url() + "/v1/sign-in"));
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->status, 200u);

    // Only the second flag differs from the server above. The route is registered all the same, so
    // a client that skipped the check would get a 200; a count of 0 shows the connection failed
    // before a request was sent.
    Kestrune unknown(Kestrune::Options{true, true});
    unknown.on("GET", "/v1/sign-in", Reply::json(200, "{}"));
    auto refused = send(signin::get(unknown.url() + "/v1/sign-in"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(unknown.count(), 0u);

    // The flags match the accepted server, so the name list alone causes the refusal: a trusted
    // issuer is not enough when the certificate names another host.
    Kestrune misnamed(Kestrune::Options{true, false, {"kestrune.example"}});
    auto wrong_name = send(signin::get(misnamed.url() + "/v1/sign-in"));
    ASSERT_FALSE(wrong_name);
    EXPECT_EQ(misnamed.count(), 0u);
}

} // namespace

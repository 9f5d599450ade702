// The shared TLS configuration against the stand-in over TLS: a test CA trusted through
// SSL_CERT_FILE is accepted; a self-signed certificate and a wrong host name are refused.
#include <velmor_sdk/block.hpp>
#include <velmor_sdk/client.hpp>
#include <velmor_sdk/tls.hpp>
#include <velmor_test/kestrune.hpp>

#include <gtest/gtest.h>

#include <future>

using velmor_sdk::Client;
using velmor_sdk::Error;
using velmor_test::Kestrune;
using velmor_test::Reply;

namespace {

// The configuration is made once per process, so the test CA must be in place before any test.
const bool trusted = [] {
    // This runs while globals are initialized, before main starts the tests. ASSERT_TRUE(trusted)
    // in the first test then only refers to a value already set.
    velmor_test::trust_test_ca();
    return true;
}();

velmor_sdk::Result get(const Client& client, const std::string& path) {
    // The result starts as an error because it needs some value before the coroutine assigns the
    // real one. Both locals are captured by reference, which holds because block_on finishes
    // before the function returns.
    velmor_sdk::Result out = engine::unexpected(Error());
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> { out = co_await client.get(path); });
    return out;
}

engine::expected<void, Error> open_stream(const Client& client) {
    // A default expected<void> means success, so only a failure has to be carried out of the
    // coroutine. The opened stream itself is dropped there, as the tests ask only whether it could
    // be opened.
    engine::expected<void, Error> out;
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
        auto opened = co_await client.stream(std::nullopt);
        if (!opened) out = engine::unexpected(std::move(opened).error());
    });
    return out;
}

// The default names cover both ways the tests reach the server, by address and as localhost. A
// test of a wrong name passes a shorter or different list.
Kestrune::Options tls(std::vector<std::string> names = {"127.0.0.1", "localhost"}, bool self_signed = false) {
    Kestrune::Options o;
    o.tls = true;
    o.names = std::move(names);
    o.self_signed = self_signed;
    return o;
}

TEST(Tls, EveryThreadGetsTheSameConfiguration) {
    ASSERT_TRUE(trusted);
    // Two threads may ask for the configuration at the same moment, and equal raw pointers show
    // that both got one object.
    auto a = std::async(std::launch::async, [] { return velmor_sdk::tls::config().get(); });
    auto b = std::async(std::launch::async, [] { return velmor_sdk::tls::config().get(); });
    EXPECT_EQ(a.get(), b.get());
    EXPECT_FALSE(velmor_sdk::tls::uses_embedded_roots());
}

TEST(Tls, AServerOfTheTrustedTestCaIsAcceptedByAddressAndByName) {
    Kestrune server(tls());
    server.on("GET", "/v1/me", Reply::json(200, R"({"id":1})"));
    server.on("GET", "/v1/stream", Reply::websocket());
    for (const std::string& base : {server.url(), "https://localhost:" + std::to_string(server.port())}) {
        Client client(base, "tok");
        auto result = get(client, "/v1/me");
        EXPECT_TRUE(result) << base << ": " << (result ? "" : result.error().message());
        auto opened = open_stream(client);
        EXPECT_TRUE(opened) << base << ": " << (opened ? "" : opened.error().message());
    }
    // Request 0 is the GET of /v1/me in the first round, so request 1 is the stream opened right
    // after it.
    EXPECT_EQ(server.request(1).target, "/v1/stream");
}

struct Untrusted {
    const char* why;
    std::vector<std::string> names;
    bool self_signed;
};

// GoogleTest finds this by argument type and prints the short reason instead of the struct's
// bytes.
void PrintTo(const Untrusted& u, std::ostream* out) { *out << u.why; }

class TlsRefusal : public testing::TestWithParam<Untrusted> {};

TEST_P(TlsRefusal, IsATransportFailureAndAStreamFailure) {
    Kestrune server(tls(GetParam().names, GetParam().self_signed));
    server.on("GET", "/v1/me", Reply::json(200, "{}"));
    Client client(server.url(), "tok-sekret");
    auto result = get(client, "/v1/me");
    ASSERT_FALSE(result) << GetParam().why;
    EXPECT_EQ(result.error().kind(), Error::Kind::Unreachable);
    EXPECT_NE(result.error().message().find("TLS handshake failed"), std::string::npos) << result.error().message();
    auto opened = open_stream(client);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind(), Error::Kind::Stream);
    // rfind with position 0 matches at the start alone, so this is a prefix test; the detail after
    // the colon is left open.
    EXPECT_EQ(opened.error().message().rfind("could not open the stream: TLS error: ", 0), 0u)
        << opened.error().message();
    EXPECT_EQ(server.count(), 0u); // no request ever reached it
}

// The first row has the right names but signs itself. The second has a certificate that is not
// self-signed but names kestrune.example, so the host name is what fails.
INSTANTIATE_TEST_SUITE_P(Table, TlsRefusal,
                         testing::Values(Untrusted{"self-signed", {"127.0.0.1", "localhost"}, true},
                                         Untrusted{"made for another host", {"kestrune.example"}, false}));

TEST(Tls, AWrongHostNameIsRefusedByName) {
    // The certificate names the address and not localhost. The request by address has to succeed
    // first: it shows the certificate is trusted, which leaves the name as the reason for the
    // second refusal.
    Kestrune server(tls({"127.0.0.1"}));
    server.on("GET", "/v1/me", Reply::json(200, "{}"));
    Client by_address(server.url(), "tok");
    EXPECT_TRUE(get(by_address, "/v1/me"));
    Client by_name("https://localhost:" + std::to_string(server.port()), "tok");
    auto result = get(by_name, "/v1/me");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Error::Kind::Unreachable);
}

} // namespace

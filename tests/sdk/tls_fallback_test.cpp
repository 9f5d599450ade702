// With no system trust store to be found, the TLS configuration falls back to the CA bundle built
// into the program: it holds the public roots, and still refuses a self-signed server and one whose
// CA only this test knows. A process of its own, since the configuration is made once per process.
#include "tls_config.hpp"

#include <velmor_sdk/block.hpp>
#include <velmor_sdk/client.hpp>
#include <velmor_sdk/tls.hpp>
#include <velmor_test/kestrune.hpp>

#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>

using velmor_sdk::Client;
using velmor_sdk::Error;
using velmor_test::Kestrune;
using velmor_test::Reply;

namespace {

const bool no_system_store = [] {
    ::setenv("SSL_CERT_FILE", "/nonexistent/velmor-no-store.pem", 1);
    ::setenv("SSL_CERT_DIR", "/nonexistent/velmor-no-store", 1);
    return true;
}();

TEST(TlsFallback, TheBuiltInRootsAreUsedAndHoldThePublicRoots) {
    ASSERT_TRUE(no_system_store);
    EXPECT_TRUE(velmor_sdk::tls::uses_embedded_roots());
    X509_STORE* store = SSL_CTX_get_cert_store(velmor_sdk::tls::config()->context.native_handle());
    EXPECT_GT(sk_X509_OBJECT_num(X509_STORE_get0_objects(store)), 100);
}

TEST(TlsFallback, AServerNoBuiltInRootVouchesForIsRefused) {
    for (bool self_signed : {true, false}) {
        Kestrune::Options options;
        options.tls = true;
        options.self_signed = self_signed;
        Kestrune server(options);
        server.on("GET", "/v1/me", Reply::json(200, "{}"));
        Client client(server.url(), "tok");
        velmor_sdk::Result got = engine::unexpected(Error());
        engine::expected<void, Error> opened;
        velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
            got = co_await client.get("/v1/me");
            auto stream = co_await client.stream(std::nullopt);
            if (!stream) opened = engine::unexpected(std::move(stream).error());
        });
        ASSERT_FALSE(got) << self_signed;
        EXPECT_EQ(got.error().kind(), Error::Kind::Unreachable);
        ASSERT_FALSE(opened) << self_signed;
        EXPECT_EQ(opened.error().message().rfind("could not open the stream: TLS error: ", 0), 0u);
        EXPECT_EQ(server.count(), 0u);
    }
}

} // namespace

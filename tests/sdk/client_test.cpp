// The server client against the stand-in Kestrune: answers, retries, renewal, failures.
#include <velmor_sdk/block.hpp>
#include <velmor_sdk/client.hpp>
#include <velmor_test/kestrune.hpp>

#include <gtest/gtest.h>

using velmor_sdk::Client;
using velmor_sdk::Error;
using velmor_test::Kestrune;
using velmor_test::Reply;
using nlohmann::json;

namespace {

velmor_sdk::Result run(const std::function<boost::asio::awaitable<velmor_sdk::Result>()>& call) {
    velmor_sdk::Result out = engine::unexpected(Error());
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> { out = co_await call(); });
    return out;
}

TEST(Client, GetSendsBearerAndReturnsJson) {
    Kestrune server;
    server.on("GET", "/v1/me", Reply::json(200, R"({"id":"p1"})"));
    Client client(server.url() + "///", "tok-1");
    auto result = run([&] { return client.get("/v1/me?x=1"); });
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, json({{"id", "p1"}}));
    auto seen = server.request(0);
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, "/v1/me?x=1");
    EXPECT_EQ(seen.header("authorization"), "Bearer tok-1");
}

TEST(Client, PostSendsJsonBody) {
    Kestrune server;
    server.on("POST", "/v1/messages", Reply::json(201, R"({"ok":true})"));
    Client client(server.url(), "tok");
    auto result = run([&] { return client.post("/v1/messages", json{{"text", "hi"}}); });
    ASSERT_TRUE(result) << result.error().message();
    auto seen = server.request(0);
    EXPECT_EQ(seen.header("content-type"), "application/json");
    EXPECT_EQ(json::parse(seen.body), json({{"text", "hi"}}));
}

} // namespace

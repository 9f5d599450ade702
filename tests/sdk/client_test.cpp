// The server client against the stand-in Kestrune: answers, retries, renewal, failures, stream.
#include "label.hpp"
#include "temp_home.hpp"

#include <velmor_sdk/block.hpp>
#include <velmor_sdk/client.hpp>
#include <velmor_test/kestrune.hpp>

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <fstream>
#include <mutex>

using nlohmann::json;
using velmor_sdk::Client;
using velmor_sdk::Error;
using velmor_test::Kestrune;
using velmor_test::Reply;
using namespace std::chrono_literals;

namespace {

velmor_sdk::Result run(const std::function<boost::asio::awaitable<velmor_sdk::Result>()>& call) {
    velmor_sdk::Result out = engine::unexpected(Error());
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> { out = co_await call(); });
    return out;
}

// Records every pause the client wanted and sleeps none of it.
struct Pauses {
    std::mutex lock;
    std::vector<std::chrono::milliseconds> due;
    velmor_sdk::Pacing pacing() {
        return [this](std::chrono::milliseconds d) {
            std::lock_guard guard(lock);
            due.push_back(d);
            return 0ms;
        };
    }
};

std::uint16_t closed_port() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port(); // closed again when `a` goes
}

TEST(Client, GetSendsBearerAndReturnsJson) {
    Kestrune server;
    server.on("GET", "/v1/me", Reply::json(200, R"({"id":"p1"})"));
    Client client(server.url() + "///", "tok-1");
    EXPECT_EQ(client.base(), server.url());
    auto result = run([&] { return client.get("/v1/me?x=1"); });
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, engine::Json::parse(R"({"id":"p1"})").value());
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

TEST(Client, PutAndDeleteUseTheirMethods) {
    Kestrune server;
    server.on("PUT", "/v1/conversations/c/read", Reply::json(200, "{}"));
    server.on("DELETE", "/v1/conversations/c/members/m", Reply::json(204, ""));
    Client client(server.url(), "tok");
    EXPECT_TRUE(run([&] { return client.put("/v1/conversations/c/read", json::object()); }));
    auto deleted = run([&] { return client.delete_("/v1/conversations/c/members/m"); });
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(deleted->is_null());
    EXPECT_EQ(server.request(0).body, "{}");
    EXPECT_EQ(server.request(1).method, "DELETE");
    EXPECT_EQ(server.request(1).body, "");
}

// ---- Answers and their bodies -------------------------------------------------------------------

struct Answer {
    Reply reply;
    std::optional<std::string> value; // success with this value (as JSON text), else the error's sentence below
    const char* sentence;
    Error::Kind kind;
};

void PrintTo(const Answer& a, std::ostream* out) { *out << a.reply.status << " " << sdk_test::label(a.reply.body); }

class ClientAnswer : public testing::TestWithParam<Answer> {};

TEST_P(ClientAnswer, BodyAndStatusDecide) {
    Kestrune server;
    server.on("GET", "/v1/x", GetParam().reply);
    Client client(server.url(), "tok-sekret");
    auto result = run([&] { return client.get("/v1/x"); });
    if (GetParam().value) {
        ASSERT_TRUE(result) << result.error().message();
        EXPECT_EQ(*result, engine::Json::parse(*GetParam().value).value());
        return;
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), GetParam().kind);
    EXPECT_EQ(result.error().message(), GetParam().sentence);
    EXPECT_EQ(server.count(), 1u); // none of these is retried
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClientAnswer,
    testing::Values(
        Answer{Reply::json(200, ""), "null", nullptr, {}}, Answer{Reply::text(200, "plain words"), "null", nullptr, {}},
        Answer{Reply::json(200, "[1,"), "null", nullptr, {}}, Answer{Reply::json(200, "[1,2]"), "[1,2]", nullptr, {}},
        // Nested past what is read: refused like any text that does not read, never followed down.
        Answer{Reply::json(200, std::string(100'000, '[') + std::string(100'000, ']')), "null", nullptr, {}},
        Answer{Reply::json(500, std::string(100'000, '{') + "}"), std::nullopt, "500 ", Error::Kind::Status},
        Answer{Reply::json(500, R"({"error":"the disk is full"})"), std::nullopt, "500 the disk is full",
               Error::Kind::Status},
        Answer{Reply::text(404, "<html>nope</html>"), std::nullopt, "404 ", Error::Kind::Status},
        Answer{Reply::json(400, R"({"error":42})"), std::nullopt, "400 ", Error::Kind::Status},
        Answer{Reply::json(302, "").with("location", "/elsewhere"), std::nullopt, "302 ", Error::Kind::Status},
        Answer{Reply::json(401, R"({"error":"expired"})"), std::nullopt, "the kestrune refused the token: expired",
               Error::Kind::Refused},
        Answer{Reply::text(401, "no"), std::nullopt, "the kestrune refused the token: ", Error::Kind::Refused}));

// ---- 429 and the pause --------------------------------------------------------------------------

struct RetryAfter {
    std::optional<std::string> header;
    std::chrono::milliseconds due;
};

void PrintTo(const RetryAfter& r, std::ostream* out) { *out << sdk_test::label(r.header.value_or("absent")); }

class ClientRetryAfter : public testing::TestWithParam<RetryAfter> {};

TEST_P(ClientRetryAfter, PausesForTheHeaderPlusTheSpreadThenSendsAgain) {
    Kestrune server;
    Reply busy = Reply::json(429, R"({"error":"slow down"})");
    if (GetParam().header) busy.headers.emplace_back("retry-after", *GetParam().header);
    server.script("POST", "/v1/messages", {busy, Reply::json(200, R"({"ok":1})")});
    Client client(server.url(), "tok");
    Pauses pauses;
    client.set_pacing(pauses.pacing());
    auto result = run([&] { return client.post("/v1/messages", json{{"n", 1}}); });
    ASSERT_TRUE(result) << result.error().message();
    ASSERT_EQ(pauses.due.size(), 1u);
    EXPECT_GE(pauses.due[0], GetParam().due);
    EXPECT_LT(pauses.due[0], GetParam().due + 250ms);
    ASSERT_EQ(server.count(), 2u);
    EXPECT_EQ(server.request(1).body, R"({"n":1})"); // the kept copy goes out again whole
    EXPECT_EQ(server.request(1).header("authorization"), "Bearer tok");
}

INSTANTIATE_TEST_SUITE_P(Table, ClientRetryAfter,
                         testing::Values(RetryAfter{std::nullopt, 1000ms}, RetryAfter{"0", 100ms},
                                         RetryAfter{"3", 3000ms}, RetryAfter{"+7", 7000ms}, RetryAfter{"10", 10000ms},
                                         RetryAfter{"11", 10000ms}, RetryAfter{"18446744073709551616", 1000ms},
                                         RetryAfter{"-1", 1000ms}, RetryAfter{"1.5", 1000ms}, RetryAfter{"+", 1000ms},
                                         RetryAfter{"", 1000ms}, RetryAfter{"Wed, 21 Oct 2015 07:28:00 GMT", 1000ms},
                                         RetryAfter{"4\xc3\xa9", 1000ms}));

struct Wait {
    std::optional<std::string> header;
    std::chrono::milliseconds due;
};

void PrintTo(const Wait& w, std::ostream* out) { *out << sdk_test::label(w.header.value_or("absent")); }

class WaitTable : public testing::TestWithParam<Wait> {};

TEST_P(WaitTable, GivesThePauseBeforeTheSpread) {
    auto h = GetParam().header;
    EXPECT_EQ(velmor_sdk::wait(h ? std::optional<std::string_view>(*h) : std::nullopt), GetParam().due)
        << h.value_or("(absent)");
}

INSTANTIATE_TEST_SUITE_P(Table, WaitTable,
                         testing::Values(Wait{std::nullopt, 1000ms}, Wait{"0", 100ms}, Wait{"00", 100ms},
                                         Wait{"1", 1000ms}, Wait{"3", 3000ms}, Wait{"+7", 7000ms}, Wait{" 5 ", 5000ms},
                                         Wait{"\t5\xc2\xa0", 5000ms}, Wait{"10", 10000ms}, Wait{"11", 10000ms},
                                         Wait{"18446744073709551615", 10000ms}, Wait{"18446744073709551616", 1000ms},
                                         Wait{"-1", 1000ms}, Wait{"1.5", 1000ms}, Wait{"+", 1000ms},
                                         Wait{"++1", 1000ms}, Wait{"", 1000ms}, Wait{"   ", 1000ms},
                                         Wait{"Wed, 21 Oct 2015 07:28:00 GMT", 1000ms}));

TEST(Spread, IsTheClocksMillisecondsModulo250) {
    using std::chrono::system_clock;
    auto at = [](long long ms) { return system_clock::time_point(std::chrono::milliseconds(ms)); };
    EXPECT_EQ(velmor_sdk::spread_at(at(1'000'000)), 0ms);
    EXPECT_EQ(velmor_sdk::spread_at(at(1'000'249)), 249ms);
    EXPECT_EQ(velmor_sdk::spread_at(at(1'000'250)), 0ms);
    EXPECT_EQ(velmor_sdk::spread_at(at(1'000'999)), 249ms);
    EXPECT_EQ(velmor_sdk::spread_at(at(-5)), 0ms);
}

TEST(Client, FiveAnswersOf429EndWithStatusAfterFourPauses) {
    Kestrune server;
    server.script("GET", "/v1/me", {Reply::json(429, R"({"error":"slow down"})").with("retry-after", "0")});
    Client client(server.url(), "tok");
    Pauses pauses;
    client.set_pacing(pauses.pacing());
    auto result = run([&] { return client.get("/v1/me"); });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Error::Kind::Status);
    EXPECT_EQ(result.error().code(), 429);
    EXPECT_EQ(result.error().message(), "429 slow down");
    EXPECT_EQ(server.count(), 5u);
    EXPECT_EQ(pauses.due.size(), 4u);
}

TEST(Client, PostOnceReturnsTheFirst429) {
    Kestrune server;
    server.script("POST", "/v1/runners", {Reply::json(429, "{}"), Reply::json(200, "{}")});
    Client client(server.url(), "tok");
    Pauses pauses;
    client.set_pacing(pauses.pacing());
    auto result = run([&] { return client.post_once("/v1/runners", json{{"name", "desk"}}); });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "429 ");
    EXPECT_EQ(server.count(), 1u);
    EXPECT_TRUE(pauses.due.empty());
}

TEST(Client, PausesSleepOnTheTimerByDefault) {
    Kestrune server;
    server.script("GET", "/v1/me", {Reply::json(429, "{}").with("retry-after", "0"), Reply::json(200, "{}")});
    Client client(server.url(), "tok");
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(run([&] { return client.get("/v1/me"); }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

// ---- Refusal and renewal ------------------------------------------------------------------------

// Answers 200 to one bearer token and 401 to every other.
velmor_test::Handler only(std::string token) {
    return [token](const velmor_test::Request& r) {
        if (r.header("authorization") == "Bearer " + token) return Reply::json(200, R"({"me":1})");
        return Reply::json(401, R"({"error":"token expired"})");
    };
}

class Renewal : public testing::Test {
protected:
    sdk_test::TempHome home;
    std::filesystem::path saved = home.root() / "sign-in.json";
    void save(const json& content) { std::ofstream(saved) << content.dump(); }
};

TEST_F(Renewal, ARefusalPicksUpTheSavedTokenAndMakesOneFreshPass) {
    Kestrune server;
    server.on("GET", "/v1/me", only("tok-2"));
    save({{"token", "tok-2"}, {"other", 1}});
    Client client(server.url(), "tok-1", Client::Saved{saved, "token"});
    Client copy = client;
    auto result = run([&] { return client.get("/v1/me"); });
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(server.count(), 2u);
    EXPECT_EQ(server.request(1).header("authorization"), "Bearer tok-2");
    EXPECT_EQ(copy.token(), "tok-2"); // copies share the cell
}

TEST_F(Renewal, ANewerTokenInTheCellIsUsedWithoutReadingTheFile) {
    Kestrune server;
    save({{"token", "tok-2"}});
    Client client(server.url(), "tok-1", Client::Saved{saved, "token"});
    server.on("GET", "/v1/me", [&](const velmor_test::Request& r) {
        if (r.header("authorization") == "Bearer tok-1") {
            // Another request renews meanwhile; then the file moves on again.
            EXPECT_TRUE(client.renew("tok-1"));
            save({{"token", "tok-3"}});
            return Reply::json(401, "{}");
        }
        return Reply::json(200, "{}");
    });
    auto result = run([&] { return client.get("/v1/me"); });
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(server.request(1).header("authorization"), "Bearer tok-2");
    EXPECT_EQ(client.token(), "tok-2");
}

TEST_F(Renewal, TheSameTokenInTheFileEndsWithRefused) {
    Kestrune server;
    server.on("GET", "/v1/me", only("never"));
    save({{"token", "tok-1"}});
    Client client(server.url(), "tok-1", Client::Saved{saved, "token"});
    auto result = run([&] { return client.get("/v1/me"); });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Error::Kind::Refused);
    EXPECT_EQ(result.error().text(), "token expired");
    EXPECT_EQ(server.count(), 1u);
}

TEST_F(Renewal, ASecondRefusalAfterRenewingIsReturnedWithoutAThirdPass) {
    Kestrune server;
    server.on("GET", "/v1/me", only("never"));
    save({{"token", "tok-2"}});
    Client client(server.url(), "tok-1", Client::Saved{saved, "token"});
    auto result = run([&] { return client.get("/v1/me"); });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "the kestrune refused the token: token expired");
    EXPECT_EQ(server.count(), 2u);
}

TEST_F(Renewal, PostOnceRenewsToo) {
    Kestrune server;
    server.on("POST", "/v1/runners", only("tok-2"));
    save({{"token", "tok-2"}});
    Client client(server.url(), "tok-1", Client::Saved{saved, "token"});
    EXPECT_TRUE(run([&] { return client.post_once("/v1/runners", json{{"name", "n"}}); }));
    EXPECT_EQ(server.count(), 2u);
}

TEST_F(Renewal, NothingUsableInTheSourceAnswersFalseAndKeepsTheToken) {
    Client without("http://127.0.0.1:1", "tok-1");
    EXPECT_FALSE(without.renew("tok-1"));
    EXPECT_TRUE(without.renew("some-older-token")); // the cell already differs
    Client client("http://127.0.0.1:1", "tok-1", Client::Saved{saved, "token"});
    EXPECT_FALSE(client.renew("tok-1")); // no file
    for (const std::string& content :
         {std::string("not json"), std::string("[1]"), std::string(R"({"other":"x"})"), std::string(R"({"token":5})"),
          std::string(R"({"token":"tok-1"})"), std::string("{\"token\":\"\xff\"}")}) {
        std::ofstream(saved, std::ios::trunc) << content;
        EXPECT_FALSE(client.renew("tok-1")) << content;
        EXPECT_EQ(client.token(), "tok-1");
    }
    EXPECT_EQ(velmor_sdk::read_saved(saved), nullptr);
    EXPECT_EQ(velmor_sdk::read_saved(home.root() / "missing.json"), nullptr);
}

// ---- Transport failures -------------------------------------------------------------------------

TEST(Client, TransportFailuresAreUnreachableAtOnce) {
    Pauses pauses;
    std::string port = std::to_string(closed_port());
    struct Case {
        std::string base;
        std::string url;
    };
    for (const Case& c : {Case{"http://127.0.0.1:" + port, "http://127.0.0.1:" + port + "/v1/me"},
                          Case{"////", "/v1/me"}, Case{"http://name.invalid", "http://name.invalid/v1/me"},
                          // A user-info part may hold a password: it is never shown.
                          Case{"http://ada:pw-sekret@127.0.0.1:" + port, "http://127.0.0.1:" + port + "/v1/me"}}) {
        Client client(c.base, "tok-sekret");
        client.set_pacing(pauses.pacing());
        auto result = run([&] { return client.get("/v1/me"); });
        ASSERT_FALSE(result) << c.base;
        EXPECT_EQ(result.error().kind(), Error::Kind::Unreachable);
        EXPECT_EQ(result.error().message().rfind("could not reach the kestrune (is it running?): error sending request "
                                                 "for url (" +
                                                     c.url + ")",
                                                 0),
                  0u)
            << result.error().message();
        EXPECT_EQ(result.error().message().find("sekret"), std::string::npos);
    }
    EXPECT_TRUE(pauses.due.empty());
}

TEST(ShownAddress, LosesOnlyTheUserInfo) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://user:secret@host/x", "http://host/x"},
        {"https://user@host:8443", "https://host:8443"},
        {"http://a@b@host/p?q=c@d#e@f", "http://host/p?q=c@d#e@f"},
        {"http://host/p?to=a@b", "http://host/p?to=a@b"},
        {"ws://[::1]:9/s", "ws://[::1]:9/s"},
        {"not an address @ all", "not an address @ all"},
    };
    for (const auto& [given, shown] : cases) EXPECT_EQ(velmor_sdk::shown_address(given), shown) << given;
}

TEST(Client, AHangUpBeforeTheAnswerIsUnreachableAndNotRetried) {
    Kestrune server;
    server.on("GET", "/v1/me", Reply::drop());
    Client client(server.url(), "tok");
    auto result = run([&] { return client.get("/v1/me"); });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Error::Kind::Unreachable);
    EXPECT_EQ(server.count(), 1u);
}

TEST(Client, ATokenThatCannotBeAHeaderNeverShowsInTheError) {
    Kestrune server;
    Client client(server.url(), "sekret\r\nx-injected: 1");
    auto result = run([&] { return client.get("/v1/me"); });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Error::Kind::Unreachable);
    EXPECT_EQ(result.error().message().find("sekret"), std::string::npos);
    EXPECT_EQ(server.count(), 0u);
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
        auto opened = co_await client.stream(std::nullopt);
        EXPECT_FALSE(opened);
        if (!opened) {
            EXPECT_EQ(opened.error().kind(), Error::Kind::Stream);
            EXPECT_EQ(opened.error().message().rfind("could not open the stream: HTTP error: ", 0), 0u)
                << opened.error().message();
            EXPECT_EQ(opened.error().message().find("sekret"), std::string::npos);
        }
    });
    EXPECT_EQ(server.count(), 0u);
    // The address is judged before the token.
    Client nowhere("", "sekret\r\nx-injected: 1");
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
        auto opened = co_await nowhere.stream(std::nullopt);
        EXPECT_FALSE(opened);
        if (!opened) {
            EXPECT_EQ(opened.error().message().rfind("could not open the stream: URL error: ", 0), 0u)
                << opened.error().message();
        }
    });
}

TEST(Client, RequestsAndTheStreamKeepTheClientAsItWasWhenTheyWereMade) {
    Kestrune first, second;
    first.on("GET", "/v1/me", Reply::json(200, R"({"from":1})"));
    first.on("GET", "/v1/stream", Reply::websocket());
    second.fallback([](const velmor_test::Request&) { return Reply::json(200, R"({"from":2})"); });
    // The requests are made, then the client they came from is replaced in its very storage and
    // at last dropped, as a worker's client may be while a request runs on under a time limit.
    std::optional<Client> client(std::in_place, first.url(), "tok-1");
    auto call = client->get("/v1/me");
    auto opening = client->stream(7);
    client.emplace(second.url(), "tok-2");
    velmor_sdk::Result got = engine::unexpected(Error());
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
        got = co_await std::move(call);
        client.reset();
        auto opened = co_await std::move(opening);
        EXPECT_TRUE(opened) << (opened ? "" : opened.error().message());
    });
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ(*got, engine::Json::parse(R"({"from":1})").value());
    EXPECT_EQ(second.count(), 0u);
    ASSERT_EQ(first.count(), 2u);
    EXPECT_EQ(first.request(0).header("authorization"), "Bearer tok-1");
    EXPECT_EQ(first.request(1).target, "/v1/stream?after=7");
}

TEST(Client, CopiesMayRequestFromManyThreadsAtOnce) {
    Kestrune server;
    server.on("GET", "/v1/me", Reply::json(200, R"({"ok":true})"));
    Client client(server.url(), "tok");
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([copy = client, &good] {
            for (int i = 0; i < 10; ++i)
                if (run([&] { return copy.get("/v1/me"); })) ++good;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(good, 40);
}

// ---- The live stream ----------------------------------------------------------------------------

TEST(ClientStream, OpensWithTheBearerAndTheCursor) {
    Kestrune server;
    server.on("GET", "/v1/stream", Reply::websocket());
    Client client(server.url() + "/", "tok-1");
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
        auto opened = co_await client.stream(42);
        EXPECT_TRUE(opened) << (opened ? "" : opened.error().message());
        if (!opened) co_return;
        server.socket(0).text(R"({"type":"hello"})");
        auto m = co_await opened->read();
        EXPECT_TRUE(m && m->data == R"({"type":"hello"})");
    });
    auto seen = server.request(0);
    EXPECT_EQ(seen.target, "/v1/stream?after=42");
    EXPECT_EQ(seen.header("authorization"), "Bearer tok-1");
    EXPECT_FALSE(seen.header("sec-websocket-protocol"));
}

TEST(ClientStream, TheSchemeIsMappedInAnyLetterCase) {
    Kestrune server;
    server.on("GET", "/v1/stream", Reply::websocket());
    std::string upper = "HTTP" + server.url().substr(4);
    Client client(upper, "tok-1");
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
        auto opened = co_await client.stream(std::nullopt);
        EXPECT_TRUE(opened) << upper << ": " << (opened ? "" : opened.error().message());
    });
    EXPECT_EQ(server.request(0).target, "/v1/stream");
}

struct CloseCase {
    std::uint16_t code;
    bool refusal;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.code; }

class ClientStreamClose : public testing::TestWithParam<CloseCase> {};

TEST_P(ClientStreamClose, OnlyCode4001RefusesTheToken) {
    Kestrune server;
    server.on("GET", "/v1/stream", Reply::websocket());
    Client client(server.url(), "tok-1");
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
        auto opened = co_await client.stream(std::nullopt);
        EXPECT_TRUE(opened);
        if (!opened) co_return;
        server.socket(0).close(GetParam().code, "signed out elsewhere");
        auto m = co_await opened->read();
        EXPECT_TRUE(m);
        if (!m) co_return;
        EXPECT_EQ(m->kind, velmor_sdk::Message::Kind::Close);
        EXPECT_EQ(m->code, GetParam().code);
        auto refusal = velmor_sdk::refused(*m);
        EXPECT_EQ(refusal.has_value(), GetParam().refusal);
        if (refusal) {
            EXPECT_EQ(refusal->message(), "the kestrune refused the token: signed out elsewhere");
        }
    });
    EXPECT_EQ(server.request(0).target, "/v1/stream");
}

INSTANTIATE_TEST_SUITE_P(Table, ClientStreamClose,
                         testing::Values(CloseCase{4001, true}, CloseCase{4000, false}, CloseCase{1000, false}));

TEST(ClientStream, OtherMessagesAreNoRefusal) {
    using velmor_sdk::Message;
    EXPECT_FALSE(velmor_sdk::refused(Message{Message::Kind::Text, "4001", std::nullopt}));
    EXPECT_FALSE(velmor_sdk::refused(Message{Message::Kind::Close, "", std::nullopt}));
    EXPECT_FALSE(velmor_sdk::refused(Message{Message::Kind::Binary, "", 4001}));
}

struct Handshake {
    Reply reply;
    Error::Kind kind;
    const char* sentence_start;
};

void PrintTo(const Handshake& h, std::ostream* out) { *out << (h.reply.hang_up ? 0u : h.reply.status); }

class ClientStreamHandshake : public testing::TestWithParam<Handshake> {};

TEST_P(ClientStreamHandshake, ARefusedHandshakeIsRefusedAndOthersAreStream) {
    Kestrune server;
    server.on("GET", "/v1/stream", GetParam().reply);
    Client client(server.url(), "tok-sekret");
    velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
        auto opened = co_await client.stream(std::nullopt);
        EXPECT_FALSE(opened);
        if (opened) co_return;
        EXPECT_EQ(opened.error().kind(), GetParam().kind);
        EXPECT_EQ(opened.error().message().rfind(GetParam().sentence_start, 0), 0u) << opened.error().message();
        EXPECT_EQ(opened.error().message().find("sekret"), std::string::npos);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClientStreamHandshake,
    testing::Values(Handshake{Reply::json(401, R"({"error":"token revoked"})"), Error::Kind::Refused,
                              "the kestrune refused the token: token revoked"},
                    Handshake{Reply::text(401, "go away"), Error::Kind::Refused, "the kestrune refused the token: "},
                    Handshake{Reply::json(403, R"({"error":"no"})"), Error::Kind::Stream,
                              "could not open the stream: HTTP error: "},
                    Handshake{Reply::json(200, "{}"), Error::Kind::Stream, "could not open the stream: HTTP error: "},
                    Handshake{Reply::drop(), Error::Kind::Stream, "could not open the stream: IO error: "}));

TEST(ClientStream, UnusableAddressesAreStreamErrors) {
    std::string port = std::to_string(closed_port());
    struct Case {
        std::string base;
        const char* start;
    };
    for (const Case& c : {Case{"http://127.0.0.1:" + port, "could not open the stream: IO error: "},
                          Case{"", "could not open the stream: URL error: "},
                          Case{"ftp://127.0.0.1", "could not open the stream: URL error: "}}) {
        Client client(c.base, "tok");
        velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
            auto opened = co_await client.stream(std::nullopt);
            EXPECT_FALSE(opened) << c.base;
            if (!opened) {
                EXPECT_EQ(opened.error().kind(), Error::Kind::Stream);
                EXPECT_EQ(opened.error().message().rfind(c.start, 0), 0u) << opened.error().message();
            }
        });
    }
}

} // namespace

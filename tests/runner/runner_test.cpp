// The runner program on its own: its command line, its login and its run, as a real child of a
// test against the stand-in Kestrune.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <velmor_sdk/settings.hpp>
#include <velmor_test/kestrune.hpp>

#include "../hosting/fixture.hpp"
#include "hosting/runs.hpp"

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace hosting = velmor_client::hosting;
using namespace std::chrono_literals;
using velmor_test::Reply;

fs::path runner_program() {
    if (const char* build = std::getenv("VELMOR_BUILD_DIR"); build && *build) return fs::path(build) / "runner";
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "runner";
}

struct Ran {
    int code = -1;
    std::string out, err;
};

struct RunnerTest : ::testing::Test {
    hosting_test::TempDir home;
    velmor_test::Kestrune server;
    fs::path config = home.path() / "hosted" / "acme.json";
    std::string id = "6f1c2d3e-0000-4000-8000-000000000001";

    void SetUp() override {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("VELMOR_HOME", home.path().c_str(), 1);
        ::setenv("VELMOR_TOKEN_STORE", "file", 1);
        ::unsetenv("VELMOR_RUNNER_TOKEN");
        ::unsetenv("VELMOR_RUNNER_PATIENCE_MS");
        server.on("GET", "/v1/me", [this](const velmor_test::Request& r) {
            if (r.header("authorization") != "Bearer rt-secret")
                return Reply::json(401, R"({"error":"unknown token"})");
            nlohmann::json me{{"person", nullptr}, {"runner", {{"id", id}, {"name", "Desk"}}}, {"org_slug", "acme"}};
            return Reply::json(200, me.dump());
        });
        server.on("GET", "/v1/stream", [](const velmor_test::Request& r) {
            if (r.header("authorization") != "Bearer rt-secret") return Reply::json(401, R"({"error":"revoked"})");
            return Reply::websocket();
        });
    }

    Ran run(std::vector<std::string> args, std::optional<std::string> input = std::string(),
            std::chrono::milliseconds limit = 20s) {
        asio::io_context io;
        hosting::RunOptions options;
        options.input = std::move(input);
        options.out = true;
        options.err = true;
        options.limit = limit;
        auto got = hosting_test::run_on(io, hosting::run_collect({runner_program(), std::move(args), {}}, options));
        Ran out;
        if (!got || got->timed_out || !got->end) return out;
        out.code = got->end->signal ? -got->end->signal : got->end->code;
        out.out = got->out;
        out.err = got->err;
        return out;
    }

    void TearDown() override { ::unsetenv("VELMOR_RUNNER_PATIENCE_MS"); }

    Ran login(std::string token) {
        return run({"login", "--token-stdin", "--url", server.url() + "/", "--config", config.string()},
                   std::move(token));
    }
};

TEST_F(RunnerTest, UsageFaultsExitWithTwo) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {},
             {"serve"},
             {"--version", "--yaml"},
             {"login", "--url", "u", "--config", "f"},    // the token must come on stdin
             {"login", "--token-stdin", "--config", "f"}, // no address
             {"login", "--token-stdin", "--url", "u", "--config", "f", "--token", "t"},
             {"login", "--token-stdin", "--url", "u", "--config"},
             {"run", "--parent-pipe"},
             {"run", "--config", "a", "--config", "b"}}) {
        auto ran = run(args);
        EXPECT_EQ(ran.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(ran.err.find("usage: runner"), std::string::npos);
    }
    auto version = run({"--version", "--json"}, std::nullopt);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(nlohmann::json::parse(version.out).value("version", ""), "0.3.1");
}

TEST_F(RunnerTest, LoginKeepsTheTokenApartAndTheOtherSettings) {
    fs::create_directories(config.parent_path());
    std::ofstream(config) << R"({"url": "http://old", "harness": "codex", "agents": {}})";
    auto ran = login("rt-secret\n");
    ASSERT_EQ(ran.code, 0) << ran.err;
    auto record = velmor_sdk::settings::Settings::load(config);
    ASSERT_TRUE(record.has_value()) << record.error().message;
    EXPECT_EQ(record->runner, id);
    EXPECT_EQ(record->name, "Desk");
    EXPECT_EQ(record->org, "acme");
    EXPECT_EQ(record->url, server.url()) << "the address without its trailing slash";
    EXPECT_EQ(record->harness, "codex") << "a login changes only who the runner is";
    auto kept = record->token.load();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->value_or(""), "rt-secret");
    EXPECT_EQ(hosting_test::read_file(config).find("rt-secret"), std::string::npos);
    EXPECT_EQ(ran.err.find("rt-secret"), std::string::npos);
}

TEST_F(RunnerTest, LoginFailuresWriteNothing) {
    struct Case {
        std::string name, token, me, err;
    };
    for (const auto& c :
         std::vector<Case>{{"refused", "wrong", "", "the kestrune refused the token: unknown token"},
                           {"empty", " \n", "", "no token came on standard input"},
                           {"a person's", "rt-secret", R"({"person":{"id":"p"}})",
                            "the kestrune did not say which runner this token belongs to"},
                           {"odd id", "rt-secret", R"({"runner":{"id":"../../evil"}})",
                            "the kestrune named this runner with an id that is not a UUID"},
                           // Nested past what is read: an answer that does not read, not a crash.
                           {"nested too deep", "rt-secret",
                            R"({"runner":{"id":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}}",
                            "the kestrune did not say which runner this token belongs to"}}) {
        if (!c.me.empty()) server.on("GET", "/v1/me", Reply::json(200, c.me));
        auto ran = login(c.token);
        EXPECT_EQ(ran.code, 1) << c.name;
        EXPECT_NE(ran.err.find(c.err), std::string::npos) << c.name << ": " << ran.err;
        EXPECT_FALSE(fs::exists(config)) << c.name;
    }
    EXPECT_FALSE(fs::exists(home.path() / "evil.token"));
}

// An address may carry a user and a password; the runner's lines show it without them.
TEST_F(RunnerTest, ItsLinesShowAddressesWithoutTheirUserInfo) {
    const std::string with_user = "http://ada:pw-sekret@" + server.url().substr(std::string("http://").size());
    ASSERT_EQ(run({"login", "--token-stdin", "--url", with_user, "--config", config.string()}, "rt-secret").code, 0);
    auto ran = run({"run", "--config", config.string(), "--parent-pipe"}, std::string(), 10s);
    EXPECT_NE(ran.err.find("connecting to " + server.url() + "\n"), std::string::npos) << ran.err;

    const std::string gone = [] {
        velmor_test::Kestrune closed;
        return "http://ada:pw-sekret@" + closed.url().substr(std::string("http://").size());
    }();
    auto failed =
        run({"login", "--token-stdin", "--url", gone, "--config", (home.path() / "other.json").string()}, "rt-secret");
    EXPECT_EQ(failed.code, 1);
    EXPECT_NE(failed.err.find("could not reach the kestrune"), std::string::npos) << failed.err;
    for (const auto* said : {&ran.err, &failed.err}) EXPECT_EQ(said->find("sekret"), std::string::npos) << *said;
}

TEST_F(RunnerTest, RunEndsWhenItsPipeClosesAndSaysSeventySevenWhenRefused) {
    ASSERT_EQ(login("rt-secret").code, 0);
    // Standard input is given and closed at once: the runner ends on its own, soon.
    auto ended = run({"run", "--config", config.string(), "--parent-pipe"}, std::string(), 10s);
    EXPECT_EQ(ended.code, 0) << ended.err;

    server.on("GET", "/v1/stream", Reply::json(401, R"({"error":"revoked"})"));
    auto refused = run({"run", "--config", config.string()}, std::nullopt, 10s);
    EXPECT_EQ(refused.code, 77) << refused.err;
    EXPECT_NE(refused.err.find("the kestrune no longer takes this runner"), std::string::npos) << refused.err;

    auto missing = run({"run", "--config", (home.path() / "none.json").string()}, std::nullopt, 10s);
    EXPECT_EQ(missing.code, 1);
}

// A stream that never finishes its handshake, or that opens and then says nothing at all, is given
// up after the runner's patience and opened again; the stand-in then refuses the token, which ends
// the runner, so the test waits on the runner's own end. The one patience also bounds the handshake
// that must succeed and the refusal that must arrive, so it is long beside what a loaded machine
// takes for those on this computer.
TEST_F(RunnerTest, AStreamThatNeverOpensOrGoesSilentIsOpenedAgain) {
    ASSERT_EQ(login("rt-secret").code, 0);
    ::setenv("VELMOR_RUNNER_PATIENCE_MS", "3000", 1);
    struct Case {
        std::string name;
        Reply first;
        std::string said;
    };
    for (auto& c : std::vector<Case>{
             {"handshake never answered", Reply::websocket().after(30s),
              "the stream did not open within 3 seconds; connecting again in 1 s"},
             {"silent once open", Reply::websocket(), "the stream said nothing for 3 seconds; connecting again in 1 s"}}) {
        velmor_test::Kestrune stand_in;
        auto record = velmor_sdk::settings::Settings::load(config);
        ASSERT_TRUE(record.has_value());
        record->url = stand_in.url();
        ASSERT_TRUE(record->save(config).has_value());
        stand_in.script("GET", "/v1/stream", {std::move(c.first), Reply::json(401, R"({"error":"revoked"})")});

        auto ran = run({"run", "--config", config.string()}, std::nullopt);
        EXPECT_EQ(ran.code, 77) << c.name << ": " << ran.err;
        EXPECT_NE(ran.err.find(c.said), std::string::npos) << c.name << ": " << ran.err;
        EXPECT_EQ(stand_in.count(), 2u) << c.name;
    }
}

TEST_F(RunnerTest, LoginGivesUpOnAKestruneThatNeverAnswers) {
    ::setenv("VELMOR_RUNNER_PATIENCE_MS", "300", 1);
    server.on("GET", "/v1/me", Reply::json(200, "{}").after(30s));
    auto ran = login("rt-secret");
    EXPECT_EQ(ran.code, 1) << ran.err;
    EXPECT_NE(ran.err.find("could not reach the kestrune (is it running?): no answer within 300 ms"), std::string::npos)
        << ran.err;
    EXPECT_FALSE(fs::exists(config));
}

} // namespace

// The worker against the stand-in: snapshot and live frames into the ledger, reconnection from the
// cursor with its back-off, token refusal and renewal, and the time limits of an attempt.
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "fixture.hpp"

namespace link_test {
namespace {

using Update = link::Update;

std::vector<std::string> names(App& app, std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(name(app.next()));
    return out;
}

TEST(LinkStream, SnapshotThenLiveFramesReachTheLedger) {
    Kestrune server;
    serve_workspace(server);
    App app(link::connect(velmor_sdk::Client(server.url(), "tok-1")));
    EXPECT_EQ(name(app.next()), "Connecting");
    auto socket = server.socket(0);
    auto opened = server.request(0);
    EXPECT_EQ(opened.target, "/v1/stream");
    EXPECT_EQ(opened.header("authorization"), "Bearer tok-1");

    ledger::Ledger ledger;
    socket.text(hello(5));
    auto snapshot = app.next();
    ASSERT_EQ(name(snapshot), "Snapshot");
    auto change = link::take(ledger, std::move(snapshot), std::nullopt);
    EXPECT_TRUE(change.lists);
    EXPECT_FALSE(change.timeline);
    EXPECT_EQ(ledger.me->org_slug, "acme");
    EXPECT_EQ(ledger.actors.size(), 2u);
    EXPECT_EQ(ledger.runners.size(), 1u);
    ASSERT_EQ(ledger.conversations.size(), 1u);

    socket.text(event_json(6, "hello there").dump());
    socket.text(json{{"kind", "runner.changed"}, {"body", runner_json("renamed")}}.dump());
    auto frame = app.next();
    ASSERT_EQ(name(frame), "Frame");
    change = link::take(ledger, std::move(frame), id(conversation));
    EXPECT_EQ(change.timeline, id(conversation));
    EXPECT_EQ(ledger.conversation(id(conversation))->last_seq, 6);
    ASSERT_EQ(ledger.thread(id(conversation))->events.size(), 1u);
    EXPECT_EQ(ledger.thread(id(conversation))->events.begin()->text(), "hello there");
    EXPECT_TRUE(link::take(ledger, app.next(), std::nullopt).lists);
    EXPECT_EQ(ledger.runners.at(id(runner)).name, "renamed");
}

TEST(LinkStream, TheWorkerRunsOnAThreadOfItsOwnName) {
    Kestrune server;
    serve_workspace(server);
    App app(link::connect(velmor_sdk::Client(server.url(), "tok")));
    EXPECT_EQ(name(app.next()), "Connecting");
    bool found = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        found = found || comm == "velmor-link";
    }
    EXPECT_TRUE(found);
}

TEST(LinkStream, TheSchemeOfTheAddressMapsToTheStreamsInAnyCase) {
    Kestrune server;
    serve_workspace(server);
    std::string address = server.url();
    address.replace(0, 4, "HTTP");
    App app(link::connect(velmor_sdk::Client(address, "tok")));
    EXPECT_EQ(name(app.next()), "Connecting");
    server.socket(0);
    EXPECT_EQ(server.request(0).target, "/v1/stream");
}

TEST(LinkStream, FramesKeepTheirPlaceAroundEachSnapshot) {
    Kestrune server;
    serve_workspace(server);
    // The snapshot takes a while, so frames sent meanwhile are waiting in the connection.
    server.on("GET", "/v1/tasks", Reply::json(200, json{{"tasks", json::array()}}.dump()).after(150ms));
    App app(link::connect(velmor_sdk::Client(server.url(), "tok")));
    auto socket = server.socket(0);
    socket.text(event_json(3).dump());
    socket.text(hello(2));
    socket.text(event_json(4).dump());
    socket.text("not a frame");
    socket.ping();
    socket.text(json{{"kind", "hello"}, {"seq", 1.5}}.dump());
    socket.text(event_json(5).dump());
    socket.text(hello(9));
    socket.text(event_json(10).dump());

    std::vector<std::string> seen;
    std::vector<std::int64_t> seqs;
    for (int i = 0; i < 7; ++i) {
        auto update = app.next();
        seen.push_back(name(update));
        if (auto* f = std::get_if<Update::Frame>(&update.value))
            seqs.push_back(std::get<wire::Event>(f->frame.value).seq);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Connecting", "Frame", "Snapshot", "Frame", "Frame", "Snapshot", "Frame"}));
    EXPECT_EQ(seqs, (std::vector<std::int64_t>{3, 4, 5, 10}));
}

// The stand-in drops the stream after each of these steps; what the next attempt asks for.
TEST(LinkStream, ReconnectsFromTheCursorWithGrowingWaits) {
    Kestrune server;
    serve_workspace(server);
    const auto refused = Reply::json(500, R"({"error":"busy"})");
    server.script("GET", "/v1/stream",
                  {Reply::websocket(), refused, refused, refused, refused, refused, refused, Reply::websocket()});
    auto paced = std::make_shared<Paced>();
    App app(link::connect(velmor_sdk::Client(server.url(), "tok"), quick(paced)));

    // First connection: hello 10, then events 12 and 11 (the lower one still becomes the cursor).
    auto first = server.socket(0);
    first.text(hello(10));
    first.text(event_json(12).dump());
    first.text(event_json(11).dump());
    EXPECT_EQ(names(app, 4), (std::vector<std::string>{"Connecting", "Snapshot", "Frame", "Frame"}));
    first.drop();
    auto broke = app.next();
    EXPECT_EQ(as<Update::Down>(broke).why.rfind("the stream broke: ", 0), 0u) << as<Update::Down>(broke).why;

    // Six refused handshakes, each reported, then a stream again.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(name(app.next()), "Connecting");
        EXPECT_EQ(as<Update::Down>(app.next()).why, "could not open the stream: HTTP error: 500 Internal Server Error");
    }
    EXPECT_EQ(name(app.next()), "Connecting");
    auto second = server.socket(1);
    // A later hello does not move a cursor the link already has.
    second.text(hello(50));
    EXPECT_EQ(name(app.next()), "Snapshot");
    second.drop();
    EXPECT_EQ(name(app.next()), "Down");
    EXPECT_EQ(name(app.next()), "Connecting");
    auto third = server.socket(2);
    third.text(event_json(51).dump());
    EXPECT_EQ(name(app.next()), "Frame");
    third.close(1000, "bye");
    EXPECT_EQ(as<Update::Down>(app.next()).why, "the stream closed");
    EXPECT_EQ(name(app.next()), "Connecting");
    server.socket(3);

    std::vector<std::string> targets;
    for (const auto& r : server.requests())
        if (r.path() == "/v1/stream") targets.push_back(r.target);
    ASSERT_EQ(targets.size(), 10u);
    EXPECT_EQ(targets[0], "/v1/stream");
    for (int i = 1; i < 8; ++i) EXPECT_EQ(targets[i], "/v1/stream?after=11") << i;
    EXPECT_EQ(targets[8], "/v1/stream?after=11");
    EXPECT_EQ(targets[9], "/v1/stream?after=51");

    using std::chrono::milliseconds;
    // A delivered snapshot resets the wait to one second; failures double it up to fifteen.
    EXPECT_EQ(paced->taken(),
              (std::vector<milliseconds>{1000ms, 2000ms, 4000ms, 8000ms, 15000ms, 15000ms, 15000ms, 1000ms, 2000ms}));
}

// A fresh worker starts the stream afresh; the first hello's number is where the next one resumes.
TEST(LinkStream, TheFirstHelloSetsTheCursor) {
    Kestrune server;
    serve_workspace(server);
    App app(link::connect(velmor_sdk::Client(server.url(), "tok"), quick(std::make_shared<Paced>())));
    auto first = server.socket(0);
    first.text(hello(7));
    EXPECT_EQ(names(app, 2), (std::vector<std::string>{"Connecting", "Snapshot"}));
    first.drop();
    EXPECT_EQ(names(app, 2), (std::vector<std::string>{"Down", "Connecting"}));
    server.socket(1);
    std::vector<std::string> targets;
    for (const auto& r : server.requests())
        if (r.path() == "/v1/stream") targets.push_back(r.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"/v1/stream", "/v1/stream?after=7"}));
}

// The five requests are made together: all of them reach the server before any is answered. The
// answers are slow enough that a busy machine sending them side by side still makes it.
TEST(LinkStream, TheSnapshotsRequestsRunSideBySide) {
    Kestrune server;
    serve_workspace(server);
    std::mutex lock;
    std::vector<std::chrono::steady_clock::time_point> arrived;
    const auto answer = 2s;
    for (const std::string path : {"/v1/me", "/v1/directory", "/v1/runners", "/v1/conversations", "/v1/tasks"}) {
        Reply reply = Reply::json(200, "{}");
        if (path == "/v1/me") reply = Reply::json(200, json{{"person", actor_json(person, "person", "ada")}}.dump());
        else
            reply = Reply::json(
                200, json{{path.substr(4) == "directory" ? "actors" : path.substr(4), json::array()}}.dump());
        server.on("GET", path, [&, reply](const velmor_test::Request&) {
            std::lock_guard guard(lock);
            arrived.push_back(std::chrono::steady_clock::now());
            return Reply(reply).after(answer);
        });
    }
    App app(link::connect(velmor_sdk::Client(server.url(), "tok")));
    server.socket(0).text(hello(1));
    EXPECT_EQ(names(app, 2), (std::vector<std::string>{"Connecting", "Snapshot"}));
    std::lock_guard guard(lock);
    ASSERT_EQ(arrived.size(), 5u);
    // One after another, the last would come at least four answers after the first.
    EXPECT_LT(arrived.back() - arrived.front(), answer);
}

// The silence limit waits for the stream only: a slow snapshot is no silence.
TEST(LinkStream, LoadingASnapshotIsNotSilence) {
    Kestrune server;
    serve_workspace(server);
    server.on("GET", "/v1/tasks", Reply::json(200, json{{"tasks", json::array()}}.dump()).after(600ms));
    auto timings = quick(std::make_shared<Paced>());
    timings.silence = 250ms;
    App app(link::connect(velmor_sdk::Client(server.url(), "tok"), timings));
    auto socket = server.socket(0);
    socket.text(hello(1));
    EXPECT_EQ(names(app, 2), (std::vector<std::string>{"Connecting", "Snapshot"}));
    EXPECT_EQ(as<Update::Down>(app.next()).why, "the kestrune went quiet");
}

TEST(LinkStream, AServerThatCannotBeReachedIsRetriedWithGrowingWaits) {
    std::string address;
    {
        Kestrune gone;
        address = gone.url();
    }
    auto paced = std::make_shared<Paced>();
    App app(link::connect(velmor_sdk::Client(address, "tok"), quick(paced)));
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(name(app.next()), "Connecting");
        auto why = as<Update::Down>(app.next()).why;
        EXPECT_EQ(why.rfind("could not open the stream: ", 0), 0u) << why;
    }
    EXPECT_EQ(name(app.next()), "Connecting"); // after the seventh wait
    auto due = paced->taken();
    due.resize(7);
    EXPECT_EQ(due, (std::vector<std::chrono::milliseconds>{1000ms, 2000ms, 4000ms, 8000ms, 15000ms, 15000ms, 15000ms}));
}

// A token file in the test's own folder, holding `token` under "token" (or nothing).
struct TokenFile {
    std::filesystem::path path;
    explicit TokenFile(const std::string& name) {
        path = std::filesystem::temp_directory_path() /
               ("velmor-link-" + std::to_string(::getpid()) + "-" + name + ".json");
        std::filesystem::remove(path);
    }
    ~TokenFile() { std::filesystem::remove(path); }
    void write(const std::string& token) const { std::ofstream(path) << json{{"token", token}}.dump(); }
    velmor_sdk::Client::Saved saved() const { return {path, "token"}; }
};

TEST(LinkStream, ARefusedTokenIsRenewedFromTheSavedFileWithoutAWord) {
    Kestrune server;
    serve_workspace(server);
    TokenFile file("renew");
    App app(link::connect(velmor_sdk::Client(server.url(), "tok-1", file.saved())));
    EXPECT_EQ(name(app.next()), "Connecting");
    file.write("tok-2");
    server.socket(0).close(4001, "expired");
    EXPECT_EQ(name(app.next()), "Connecting");
    server.socket(1).text(hello(3));
    EXPECT_EQ(name(app.next()), "Snapshot");
    std::vector<std::string> bearers;
    for (const auto& r : server.requests())
        if (r.path() == "/v1/stream") bearers.push_back(*r.header("authorization"));
    EXPECT_EQ(bearers, (std::vector<std::string>{"Bearer tok-1", "Bearer tok-2"}));
}

// A renewal is no failed attempt: it neither sleeps nor touches the growing wait.
TEST(LinkStream, ARenewalLeavesTheWaitAsItWas) {
    Kestrune server;
    serve_workspace(server);
    TokenFile file("wait");
    file.write("tok-2");
    const auto busy = Reply::json(500, R"({"error":"busy"})");
    server.script("GET", "/v1/stream", {busy, Reply::json(401, R"({"error":"expired"})"), busy, Reply::websocket()});
    auto paced = std::make_shared<Paced>();
    App app(link::connect(velmor_sdk::Client(server.url(), "tok-1", file.saved()), quick(paced)));
    EXPECT_EQ(names(app, 6),
              (std::vector<std::string>{"Connecting", "Down", "Connecting", "Connecting", "Down", "Connecting"}));
    server.socket(0);
    EXPECT_EQ(paced->taken(), (std::vector<std::chrono::milliseconds>{1000ms, 2000ms}));
}

// Each way the server refuses the token, with no newer token saved: Refused is the last word.
TEST(LinkStream, ARefusalWithoutANewerTokenEndsTheLink) {
    struct Case {
        const char* name;
        std::function<void(Kestrune&)> script;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"close 4001", [](Kestrune& s) { s.socket(0).close(4001, "expired"); }, "expired"},
        {"close 4001, no reason", [](Kestrune& s) { s.socket(0).close(4001); }, ""},
        {"handshake 401", [](Kestrune& s) { s.on("GET", "/v1/stream", Reply::json(401, R"({"error":"bad token"})")); },
         "bad token"},
        {"a runner's token",
         [](Kestrune& s) {
             s.on("GET", "/v1/me", Reply::json(200, R"({"person":null})"));
             s.socket(0).text(hello(1));
         },
         "that token is a runner's, not a person's"},
        {"snapshot refused",
         [](Kestrune& s) {
             s.on("GET", "/v1/runners", Reply::json(401, R"({"error":"gone"})"));
             s.socket(0).text(hello(1));
         },
         "gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kestrune server;
        serve_workspace(server);
        TokenFile file("refused");
        file.write("tok-1"); // the same token: nothing newer
        auto handshake_refused = std::string(c.name) == "handshake 401";
        if (handshake_refused) c.script(server);
        App app(link::connect(velmor_sdk::Client(server.url(), "tok-1", file.saved())));
        EXPECT_EQ(name(app.next()), "Connecting");
        if (!handshake_refused) c.script(server);
        auto last = app.next();
        EXPECT_EQ(as<Update::Refused>(last).why, c.why);
        EXPECT_TRUE(app.drain().empty());
        // The worker is gone: a command asked now is never performed.
        auto runner_reads = [&] {
            auto seen = server.requests();
            return std::count_if(seen.begin(), seen.end(), [](const auto& r) { return r.path() == "/v1/runners"; });
        };
        const auto before = runner_reads();
        app.link.ask(link::Command{link::Command::Runners{}});
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(runner_reads(), before);
        auto all = server.requests();
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& r) { return r.path() == "/v1/stream"; }), 1);
    }
}

// Answers nested far deeper than any record are refused like any answer that does not read: the
// attempt or the command fails with a sentence, and the worker goes on with the next command. A
// list that does not read says why in the JSON reader's words, not as a missing list.
TEST(LinkStream, AnswersNestedTooDeepFailWithASentenceAndTheWorkerGoesOn) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const std::string nested = std::string(400, '[') + std::string(400, ']');
    const std::string unread = "the kestrune said something this app cannot read: ";
    struct Case {
        const char* path;
        std::string answer;
        bool snapshot;   // read for the snapshot; else for a page of the conversation
        std::string why; // the reader's words, when the case pins them
    };
    const std::vector<Case> cases = {
        {"/v1/me", R"({"person":)" + deep + "}", true, ""},
        {"/v1/me", deep, true, ""},
        {"/v1/directory", R"({"actors":)" + deep + "}", true, ""},
        {"/v1/events", R"({"events":)" + deep + "}", false, ""},
        {"/v1/directory", R"({"actors":[)" + nested + "]}", true, "recursion limit exceeded at line 1 column 138"},
        {"/v1/events", R"({"events":[{"body":)" + nested + "}]}", false,
         "recursion limit exceeded at line 1 column 145"},
        // Truly invalid JSON is still refused: an escape that is no escape after a lone surrogate.
        {"/v1/events", R"({"events":["\ud800\u12G4"]})", false, "invalid escape at line 1 column 23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.answer.substr(0, 12));
        Kestrune server;
        serve_workspace(server);
        server.on("GET", c.path, Reply::json(200, c.answer));
        auto paced = std::make_shared<Paced>();
        App app(link::connect(velmor_sdk::Client(server.url(), "tok"), quick(paced)));
        EXPECT_EQ(name(app.next()), "Connecting");
        if (c.snapshot) {
            server.socket(0).text(hello(1));
            auto down = app.next();
            EXPECT_EQ(as<Update::Down>(down).why.rfind(unread, 0), 0u) << as<Update::Down>(down).why;
            if (!c.why.empty()) {
                EXPECT_EQ(as<Update::Down>(down).why, unread + c.why);
            }
        } else {
            app.link.ask(link::Command{link::Command::Page{id(conversation), std::nullopt}});
            auto failed = as<Update::Failed>(app.next_answer());
            EXPECT_EQ(failed.why.rfind(unread, 0), 0u) << failed.why;
            if (!c.why.empty()) {
                EXPECT_EQ(failed.why, unread + c.why);
            }
            EXPECT_EQ(failed.what, "read the conversation");
        }
        app.link.ask(link::Command{link::Command::Runners{}});
        EXPECT_EQ(name(app.next_answer()), "Runners");
    }
}

// One odd name, half a surrogate pair escaped alone, reads as U+FFFD and the workspace loads.
TEST(LinkStream, ANameWithALoneSurrogateReadsAndTheWorkspaceLoads) {
    Kestrune server;
    serve_workspace(server);
    json odd = actor_json(agent, "agent", "bot");
    odd["name"] = "@@NAME@@";
    std::string directory = json{{"actors", {actor_json(person, "person", "ada"), odd}}}.dump();
    directory.replace(directory.find("@@NAME@@"), 8, R"(Bot \ud800)");
    server.on("GET", "/v1/directory", Reply::json(200, directory));
    App app(link::connect(velmor_sdk::Client(server.url(), "tok")));
    EXPECT_EQ(name(app.next()), "Connecting");
    server.socket(0).text(hello(1));
    ledger::Ledger ledger;
    auto snapshot = app.next();
    ASSERT_EQ(name(snapshot), "Snapshot");
    link::take(ledger, std::move(snapshot), std::nullopt);
    EXPECT_EQ(ledger.actors.at(id(agent)).name, "Bot \xEF\xBF\xBD");
}

// A stand-in that accepts and then says nothing costs one failed attempt, never the worker.
TEST(LinkStream, SilenceEndsTheAttemptAndTheWorkerGoesOn) {
    using Limit = std::chrono::milliseconds link::Timings::*;
    struct Case {
        const char* name;
        std::function<void(Kestrune&)> script;
        std::string why;
        // The one limit the case runs into, made short; the others keep their long defaults, so
        // that no answer a busy machine is slow to give runs into one of them.
        Limit limit = nullptr;
        std::chrono::milliseconds short_limit = 200ms;
    };
    const std::vector<Case> cases = {
        {"handshake never answered", [](Kestrune& s) { s.on("GET", "/v1/stream", Reply::websocket().after(5s)); },
         "could not open the stream: IO error: no answer within 200 ms", &link::Timings::open_limit},
        {"stream open, nothing said", [](Kestrune&) {}, "the kestrune went quiet", &link::Timings::silence},
        // The other snapshot requests are answered at once, well within the limit.
        {"a snapshot request never answered",
         [](Kestrune& s) {
             s.on("GET", "/v1/tasks", Reply::json(200, "{}").after(20s));
             s.socket(0).text(hello(1));
         },
         "could not reach the kestrune (is it running?): error sending request for url (URL/v1/tasks): no answer "
         "within 2 seconds",
         &link::Timings::request_limit, 2s},
        {"closed by the server", [](Kestrune& s) { s.socket(0).close(1000); }, "the stream closed"},
        {"a snapshot answer without its list",
         [](Kestrune& s) {
             s.on("GET", "/v1/directory", Reply::json(200, "{}"));
             s.socket(0).text(hello(1));
         },
         "the kestrune said something this app cannot read: invalid type: null, expected a sequence"},
        {"a \"/v1/me\" answer that is not JSON",
         [](Kestrune& s) {
             s.on("GET", "/v1/me", Reply::text(200, "<html>sign in to the wifi</html>"));
             s.socket(0).text(hello(1));
         },
         "the kestrune said something this app cannot read: invalid type: null, expected struct Me"},
        {"one snapshot request failing",
         [](Kestrune& s) {
             s.on("GET", "/v1/conversations", Reply::json(500, R"({"error":"boom"})"));
             s.socket(0).text(hello(1));
         },
         "500 boom"},
        {"two snapshot requests failing: the first to fail speaks",
         [](Kestrune& s) {
             s.on("GET", "/v1/me", Reply::json(500, R"({"error":"late"})").after(2s));
             s.on("GET", "/v1/tasks", Reply::json(503, R"({"error":"early"})"));
             s.socket(0).text(hello(1));
         },
         "503 early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kestrune server;
        serve_workspace(server);
        auto paced = std::make_shared<Paced>();
        auto timings = quick(paced);
        if (c.limit) timings.*c.limit = c.short_limit;
        auto first = std::string(c.name) == "handshake never answered";
        if (first) c.script(server);
        App app(link::connect(velmor_sdk::Client(server.url(), "tok"), timings));
        EXPECT_EQ(name(app.next()), "Connecting");
        if (!first) c.script(server);
        auto update = app.next();
        while (name(update) == "Snapshot") update = app.next();
        std::string why = c.why;
        if (auto at = why.find("URL"); at != std::string::npos) why.replace(at, 3, server.url());
        EXPECT_EQ(as<Update::Down>(update).why, why);
        EXPECT_EQ(name(app.next()), "Connecting");
    }
}

TEST(LinkStream, PingsKeepAQuietStreamAlive) {
    Kestrune server;
    serve_workspace(server);
    auto timings = quick(std::make_shared<Paced>());
    timings.silence = 300ms;
    App app(link::connect(velmor_sdk::Client(server.url(), "tok"), timings));
    EXPECT_EQ(name(app.next()), "Connecting");
    auto socket = server.socket(0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; ++i) {
        socket.ping();
        std::this_thread::sleep_for(60ms);
    }
    auto down = app.next();
    EXPECT_EQ(as<Update::Down>(down).why, "the kestrune went quiet");
    // Twice the limit went by before the stream was given up: the pings kept it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
}

// What is no frame goes nowhere, but any message at all shows the stream is alive. The messages
// go round until twice the silence limit has passed; the limit is long beside the gaps between
// them, so a busy machine keeping this thread waiting does not open a silence.
TEST(LinkStream, MessagesThatAreNoFramesAreDroppedAndKeepTheStreamAlive) {
    Kestrune server;
    serve_workspace(server);
    auto timings = quick(std::make_shared<Paced>());
    timings.silence = 1s;
    App app(link::connect(velmor_sdk::Client(server.url(), "tok"), timings));
    EXPECT_EQ(name(app.next()), "Connecting");
    auto socket = server.socket(0);
    const std::vector<std::function<void()>> sends = {
        [&] { socket.text("not a frame"); },
        [&] { socket.binary(event_json(4).dump()); },
        [&] { socket.pong(); },
        [&] {
            socket.text(json{{"kind", "delta"}, {"conversation", "nope"}}.dump());
        },
        [&] { socket.ping(); },
        [&] { socket.binary(hello(2)); },
        [&] {
            socket.text(json{{"kind", "hello"}, {"seq", 1.5}}.dump());
        },
    };
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < sends.size() || std::chrono::steady_clock::now() - start < 2 * timings.silence; ++i) {
        sends[i % sends.size()]();
        std::this_thread::sleep_for(100ms);
    }
    socket.text(event_json(5).dump());
    auto frame = app.next();
    EXPECT_EQ(std::get<wire::Event>(as<Update::Frame>(frame).frame.value).seq, 5);
    EXPECT_EQ(as<Update::Down>(app.next()).why, "the kestrune went quiet");
}

TEST(LinkStream, DroppingTheHandleEndsTheWorker) {
    Kestrune server;
    serve_workspace(server);
    auto app = std::make_unique<App>(link::connect(velmor_sdk::Client(server.url(), "tok")));
    EXPECT_EQ(name(app->next()), "Connecting");
    auto socket = server.socket(0);
    socket.text(hello(1));
    EXPECT_EQ(name(app->next()), "Snapshot");
    app.reset();
    // The worker's end drops its stream.
    EXPECT_TRUE(socket.wait_closed(5s));
}

// A command still under way finishes first; its answer then has nobody to go to, and the worker ends.
TEST(LinkStream, DroppingTheHandleDuringACommandEndsTheWorkerAfterIt) {
    Kestrune server;
    serve_workspace(server);
    server.on("GET", "/v1/runners", Reply::json(200, json{{"runners", json::array()}}.dump()).after(200ms));
    auto app = std::make_unique<App>(link::connect(velmor_sdk::Client(server.url(), "tok")));
    EXPECT_EQ(name(app->next()), "Connecting");
    auto socket = server.socket(0);
    app->link.ask(link::Command{link::Command::Runners{}});
    server.request(1); // the runners asked for
    app.reset();
    EXPECT_TRUE(socket.wait_closed(5s));
}

} // namespace
} // namespace link_test

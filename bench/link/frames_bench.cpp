// Live frames per second: a stand-in pushes message events over one stream, the link reads and
// decodes them, and the application's side applies them to the ledger.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <velmor_test/kestrune.hpp>

#include "link/connect.hpp"

namespace {

using namespace velmor_client;
using nlohmann::json;
using velmor_test::Reply;

// The path from JSON text on a local WebSocket to a changed ledger is timed as a whole. serve must
// register its replies before the link connects. The link then puts updates in a queue, and Reader
// takes them out on the benchmark's thread and hands them to link::take. The order is fixed: the
// connecting update, the hello, the snapshot, then the events, whose seq starts at 2 because the
// hello carries 1.
constexpr int frames = 100000;
const std::string person = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0a01";
const std::string agent = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0a02";
const std::string conversation = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0c01";

json actor(const std::string& id, const std::string& kind, const std::string& handle) {
    return {{"id", id}, {"kind", kind}, {"handle", handle}, {"name", handle}};
}

void serve(velmor_test::Kestrune& server) {
    server.on("GET", "/v1/me", Reply::json(200, json{{"person", actor(person, "person", "ada")}}.dump()));
    server.on(
        "GET", "/v1/directory",
        Reply::json(200, json{{"actors", {actor(person, "person", "ada"), actor(agent, "agent", "bot")}}}.dump()));
    server.on("GET", "/v1/runners", Reply::json(200, R"({"runners":[]})"));
    server.on(
        "GET", "/v1/conversations",
        Reply::json(
            200,
            json{{"conversations", {{{"id", conversation}, {"kind", "group"}, {"members", {person, agent}}}}}}.dump()));
    server.on("GET", "/v1/tasks", Reply::json(200, R"({"tasks":[]})"));
    server.on("GET", "/v1/stream", Reply::websocket());
}

// The application's side of the update queue, sleeping until the worker sends.
struct Reader {
    link::Link& link;
    // Shared with the waker, which holds its own copy: the reader is destroyed before the link,
    // and a late call must still find the mutex.
    std::shared_ptr<std::pair<std::mutex, std::condition_variable>> bell =
        std::make_shared<std::pair<std::mutex, std::condition_variable>>();

    explicit Reader(link::Link& l) : link(l) {
        link.updates.set_waker([bell = bell] {
            // Taking the lock keeps a notification from falling between the reader's last look at
            // the queue and its wait.
            std::lock_guard guard(bell->first);
            bell->second.notify_one();
        });
    }
    // Blocks until an update arrives, with no overall time limit. The first look needs no bell
    // lock; the second, under the lock, catches an update sent in between. The 5 ms limit on each
    // wait means a missed wake-up costs a short delay, not a hang.
    link::Update next() {
        for (;;) {
            if (auto update = link.updates.try_take()) return std::move(*update);
            std::unique_lock guard(bell->first);
            if (auto update = link.updates.try_take()) return std::move(*update);
            bell->second.wait_for(guard, std::chrono::milliseconds(5));
        }
    }
};

void LiveFramesIntoTheLedger(benchmark::State& state) {
    std::vector<std::string> texts;
    texts.reserve(frames);
    // Written out before any timing, so making the JSON is not measured.
    for (int i = 0; i < frames; ++i)
        texts.push_back(json{{"seq", i + 2},
                             {"kind", "message"},
                             {"conversation", conversation},
                             {"actor", agent},
                             {"body", {{"text", "message number " + std::to_string(i)}, {"to", json::array()}}},
                             {"at", "2026-03-01T10:00:00Z"}}
                            .dump());
    double best = 0;
    for (auto _ : state) {
        velmor_test::Kestrune server;
        serve(server);
        auto handle = link::connect(velmor_sdk::Client(server.url(), "tok"));
        Reader reader(handle);
        ledger::Ledger ledger;
        reader.next(); // Connecting
        auto socket = server.socket(0);
        socket.text(json{{"kind", "hello"}, {"seq", 1}}.dump());
        link::take(ledger, reader.next(), std::nullopt); // the snapshot

        // Connecting and applying the snapshot are already done and stay out of the rate.
        const auto start = std::chrono::steady_clock::now();
        // All events are sent before this thread applies its first, so the queue may grow long
        // meanwhile.
        for (const auto& text : texts) socket.text(text);
        int applied = 0;
        while (applied < frames) {
            auto update = reader.next();
            // Checked before the update is moved away below. Other kinds are applied too but not
            // counted.
            if (std::holds_alternative<link::Update::Frame>(update.value)) ++applied;
            link::take(ledger, std::move(update), std::nullopt);
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        const double rate = frames / spent.count();
        // The counter shows the fastest iteration, while the reported time is the average.
        best = std::max(best, rate);
        if (ledger.thread(*wire::Uuid::parse(conversation))->events.size() != frames)
            state.SkipWithError("not every frame reached the ledger");
    }
    state.counters["frames_per_second"] = best;
    std::printf("link: %d message events from the stream into the ledger at %.0f frames per second\n", frames, best);
}

BENCHMARK(LiveFramesIntoTheLedger)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

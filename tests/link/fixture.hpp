#pragma once
// A link worker against the stand-in Kestrune: the snapshot's five answers and the stream route
// made ready, timings shortened, and updates read one by one with a time limit.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <velmor_test/kestrune.hpp>

#include "link/connect.hpp"

namespace link_test {

using namespace velmor_client;
using nlohmann::json;
using velmor_test::Kestrune;
using velmor_test::Reply;
using namespace std::chrono_literals;

inline const std::string person = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0a01";
inline const std::string agent = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0a02";
inline const std::string conversation = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0c01";
inline const std::string runner = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0b01";
inline const std::string task = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0d01";
inline const std::string invite = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0e01";

inline link::Uuid id(const std::string& text) { return *link::Uuid::parse(text); }

inline json actor_json(const std::string& who, const std::string& kind, const std::string& handle) {
    return {{"id", who}, {"kind", kind}, {"handle", handle}, {"name", handle}};
}
inline json conversation_json(std::int64_t last_seq = 0) {
    return {{"id", conversation},
            {"kind", "group"},
            {"title", "crew"},
            {"members", {person, agent}},
            {"last_seq", last_seq}};
}
inline json runner_json(const std::string& name = "box") { return {{"id", runner}, {"name", name}, {"here", true}}; }
inline json event_json(std::int64_t seq, const std::string& text = "hi", const std::string& from = agent) {
    return {{"seq", seq},
            {"kind", "message"},
            {"conversation", conversation},
            {"actor", from},
            {"body", {{"text", text}, {"to", json::array()}}},
            {"at", "2026-03-01T10:00:00Z"}};
}
inline std::string hello(std::int64_t seq) { return json{{"kind", "hello"}, {"seq", seq}}.dump(); }

// The stand-in with a workspace of one person, one agent, one runner and one group.
inline void serve_workspace(Kestrune& server) {
    server.on(
        "GET", "/v1/me",
        Reply::json(
            200,
            json{{"person", actor_json(person, "person", "ada")}, {"org_slug", "acme"}, {"org_name", "Acme"}}.dump()));
    server.on(
        "GET", "/v1/directory",
        Reply::json(200,
                    json{{"actors", {actor_json(person, "person", "ada"), actor_json(agent, "agent", "bot")}}}.dump()));
    server.on("GET", "/v1/runners", Reply::json(200, json{{"runners", {runner_json()}}}.dump()));
    server.on("GET", "/v1/conversations", Reply::json(200, json{{"conversations", {conversation_json()}}}.dump()));
    server.on("GET", "/v1/tasks", Reply::json(200, json{{"tasks", json::array()}}.dump()));
    server.on("GET", "/v1/stream", Reply::websocket());
}

// Short waits everywhere; the reconnection waits that were due are recorded and slept as 1 ms.
struct Paced {
    std::mutex lock;
    std::vector<std::chrono::milliseconds> due;

    std::vector<std::chrono::milliseconds> taken() {
        std::lock_guard guard(lock);
        return due;
    }
};

inline link::Timings quick(const std::shared_ptr<Paced>& paced) {
    link::Timings t;
    t.pace = [paced](std::chrono::milliseconds due) {
        std::lock_guard guard(paced->lock);
        paced->due.push_back(due);
        return std::chrono::milliseconds(1);
    };
    return t;
}

// A short name of an update, enough to compare sequences of them.
inline std::string name(const link::Update& update) {
    static const char* names[] = {"Connecting",    "Snapshot", "Down",    "Refused",        "Frame",
                                  "Conversations", "Page",     "Event",   "GroupMade",      "Agent",
                                  "Runners",       "People",   "Invited", "AccountDeleted", "Failed"};
    return names[update.value.index()];
}

// The application's side: reads updates as they come, with a limit for each.
class App {
public:
    explicit App(link::Link handle) : link(std::move(handle)) {
        link.updates.set_waker([state = state_] {
            std::lock_guard guard(state->lock);
            ++state->wakes;
            state->changed.notify_all();
        });
    }

    link::Link link;

    // The next update; fails the test when none comes in time.
    link::Update next(std::chrono::milliseconds limit = 10s) {
        auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (auto update = link.updates.try_take()) return std::move(*update);
            if (link.updates.closed()) throw std::runtime_error("the link ended");
            std::unique_lock guard(state_->lock);
            auto seen = state_->wakes;
            if (auto update = link.updates.try_take()) return std::move(*update);
            if (!state_->changed.wait_until(guard, until, [&] { return state_->wakes != seen; }) &&
                std::chrono::steady_clock::now() >= until)
                throw std::runtime_error("no update in time");
        }
    }

    // The next update that is not about the connection (Connecting, Snapshot, Down, Frame).
    link::Update next_answer(std::chrono::milliseconds limit = 10s) {
        for (;;) {
            auto update = next(limit);
            auto i = update.value.index();
            if (i != 0 && i != 1 && i != 2 && i != 4) return update;
        }
    }

    // Waits until the worker has ended and every queued update was read; the names read.
    std::vector<std::string> drain(std::chrono::milliseconds limit = 10s) {
        std::vector<std::string> names;
        auto until = std::chrono::steady_clock::now() + limit;
        while (!link.updates.closed()) {
            if (auto update = link.updates.try_take()) {
                names.push_back(name(*update));
                continue;
            }
            if (std::chrono::steady_clock::now() >= until) throw std::runtime_error("the link did not end");
            std::this_thread::sleep_for(1ms);
        }
        return names;
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        std::uint64_t wakes = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <class T> T& as(link::Update& update) {
    auto* value = std::get_if<T>(&update.value);
    if (!value) throw std::runtime_error("expected another update than " + name(update));
    return *value;
}

template <class T> T as(link::Update&& update) { return std::move(as<T>(update)); }

} // namespace link_test

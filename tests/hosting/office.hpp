/*
 * Answers the runner routes from one map of runners, so that registration, login and removal agree
 * with each other. A registration adds an entry with a new id and token; the login and stream
 * routes find the entry by its token; a removal marks it, after which it leaves the runner list
 * and its token is unknown. The handlers and the setters that tests call take the same mutex,
 * which guards the map, the delays and the removal status. The counters read the server's own
 * record of requests instead and take no lock here.
 */
#pragma once
// The stand-in Kestrune taught the runner routes: who a token belongs to, the runner list,
// registration, removal, the live stream and the version. Runner tokens can be refused later,
// as an admin's revoke would.
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>
#include <velmor_test/kestrune.hpp>

namespace hosting_test {

using velmor_test::Reply;

class Office {
public:
    // A refused runner stays in the runner list but its token gets 401. A removed one is gone from
    // both the list and the token lookup, though its entry stays in the map.
    struct Runner {
        std::string id, name, token;
        bool refused = false;
        bool removed = false;
    };

    // The handlers capture `this`, so the Office must stay where it was built; its mutex already
    // keeps it from being copied or moved.
    Office() {
        using velmor_test::Request;
        server.on("GET", "/v1/me", [this](const Request& r) { return me(r); });
        server.on("GET", "/v1/runners", [this](const Request&) {
            std::lock_guard held(lock);
            // Made as an array at once, so that no runners gives [] and not null.
            auto list = nlohmann::json::array();
            for (const auto& [_, runner] : runners)
                if (!runner.removed) list.push_back({{"id", runner.id}, {"name", runner.name}});
            return Reply::json(200, nlohmann::json{{"runners", list}}.dump());
        });
        server.on("POST", "/v1/runners", [this](const Request& r) { return make(r); });
        server.on("GET", "/v1/stream", [this](const Request& r) {
            std::lock_guard held(lock);
            auto* runner = by_token(r);
            if (!runner || runner->refused) return Reply::json(401, R"({"error":"unknown token"})");
            return Reply::websocket();
        });
        server.on("GET", "/v1/version", Reply::json(200, R"({"version":"9.1.0","protocol":3})"));
        // The removal path contains the runner's id and so has no fixed route; remove() picks it
        // out and answers 404 to the rest.
        server.fallback([this](const Request& r) { return remove(r); });
    }

    // The answer "/v1/me" gives runner tokens is held back this long (a slow login).
    void slow_login(std::chrono::milliseconds wait) {
        std::lock_guard held(lock);
        login_delay = wait;
    }
    // Any status but 200 leaves the runner in place. Leaving out the wait sets it back to zero.
    void remove_answer(unsigned status, std::chrono::milliseconds wait = {}) {
        std::lock_guard held(lock);
        remove_status = status;
        remove_delay = wait;
    }
    void refuse(const std::string& id) {
        std::lock_guard held(lock);
        // An id that was never registered throws here.
        runners.at(id).refused = true;
    }
    // Copies, with refused and removed runners included. The ids are zero-padded counts, so the
    // map's order is the order of registration.
    std::vector<Runner> list() const {
        std::lock_guard held(lock);
        std::vector<Runner> out;
        for (const auto& [_, r] : runners) out.push_back(r);
        return out;
    }
    std::size_t streams() const { return count("GET", "/v1/stream"); }
    std::size_t count(const std::string& method, const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.method == method && r.path() == path;
        return n;
    }
    // Counts the requests made, also those answered with an error, not the runners removed.
    std::size_t removals() const {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.method == "POST" && r.path().ends_with("/remove");
        return n;
    }

    velmor_test::Kestrune server;
    // The capital and the space make the slug, "acme-corp", differ from the name, so a path built
    // from the raw name would not match.
    std::string org = "Acme Corp";

private:
    // The caller must hold the lock already: the mutex is not recursive. The pointer leads into
    // the map and is meant for use only while that lock is held.
    Runner* by_token(const velmor_test::Request& r) {
        auto auth = r.header("authorization").value_or("");
        for (auto& [_, runner] : runners)
            if ("Bearer " + runner.token == auth && !runner.removed) return &runner;
        return nullptr;
    }

    Reply me(const velmor_test::Request& r) {
        std::lock_guard held(lock);
        if (r.header("authorization") == "Bearer person")
            return Reply::json(200,
                               nlohmann::json{{"person", {{"id", "p1"}, {"name", "Pat"}}}, {"org_slug", org}}.dump());
        auto* runner = by_token(r);
        if (!runner || runner->refused) return Reply::json(401, R"({"error":"unknown token"})");
        nlohmann::json answer{
            {"person", nullptr}, {"runner", {{"id", runner->id}, {"name", runner->name}}}, {"org_slug", org}};
        return Reply::json(200, answer.dump()).after(login_delay);
    }

    Reply make(const velmor_test::Request& r) {
        std::lock_guard held(lock);
        auto body = nlohmann::json::parse(r.body, nullptr, false);
        char id[40];
        // Numbers come from the map's size, which never shrinks because removal only marks, so
        // none is given twice. The first id ends in 000000000001; its 36 characters and the
        // closing zero fit the 40.
        std::snprintf(id, sizeof id, "6f1c2d3e-0000-4000-8000-%012zu", runners.size() + 1);
        Runner runner{id, body.value("name", ""), "rt-secret-" + std::to_string(runners.size() + 1)};
        runners[runner.id] = runner;
        return Reply::json(200,
                           nlohmann::json{{"id", runner.id}, {"token", runner.token}, {"name", runner.name}}.dump());
    }

    Reply remove(const velmor_test::Request& r) {
        std::lock_guard held(lock);
        auto path = r.path();
        constexpr std::string_view head = "/v1/runners/", tail = "/remove";
        if (r.method != "POST" || !path.starts_with(head) || !path.ends_with(tail))
            return Reply::json(404, R"({"error":"not found"})");
        // For "/v1/runners/abc/remove" this is 22 - 12 - 7 = 3 characters from position 12: "abc".
        auto id = path.substr(head.size(), path.size() - head.size() - tail.size());
        // Checked before the id is looked up, so a set error answers any id and marks nothing.
        if (remove_status != 200)
            return Reply::json(remove_status, R"({"error":"no such runner"})").after(remove_delay);
        auto it = runners.find(id);
        if (it == runners.end()) return Reply::json(404, R"({"error":"no such runner"})");
        // The entry is kept, so removing the same runner again also answers 200.
        it->second.removed = true;
        return Reply::json(200, "{}").after(remove_delay);
    }

    mutable std::mutex lock;
    std::map<std::string, Runner> runners;
    std::chrono::milliseconds login_delay{0};
    unsigned remove_status = 200;
    std::chrono::milliseconds remove_delay{0};
};

} // namespace hosting_test

// What an agent is doing now: its runner's presence and its turns.
#include <algorithm>

#include "ledger/humanise.hpp"
#include "ledger/ledger.hpp"

namespace velmor_client::ledger {

namespace {

std::string who_waits(const Ledger& ledger, const wire::Task& task) {
    const wire::Actor* waiter = ledger.actor(task.waiter);
    return waiter != nullptr ? "@" + waiter->handle : std::string("someone");
}

} // namespace

bool Ledger::runner_here(const wire::Uuid& agent) const {
    const wire::Actor* a = actor(agent);
    if (a == nullptr || !a->runner) return false;
    auto it = runners.find(*a->runner);
    return it != runners.end() && it->second.here;
}

std::optional<Status> Ledger::status(const wire::Actor& agent, wire::DateTime now) const {
    if (agent.kind == wire::ActorKind::Person) return std::nullopt;

    std::string runner_sentence = "its runner is not listed";
    bool present = false;
    if (agent.runner) {
        auto it = runners.find(*agent.runner);
        if (it != runners.end()) {
            const wire::Runner& r = it->second;
            if (r.here) {
                runner_sentence = "runner " + r.name + " is here";
                present = true;
            } else if (r.last_seen_at) {
                runner_sentence = "runner " + r.name + " left " + humanised(whole_seconds(now, *r.last_seen_at));
            } else {
                runner_sentence = "runner " + r.name + " has never connected";
            }
        }
    }

    std::vector<const wire::Task*> turns;
    for (const auto& [id, task] : tasks) {
        if (task.assignee == agent.id) turns.push_back(&task);
    }
    // Equal opening numbers are ordered by id, so the sentence does not change between frames.
    std::sort(turns.begin(), turns.end(), [](const wire::Task* a, const wire::Task* b) {
        if (a->opened_seq != b->opened_seq) return a->opened_seq < b->opened_seq;
        return a->id < b->id;
    });
    const std::size_t n = turns.size();
    auto running = std::find_if(turns.begin(), turns.end(),
                                [](const wire::Task* t) { return t->state == wire::TaskState::Running; });
    const std::string more = n <= 1 ? std::string() : ", " + std::to_string(n - 1) + " more waiting";

    if (running != turns.end()) {
        const wire::Task& turn = **running;
        if (!present)
            return Status{"was answering " + who_waits(*this, turn) + " when " + runner_sentence, "cut off",
                          tone::STUCK};
        const bool stopping = turn.stop_seq.has_value();
        return Status{"answering " + who_waits(*this, turn) + (stopping ? ", asked to stop" : "") + more,
                      stopping ? "stopping" : "working", tone::BUSY};
    }
    if (n >= 1) {
        std::string detail = who_waits(*this, *turns.front()) + " is waiting, " + runner_sentence + more;
        if (present) return Status{std::move(detail), "queued", tone::QUEUED};
        return Status{std::move(detail), "waiting for runner", tone::STUCK};
    }
    if (present) return Status{std::move(runner_sentence), "ready", tone::READY};
    return Status{std::move(runner_sentence), "away", tone::AWAY};
}

} // namespace velmor_client::ledger

// The ledger under load: live message frames, a long timeline, the sidebar lists, and the memory
// a stored event costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "ledger/ledger.hpp"
#include "wire/json.hpp"

namespace {

using namespace velmor_client;
using wire::Uuid;

// Made-up organizations and events are fed to a Ledger, which is then timed or weighed. The same
// kind and number give the same Uuid everywhere, so members, senders and tasks refer to each other
// with no lookup table: kind 1 is an actor, 2 a conversation, 3 a task. The number fills the last
// four bytes, highest first, so id(2, 258) starts with 2 and ends in 1, 2. organization lays the
// snapshot; the benchmarks then add events by frame or history, or only read the lists.
Uuid id(std::uint32_t kind, std::uint32_t n) {
    Uuid u;
    u.bytes[0] = static_cast<std::uint8_t>(kind);
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    for (int i = 0; i < 4; ++i) u.bytes[15 - i] = static_cast<std::uint8_t>(n >> (8 * i));
    return u;
}

const wire::DateTime start = *wire::DateTime::parse("2026-03-01T08:00:00Z");

wire::Json said(const std::string& text) { return wire::Json(wire::Json::Object{{"text", wire::Json(text)}}); }

wire::Event message(std::int64_t seq, const Uuid& conv, const Uuid& actor, const std::string& text) {
    wire::Event e;
    e.seq = seq;
    e.kind = wire::EventKind::Message;
    e.conversation = conv;
    e.actor = actor;
    e.body = said(text);
    // Time rises with seq, 37 seconds a step, so ordering by either gives the same result. No wall
    // clock is read, which keeps runs repeatable.
    e.at = wire::DateTime{start.seconds + seq * 37, 0};
    return e;
}

ledger::Ledger organization(std::uint32_t conversations, std::uint32_t actors) {
    ledger::Snapshot s;
    s.me.person.id = id(1, 0);
    s.me.person.name = "Pat";
    s.me.person.handle = "pat";
    for (std::uint32_t i = 0; i < actors; ++i) {
        wire::Actor a;
        a.id = i == 0 ? s.me.person.id : id(1, i);
        a.kind = i % 5 == 4 ? wire::ActorKind::Agent : wire::ActorKind::Person;
        // Multiplying by a prime that does not divide the count shuffles the numbers without
        // repeating any: with 50 actors, i = 1 gives "h19" and "Name 29", i = 2 gives "h38". Input
        // order therefore differs from handle order and from name order.
        a.handle = "h" + std::to_string(i * 7919 % actors);
        a.name = "Name " + std::to_string(i * 104729 % actors);
        // Every fifth actor is an agent, and the step back varies so that its owner is always a
        // person: agents 4, 9, 14 and 19 belong to 3, 7, 11 and 15.
        if (a.kind == wire::ActorKind::Agent) a.owner = id(1, i - 1 - (i / 5) % 4);
        s.actors.push_back(std::move(a));
    }
    for (std::uint32_t i = 0; i < conversations; ++i) {
        wire::Conversation c;
        c.id = id(2, i);
        c.kind = i % 3 == 0 ? wire::ConversationKind::DirectMessage : wire::ConversationKind::Group;
        // The second member runs from 1 to actors - 1 and so is never the user. The inner choice
        // avoids a modulo by zero when there is only one actor.
        c.members = {s.me.person.id, id(1, 1 + i % (actors > 1 ? actors - 1 : 1))};
        c.left = i % 17 == 0;
        // Every eleventh conversation has no last time, and the others get times out of order, so
        // the lists meet both cases.
        if (i % 11 != 0) c.last_at = wire::DateTime{start.seconds + (i * 7919) % 100000, 0};
        s.conversations.push_back(std::move(c));
    }
    ledger::Ledger l;
    l.snapshot(std::move(s));
    return l;
}

// One million message frames spread over a thousand conversations, as the stream delivers them.
void BM_FrameMessages(benchmark::State& state) {
    constexpr std::uint32_t conversations = 1000;
    constexpr std::int64_t total = 1'000'000;
    // Frames are built in batches outside the clock, so a million of them never sit in memory at
    // once. The total must be a multiple of the batch, or the last round would overshoot.
    constexpr std::int64_t batch = 20'000;
    for (auto _ : state) {
        ledger::Ledger l = organization(conversations, 50);
        std::vector<wire::Frame> frames;
        frames.reserve(batch);
        double seconds = 0;
        for (std::int64_t done = 0; done < total; done += batch) {
            frames.clear();
            for (std::int64_t i = done; i < done + batch; ++i) {
                const auto c = static_cast<std::uint32_t>(i % conversations);
                // Frame i = 2345 goes to conversation 345 with seq 3 from actor 43. Each
                // conversation thus gets seq 1 to 1000 without a gap, and the user sends none.
                frames.push_back(
                    wire::Frame{message(1 + i / conversations, id(2, c), id(1, 1 + i % 49), "hello there")});
            }
            const auto open = std::optional<Uuid>(id(2, 7));
            const auto t0 = std::chrono::steady_clock::now();
            for (auto& f : frames) benchmark::DoNotOptimize(l.frame(std::move(f), open));
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        // Only the time spent inside the ledger is reported; building the organization and the
        // frames is left out.
        state.SetIterationTime(seconds);
        state.counters["frames_per_second"] = static_cast<double>(total) / seconds;
    }
    state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BM_FrameMessages)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The timeline of one conversation of ten thousand events: messages, steps and member changes.
void BM_ItemsOfALongConversation(benchmark::State& state) {
    ledger::Ledger l = organization(10, 20);
    const Uuid conv = id(2, 1);
    std::vector<wire::Event> events;
    for (std::int64_t seq = 1; seq <= 10'000; ++seq) {
        wire::Event e =
            message(seq, conv, id(1, 1 + seq % 3), "a message of ordinary length, number " + std::to_string(seq));
        // The first match wins: 873 is a multiple of 97 but ends in 3, so it is a step.
        if (seq % 10 == 3) {
            e.kind = wire::EventKind::Step;
            // Steps 53, 63, 73, 83 and 93 share task 1, and message 100 closes it, since 100 / 50
            // - 1 = 1. A close therefore always follows its task's steps.
            e.task = id(3, static_cast<std::uint32_t>(seq / 50));
            e.body = wire::Json(wire::Json::Object{{"type", wire::Json("tool_call")},
                                                   {"id", wire::Json("s" + std::to_string(seq))},
                                                   {"title", wire::Json("read a file")},
                                                   {"status", wire::Json("completed")}});
        } else if (seq % 50 == 0) {
            e.body = wire::Json(wire::Json::Object{
                {"text", wire::Json("done")},
                {"closes", wire::Json(id(3, static_cast<std::uint32_t>(seq / 50 - 1)).to_string())}});
        } else if (seq % 97 == 0) {
            e.kind = wire::EventKind::MemberChanged;
            e.body = wire::Json(wire::Json::Object{{"added", wire::Json(id(1, 5).to_string())}});
        }
        events.push_back(std::move(e));
    }
    l.history(conv, std::move(events), false);
    // A fixed moment, one step after the last event, so the result does not depend on when the
    // benchmark runs.
    const wire::DateTime now{start.seconds + 10'001 * 37, 0};
    for (auto _ : state) benchmark::DoNotOptimize(l.items(conv, now));
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_ItemsOfALongConversation)->Unit(benchmark::kMillisecond);

// The sidebar's two lists over a large organization.
void BM_GroupsAndTeams(benchmark::State& state) {
    ledger::Ledger l = organization(2000, 5000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(l.groups());
        benchmark::DoNotOptimize(l.teams());
    }
}
BENCHMARK(BM_GroupsAndTeams)->Unit(benchmark::kMillisecond);

// The second number in statm is the resident size in pages, so it is multiplied by the page size.
// Returns 0 if the file cannot be opened or read.
std::size_t resident_bytes() {
    long pages_total = 0;
    long pages_resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    if (std::fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
    std::fclose(f);
    return static_cast<std::size_t>(pages_resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// What one stored event costs in resident memory, apart from the bytes of its text.
void BM_ResidentBytesPerStoredEvent(benchmark::State& state) {
    constexpr std::uint32_t conversations = 1000;
    constexpr std::int64_t total = 1'000'000;
    for (auto _ : state) {
        ledger::Ledger l = organization(conversations, 50);
        // Taken after the organization is built, so the snapshot is not charged to the events.
        const std::size_t before = resident_bytes();
        std::size_t text_bytes = 0;
        for (std::int64_t i = 0; i < total; ++i) {
            const auto c = static_cast<std::uint32_t>(i % conversations);
            std::string text = "message number " + std::to_string(i) + " of the day";
            text_bytes += text.size();
            // Each frame is a temporary made one at a time; a batch kept here would count as the
            // ledger's memory.
            l.frame(wire::Frame{message(1 + i / conversations, id(2, c), id(1, 1 + i % 49), text)}, std::nullopt);
        }
        const std::size_t after = resident_bytes();
        // Converted before subtracting, because an unsigned difference would wrap if the resident
        // size had shrunk. What remains includes the allocator's overhead for the texts.
        state.counters["bytes_per_event"] =
            (static_cast<double>(after) - static_cast<double>(before) - static_cast<double>(text_bytes)) / total;
        state.counters["text_bytes_per_event"] = static_cast<double>(text_bytes) / total;
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_ResidentBytesPerStoredEvent)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

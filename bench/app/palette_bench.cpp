// The go-to palette's entries over a large organization: 5,000 actors (people and their agents)
// and 2,000 groups, for a three-letter query, as the palette computes them on every keystroke.
#include "app/lists.hpp"
#include "app/state.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

using namespace velmor_client;

// Writes n big-endian into the last four bytes, so 258 gives 1 in byte 14 and 2 in byte 15. The
// kind in byte 0 keeps an actor and a group with the same n apart.
wire::Uuid uuid(std::uint32_t n, std::uint8_t kind) {
    wire::Uuid u;
    u.bytes[0] = kind;
    // These two bytes carry the version 4 and variant bits of a standard UUID.
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    for (int i = 0; i < 4; ++i) u.bytes[15 - i] = std::uint8_t(n >> (8 * i));
    return u;
}

// The last name moves on once per twelve first names, so a pair repeats only after 120, and the
// number keeps each name distinct. For 25: 25 % 12 = 1 and 25 / 12 = 2 give "Jon Lind 25".
std::string made_up_name(std::uint32_t n) {
    static constexpr std::array<const char*, 12> first = {"Mara", "Jon",  "Eli",  "Sana", "Tomas", "Ines",
                                                          "Kofi", "Lena", "Ravi", "Oda",  "Pavel", "Yumi"};
    static constexpr std::array<const char*, 10> last = {"Marsh", "Okafor", "Lind", "Berg",  "Costa",
                                                         "Novak", "Haas",   "Ito",  "Quinn", "Adler"};
    return std::string(first[n % first.size()]) + " " + last[(n / 12) % last.size()] + " " + std::to_string(n);
}

app::AppState big_organization() {
    app::AppState s = app::make_state(std::nullopt);
    ledger::Snapshot snap;
    snap.me.person.id = uuid(0, 1);
    snap.me.person.name = "Me";
    snap.me.person.handle = "me";
    snap.me.org_slug = "big";
    // The person is actor 0, so the loop starts at 1 and the total comes to 5,000.
    snap.actors.push_back(snap.me.person);
    for (std::uint32_t i = 1; i < 5000; ++i) {
        wire::Actor a;
        a.id = uuid(i, 1);
        a.name = made_up_name(i);
        a.handle = "h" + std::to_string(i);
        // Every fifth actor is an agent of the person before it.
        if (i % 5 == 0) {
            a.kind = wire::ActorKind::Agent;
            // The owner is never itself an agent: i - 1 leaves remainder 4 when divided by 5.
            a.owner = uuid(i - 1, 1);
        }
        snap.actors.push_back(std::move(a));
    }
    for (std::uint32_t i = 0; i < 2000; ++i) {
        wire::Conversation c;
        c.id = uuid(i, 2);
        c.kind = wire::ConversationKind::Group;
        // Multiples of three become "marketing", which contains the benchmark's "mar", as do the
        // names Mara and Marsh.
        c.title = "team-" + std::string(i % 3 ? "ops" : "marketing") + "-" + std::to_string(i);
        // The second member runs from actor 1 to 2000, so it is in the snapshot's list.
        c.members = {snap.me.person.id, uuid(i + 1, 1)};
        c.last_seq = i;
        snap.conversations.push_back(std::move(c));
    }
    s.ledger.snapshot(std::move(snap));
    return s;
}

void BM_PaletteEntries(benchmark::State& state) {
    // Built before the loop, so the setup is not timed.
    const app::AppState s = big_organization();
    std::size_t found = 0;
    for (auto _ : state) {
        auto entries = app::palette_entries(s, "mar");
        found = entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(found);
}
BENCHMARK(BM_PaletteEntries)->Unit(benchmark::kMicrosecond);

void BM_PaletteEntriesEmptyQuery(benchmark::State& state) {
    const app::AppState s = big_organization();
    for (auto _ : state) benchmark::DoNotOptimize(app::palette_entries(s, ""));
}
BENCHMARK(BM_PaletteEntriesEmptyQuery)->Unit(benchmark::kMicrosecond);

} // namespace

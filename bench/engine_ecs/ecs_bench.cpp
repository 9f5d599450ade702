// The ECS core's costs: iterating a million entities with two components, spawning and
// despawning a million (wall clock, and the spawning thread's processor time), and events
// bubbling through a ten-deep hierarchy. Each prints its figure as a plain counter (ns per
// entity, ms per million, ns per event).
//
// Spawning a million (Release, this machine, mean over the runs of one process): 245-280 ms with
// the pools' arrays on the heap; 33-42 ms once large arrays grow in place in reserved address
// space backed by huge pages. The first world of a process pays more: its memory is new to the
// system (several hundred ms under this machine's hypervisor).
#include <engine/ecs.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {
using namespace engine;
using Clock = std::chrono::steady_clock;

struct Position {
    float x = 0, y = 0, z = 0;
};
struct Velocity {
    float x = 1, y = 2, z = 3;
};
struct Bump {
    static constexpr bool bubbles = true;
    int seen = 0;
};

constexpr int kMillion = 1'000'000;

double ns_since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

// This thread's processor time in ns: on a busy machine the wall clock also counts other
// programs' turns, this does not (page faults of our own memory are ours and counted).
double cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Position is written (and so marked changed), Velocity read: a typical movement system.
void iterate_two_components(benchmark::State& state) {
    World w;
    for (int i = 0; i < kMillion; ++i) w.spawn(Position{}, Velocity{});
    double ns = 0;
    for (auto _ : state) {
        w.advance_tick(); // a new frame: every write is a real store of the tick
        auto t0 = Clock::now();
        w.query<Position, const Velocity>().each([](Position& p, const Velocity& v) {
            p.x += v.x;
            p.y += v.y;
            p.z += v.z;
        });
        benchmark::ClobberMemory();
        ns += ns_since(t0);
    }
    state.counters["ns_per_entity"] = ns / (double(kMillion) * double(state.iterations()));
}
BENCHMARK(iterate_two_components)->Unit(benchmark::kMillisecond);

void spawn_and_despawn_a_million(benchmark::State& state) {
    double spawn_ns = 0, despawn_ns = 0, spawn_cpu = 0;
    std::vector<Entity> entities(kMillion);
    for (auto _ : state) {
        World w;
        auto t0 = Clock::now();
        const double c0 = cpu_ns();
        for (int i = 0; i < kMillion; ++i) entities[i] = w.spawn(Position{}, Velocity{});
        spawn_cpu += cpu_ns() - c0;
        spawn_ns += ns_since(t0);
        auto t1 = Clock::now();
        for (Entity e : entities) w.despawn(e);
        despawn_ns += ns_since(t1);
        benchmark::DoNotOptimize(w.entity_count());
    }
    state.counters["spawn_ms"] = spawn_ns * 1e-6 / double(state.iterations());
    state.counters["spawn_cpu_ms"] = spawn_cpu * 1e-6 / double(state.iterations());
    state.counters["despawn_ms"] = despawn_ns * 1e-6 / double(state.iterations());
}
BENCHMARK(spawn_and_despawn_a_million)->Unit(benchmark::kMillisecond);

// One observer per level; each event visits all ten.
void bubble_through_ten_levels(benchmark::State& state) {
    World w;
    Entity at = w.spawn();
    std::vector<Entity> chain{at};
    for (int depth = 1; depth < 10; ++depth) {
        Entity child = w.spawn();
        w.set_parent(child, at);
        chain.push_back(child);
        at = child;
    }
    long calls = 0;
    for (Entity e : chain) w.observe<Bump>(e, [&calls](World&, On<Bump>& on) { calls += ++on.event().seen; });
    const Entity leaf = chain.back();
    constexpr int kEvents = 100'000;
    double ns = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kEvents; ++i) w.trigger(leaf, Bump{});
        ns += ns_since(t0);
    }
    benchmark::DoNotOptimize(calls);
    state.counters["ms_per_100k_events"] = ns * 1e-6 / double(state.iterations());
    state.counters["ns_per_event"] = ns / (double(kEvents) * double(state.iterations()));
}
BENCHMARK(bubble_through_ten_levels)->Unit(benchmark::kMillisecond);

} // namespace

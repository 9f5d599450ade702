// The ECS core's costs: iterating a million entities with two components, spawning and
// despawning a million, and events bubbling through a ten-deep hierarchy.
#include <engine/ecs.hpp>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
using namespace engine;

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

void iterate_two_components(benchmark::State& state) {
    World w;
    for (int i = 0; i < kMillion; ++i) w.spawn(Position{}, Velocity{});
    for (auto _ : state) {
        w.query<Position, const Velocity>().each([](Position& p, const Velocity& v) {
            p.x += v.x;
            p.y += v.y;
            p.z += v.z;
        });
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_entity"] =
        benchmark::Counter(double(kMillion) * double(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(iterate_two_components)->Unit(benchmark::kMillisecond);

void spawn_and_despawn_a_million(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    double spawn_ms = 0, despawn_ms = 0;
    std::vector<Entity> entities(kMillion);
    for (auto _ : state) {
        World w;
        auto t0 = clock::now();
        for (int i = 0; i < kMillion; ++i) entities[i] = w.spawn(Position{}, Velocity{});
        auto t1 = clock::now();
        for (Entity e : entities) w.despawn(e);
        auto t2 = clock::now();
        benchmark::DoNotOptimize(w.entity_count());
        spawn_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
        despawn_ms += std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["spawn_ms"] = spawn_ms / double(state.iterations());
    state.counters["despawn_ms"] = despawn_ms / double(state.iterations());
}
BENCHMARK(spawn_and_despawn_a_million)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) w.trigger(leaf, Bump{});
    }
    benchmark::DoNotOptimize(calls);
    state.counters["events"] = kEvents;
    state.counters["ns_per_event"] = benchmark::Counter(double(kEvents) * double(state.iterations()) * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(bubble_through_ten_levels)->Unit(benchmark::kMillisecond);

} // namespace

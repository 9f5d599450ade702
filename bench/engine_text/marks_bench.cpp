// Laying out one letter carrying many combining marks, as a hostile message or draft would: the
// time should grow with the text's length, not its square (only the first marks are shaped).
#include <engine/text/layout.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine::text;

void BM_LetterWithMarks(benchmark::State& state) {
    std::string text = "a";
    for (std::int64_t k = 0; k < state.range(0); ++k) text += "\u0301";
    LayoutRequest request;
    request.font.size = 16;
    request.max_width = 400;
    for (auto _ : state) {
        // A fresh text system each time, as for a new message: nothing comes from its caches.
        state.PauseTiming();
        TextSystem system;
        request.font.font = *system.fonts().add_static(default_face_bytes());
        state.ResumeTiming();
        benchmark::DoNotOptimize(system.layout(text, request));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LetterWithMarks)->Arg(32)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// Reading one page of 10,000 message events, as the server sends it, into records: parsing the
// JSON and reading every event. Reports events per second.
#include "wire/json.hpp"
#include "wire/read.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Builds the response body as text, numbering the events from 1 so that only the first goes
// without a leading comma.
std::string page(int events) {
    std::string text = R"({"events":[)";
    for (int i = 1; i <= events; ++i) {
        char event[512];
        // The minute and second come from the event number and the actor from its remainder by 7:
        // event 61 gets actor 5 and 10:01:01. Seven actors recur, and times repeat after 3600
        // events.
        std::snprintf(event, sizeof event,
                      R"(%s{"seq":%d,"kind":"message","conversation":"0190b8a2-4f1e-7c3a-9d2b-5e6f7a8b9c0d",)"
                      R"("actor":"0190b8a2-4f1e-7c3a-9d2b-%012d","at":"2026-03-01T10:%02d:%02d.123456789+02:00",)"
                      R"("body":{"text":"Message number %d, with a few words to read and keep.","to":[]}})",
                      i == 1 ? "" : ",", i, i % 7, (i / 60) % 60, i % 60, i);
        text += event;
    }
    return text + "]}";
}

void ReadEventsPage(benchmark::State& state) {
    // Built before the loop, so formatting the page is not part of the measured time.
    const std::string text = page(10'000);
    std::size_t read = 0;
    for (auto _ : state) {
        const auto json = velmor_client::wire::Json::parse(text);
        auto events = velmor_client::wire::list_events(*json, "events");
        if (!events) {
            state.SkipWithError(events.error().c_str());
            return;
        }
        read += events->size();
        // Keeps the optimizer from discarding records that nothing else uses.
        benchmark::DoNotOptimize(events);
    }
    state.counters["events/s"] = benchmark::Counter(double(read), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadEventsPage)->Unit(benchmark::kMillisecond);

} // namespace

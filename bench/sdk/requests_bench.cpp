// Sequential authorised GETs against the stand-in Kestrune on loopback: requests per second
// through the client, and the time until the first byte of an answer arrives.
#include <velmor_sdk/block.hpp>
#include <velmor_sdk/client.hpp>
#include <velmor_test/kestrune.hpp>

#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <chrono>

namespace {

using velmor_test::Reply;
using Clock = std::chrono::steady_clock;
// Read by both benchmarks: it is the number of GETs in one round of SequentialGets and the fixed
// iteration count of TimeToFirstByte, so changing it moves both.
constexpr int gets_per_round = 1000;

void SequentialGets(benchmark::State& state) {
    velmor_test::Kestrune server;
    server.on("GET", "/v1/me", Reply::json(200, R"({"id":"p1","name":"Ada"})"));
    velmor_sdk::Client client(server.url(), "tok-bench");
    std::int64_t failures = 0;
    double total_ms = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // A whole round runs inside one block_on call, so the cost of entering it is spread over
        // 1000 GETs. The coroutine uses client and failures by reference, so both must outlive it.
        // Each answer is awaited before the next request starts, which keeps the requests
        // sequential.
        velmor_sdk::block_on([&]() -> boost::asio::awaitable<void> {
            for (int i = 0; i < gets_per_round; ++i) {
                auto answer = co_await client.get("/v1/me");
                if (!answer) ++failures;
                benchmark::DoNotOptimize(answer);
            }
        });
        total_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    // One failed GET marks the whole run as an error, because a failure may return sooner than a
    // real answer and would flatter the rate.
    if (failures) state.SkipWithError("some requests failed");
    // 5 iterations make 5000 requests; if total_ms is then 2500, ms/request is 0.5. The kIsRate
    // counter is divided by elapsed time, which UseRealTime makes wall-clock time.
    const double requests = static_cast<double>(gets_per_round) * static_cast<double>(state.iterations());
    state.counters["requests/s"] = benchmark::Counter(requests, benchmark::Counter::kIsRate);
    state.counters["ms/request"] = total_ms / requests;
}
BENCHMARK(SequentialGets)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same request written by hand on a fresh connection, timed until the answer's first byte.
void TimeToFirstByte(benchmark::State& state) {
    namespace asio = boost::asio;
    velmor_test::Kestrune server;
    server.on("GET", "/v1/me", Reply::json(200, R"({"id":"p1","name":"Ada"})"));
    const std::string request = "GET /v1/me HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer tok-bench\r\n"
                                "Connection: close\r\n\r\n";
    asio::io_context io;
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server.port());
    double total_us = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // A new socket for each iteration keeps the TCP connect inside the measured time.
        asio::ip::tcp::socket socket(io);
        socket.connect(endpoint);
        asio::write(socket, asio::buffer(request));
        char first;
        asio::read(socket, asio::buffer(&first, 1));
        total_us += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        boost::system::error_code ignored;
        // Closing comes after total_us is updated, so the counter leaves it out, though the
        // library's own time per iteration includes it. The error_code overload keeps a failed
        // close from throwing.
        socket.close(ignored);
    }
    state.counters["first byte us"] = total_us / static_cast<double>(state.iterations());
}
BENCHMARK(TimeToFirstByte)->Iterations(gets_per_round)->UseRealTime();

} // namespace

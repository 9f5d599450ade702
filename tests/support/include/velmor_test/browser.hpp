#pragma once
// A test "browser": GETs an address and follows its redirects as a browser would, over plain
// HTTP on loopback. `Browser` does it on a thread of its own, as the desktop's browser would run
// beside the application, and hands the application an opener callback.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmor_test {

struct Visit {
    std::string url;
    unsigned status = 0; // 0: no answer
    std::string location;
    std::string body;
};

// One GET, without following its redirect.
Visit fetch(const std::string& address);
// Every hop, in order; stops at an answer that is no redirect, at an address that is not http
// (such as "velmor://"), after 10 redirects, or at a connection that gives no answer.
std::vector<Visit> browse(const std::string& address);

class Browser {
public:
    Browser();
    ~Browser(); // waits for the trips under way
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // What the application would pass as its opener: each call starts one trip.
    std::function<void(const std::string&)> opener();
    // The trip with that 0-based index, waiting for it to end; fails the test when it never does.
    std::vector<Visit> trip(std::size_t index, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    std::size_t opened() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace velmor_test

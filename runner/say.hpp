#pragma once
// What the runner does, as lines on standard error: the hosting worker shows the latest ones.
#include <unistd.h>

#include <string>
#include <string_view>

namespace runner {

inline void say(std::string_view text) {
    std::string line(text);
    line += '\n';
    const char* at = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        auto put = ::write(2, at, left);
        if (put <= 0) return; // nobody reads any more: the line is dropped
        at += put;
        left -= static_cast<std::size_t>(put);
    }
}

} // namespace runner

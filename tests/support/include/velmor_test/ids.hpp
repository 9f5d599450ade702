#pragma once
// Ids as the stand-in Kestrune hands them out: well-formed, and numbered so that a test reads
// which is which.
#include <cstdio>
#include <string>

namespace velmor_test {

inline std::string id_text(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

} // namespace velmor_test

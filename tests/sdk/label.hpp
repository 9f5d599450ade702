#pragma once
// Short printable names for table rows, so test names stay readable in CTest.
#include <string>

namespace sdk_test {

inline std::string label(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (out.size() >= 48) {
            out += "...";
            break;
        }
        out += (c >= 0x21 && c < 0x7F && c != '#' && c != ';' && c != '\\') ? static_cast<char>(c) : '_';
    }
    return out.empty() ? "(empty)" : out;
}

} // namespace sdk_test

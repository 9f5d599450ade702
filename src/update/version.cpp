/*
 * Orders versions as lists of numbers, not as text, so 0.10.0 is newer than 0.9.1. Suffixes are
 * cut before comparing: 0.4.0-beta.2 and 0.4.0 are equal, and neither is newer.
 */
#include "update/version.hpp"

#include <velmor/build_info.hpp>

#include <algorithm>
#include <charconv>

namespace velmor_client::update {

const std::string_view RUNNING_VERSION = velmor_build::version;

namespace {
std::uint64_t piece_number(std::string_view piece) {
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    // from_chars stops at the first non-digit, so the end is checked too; otherwise "4x" would
    // count as 4.
    if (piece.empty() || error != std::errc{} || end != piece.data() + piece.size()) return 0;
    return n;
}
} // namespace

std::vector<std::uint64_t> parse_version(std::string_view text) {
    while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
    // npos is the largest value, so min finds the earlier mark, or keeps the whole text when there
    // is neither.
    text = text.substr(0, std::min(text.find('-'), text.find('+')));
    std::vector<std::uint64_t> numbers;
    for (;;) {
        const std::size_t dot = text.find('.');
        numbers.push_back(piece_number(text.substr(0, dot)));
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return numbers;
}

bool newer(std::string_view candidate, std::string_view running) {
    // Lexicographic order on the lists is exactly this rule, the longer list winning a tie.
    return parse_version(candidate) > parse_version(running);
}

} // namespace velmor_client::update

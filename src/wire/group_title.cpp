/*
 * Joins the typed pieces with hyphens, lower-cases the result and runs four checks on it, where
 * the first that fails picks the sentence returned. Typing "  My Team 2 " gives "my-team-2".
 */
#include "wire/group_title.hpp"

#include <engine/unicode.hpp>

namespace velmor_client::wire {

namespace {

constexpr std::size_t longest = 80;

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool ascii_lower(char c) { return c >= 'a' && c <= 'z'; }

} // namespace

engine::expected<std::string, std::string> group_title(std::string_view typed) {
    std::string joined;
    for (std::string_view piece : engine::unicode::split_white_space(typed)) {
        if (!joined.empty()) joined += '-';
        joined += piece;
    }
    const std::string name = engine::unicode::lower(joined);

    if (name.empty()) return engine::unexpected(std::string("Give the group a name"));
    // Counts scalars, not bytes, and runs before the alphabet check, so 81 accented letters are
    // told about length first.
    if (engine::unicode::count_scalars(name) > longest) {
        return engine::unexpected(std::string("A group's name is at most 80 characters"));
    }
    for (char c : name) {
        if (!ascii_digit(c) && !ascii_lower(c) && c != '-' && c != '_') {
            return engine::unexpected(std::string("A group's name is lowercase letters, digits, - and _ only"));
        }
    }
    // front() relies on the empty check above. "-team" passes the loop and is refused here.
    if (!ascii_digit(name.front()) && !ascii_lower(name.front())) {
        return engine::unexpected(std::string("A group's name starts with a letter or a digit"));
    }
    return name;
}

} // namespace velmor_client::wire

/*
 * Finds icon characters by binary search in a table built at compile time, which works only while
 * the table stays sorted by name.
 */
#include "assets/assets.hpp"

#include <engine/utf8.hpp>

#include <algorithm>
#include <iterator>

namespace velmor_client::assets {

namespace {

struct NamedIcon {
    std::string_view name;
    char32_t character;
};

// Sorted by name, generated from the icon font's codepoints list.
constexpr NamedIcon table[] = {
#include "icon_table.inc"
};

} // namespace

std::optional<char32_t> icon(std::string_view name) {
    const auto* it = std::lower_bound(std::begin(table), std::end(table), name,
                                      [](const NamedIcon& e, std::string_view n) { return e.name < n; });
    // For an unknown name the search stops at the next greater entry or at the end, so both cases
    // are ruled out before the character is read.
    if (it == std::end(table) || it->name != name) return std::nullopt;
    return it->character;
}

std::string icon_text(std::string_view name) {
    std::string out;
    if (auto c = icon(name)) engine::append_utf8(out, *c);
    return out;
}

std::size_t icon_count() { return std::size(table); }

} // namespace velmor_client::assets

#pragma once
// The text layouts one text node asked for lately. A layout pass measures a text several times,
// and a full layout asks again for what the last one asked: a hit here costs a comparison, where the
// text system's cache costs a copy of the text, a hash and a lookup far away in memory.
#include <engine/text/layout.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine::ui::detail {

struct TextMemo {
    std::string text; // what every kept layout was made from
    std::array<text::LayoutRequest, 4> requests{};
    std::array<std::shared_ptr<const text::TextLayout>, 4> layouts{};
    std::uint8_t count = 0, next = 0;
};

// The layout of `str` under `req`, from the memo when it was asked for lately, else from the text
// system's cache (and kept in the memo). The memo knows nothing of faces: drop it when they change.
const std::shared_ptr<const text::TextLayout>& memo_layout(TextMemo& memo, text::TextSystem& text, std::string_view str,
                                                           text::LayoutRequest req);

} // namespace engine::ui::detail

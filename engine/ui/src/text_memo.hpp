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
    std::string text; // what every kept layout was made from, or began as (see `made_for`)
    std::array<text::LayoutRequest, 4> requests{};
    std::array<std::shared_ptr<const text::TextLayout>, 4> layouts{};
    // The length of `text` each layout was made for: a text that grew at its end keeps its
    // layouts, each laid out again from near its old end when next asked for.
    std::array<std::size_t, 4> made_for{};
    // A layout kept as its size alone (a measure of a long text at a narrow width): how to grow
    // it with its text. Its lines but the last two are counted and their widest width kept; what
    // follows `restart` is laid out again when the text grows.
    struct Sized {
        bool only = false, grows = false;
        std::size_t lines = 0;
        float width = 0;
        std::size_t restart = 0;
    };
    std::array<Sized, 4> sized{};
    std::uint8_t count = 0, next = 0;
};

// The layout of `str` under `req`, from the memo when it was asked for lately, else from the text
// system's cache (and kept in the memo). The memo knows nothing of faces: drop it when they change.
// `whole`: the layout is drawn, so it must hold its lines; a measure alone may get a layout with
// only its size, which is all a long text keeps of a measure that would cost many lines (a narrow
// width). `lines`: a long text may keep its lines without their glyphs (see long_text.hpp); text
// being edited keeps them, for its caret and selection.
const std::shared_ptr<const text::TextLayout>& memo_layout(TextMemo& memo, text::TextSystem& text, std::string_view str,
                                                           text::LayoutRequest req, bool whole = true,
                                                           bool lines = false);

} // namespace engine::ui::detail

#include "text_memo.hpp"

namespace engine::ui::detail {

const std::shared_ptr<const text::TextLayout>& memo_layout(TextMemo& memo, text::TextSystem& text, std::string_view str,
                                                           text::LayoutRequest req) {
    if (!text::reads_width(req)) req.max_width.reset(); // one entry serves every width
    if (memo.text != str) {
        memo.text.assign(str);
        memo.count = memo.next = 0;
        memo.layouts = {};
    }
    for (std::uint8_t i = 0; i < memo.count; ++i)
        if (memo.requests[i] == req) return memo.layouts[i];
    const std::uint8_t at = memo.next;
    memo.requests[at] = req;
    memo.layouts[at] = text.layout_cached(str, req);
    memo.next = static_cast<std::uint8_t>((at + 1) % memo.requests.size());
    if (memo.count < memo.requests.size()) ++memo.count;
    return memo.layouts[at];
}

} // namespace engine::ui::detail

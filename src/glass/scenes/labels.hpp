#pragma once
// Text scenes that fields, choices and notices share. Their colours come from the palette DARK
// selects when the builder runs: they are not dress parts' children, so a later change of look
// does not repaint them.
#include "glass/scenes/text.hpp"

#include <engine/ui/color.hpp>

#include <optional>
#include <string>

namespace velmor_client::glass {

// The line under a field: the error in `danger` when there is one, else the caption in the soft
// ink (0.7 × ink + 0.3 × ink_muted); weight 400, 10.24 px, line height 14, one line. Nothing to
// show: the node is not displayed.
engine::Scene caption_label(const std::optional<std::string>& caption, const std::string& error);

// A column of a title (weight 650, 12.16 px, line height 16, colour a) and a subtitle (weight 400,
// 10.72 px, line height 15, 0.7 × a + 0.3 × b; not displayed when empty), 1.28 px apart.
engine::Scene value_label(std::string title, std::string subtitle, engine::ui::Color a, engine::ui::Color b);

// The texts of a notice: a column that grows into its row (flex grow 1, the given basis and
// minimum width) with the title (weight 700, ink) and the body (weight 400, soft ink; not
// displayed when empty), `gap` px apart.
struct NoticeText {
    std::string title;
    std::string body;
    float title_size = 14.08f;
    float body_size = 12.48f;
    float gap = 2.4f;
    engine::ui::Val basis = engine::ui::Val::auto_();
    engine::ui::Val min_width = engine::ui::Val::px(0);
};
engine::Scene notice_text(NoticeText notice);

} // namespace velmor_client::glass

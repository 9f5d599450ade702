/*
 * Builds small text scenes, a button and number text from plain values. The scene functions all go
 * through `text`, which makes one unbroken line that ignores the pointer, so a press on a label
 * goes to what lies behind it. Palette colours are read while a scene is built and stored in it.
 */
#pragma once
// PENDING: stand-ins for the kit's shared text scenes until they land; replaced, not kept.
#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>
#include <engine/utf8.hpp>

#include "assets/assets.hpp"
#include "theme/palette.hpp"

#include <cmath>
#include <cstdio>
#include <string>

namespace velmor_client::glass::pending {

inline engine::Scene text(std::string s, float weight, float size, float line_height, theme::Color colour) {
    engine::ui::TextBlock t;
    t.text = std::move(s);
    t.font.weight = weight;
    t.font.size = size;
    t.font.line_height = engine::text::LineHeight::px(line_height);
    t.color = colour;
    t.line_break = engine::text::LineBreak::None;
    return engine::Scene().insert(engine::ui::UiNode{}).insert(std::move(t)).insert(engine::ui::Pickable::ignore());
}
inline engine::Scene glyph(std::string_view name, float size) {
    // The line height equals the font size, so the glyph's line adds no height beyond that size.
    return text(assets::icon_text(name), 400, size, size, {0, 0, 0, 0});
}
inline engine::Scene notice_column(std::string title, std::string body, float title_size, float body_size, float gap) {
    const theme::Palette& p = theme::palette();
    theme::Color muted{0.7f * p.ink.r + 0.3f * p.ink_muted.r, 0.7f * p.ink.g + 0.3f * p.ink_muted.g,
                       0.7f * p.ink.b + 0.3f * p.ink_muted.b, 0.7f * p.ink.a + 0.3f * p.ink_muted.a};
    // Taken before `body` is moved into its text node. An empty body is then not laid out at all,
    // so the column shows no gap under the title.
    const bool hide = body.empty();
    return engine::Scene()
        .insert(engine::ui::UiNode{})
        .patch<engine::ui::Style>([gap](engine::ui::Style& s) {
            s.flex_direction = engine::ui::FlexDirection::Column;
            s.row_gap = engine::ui::Val::px(gap);
        })
        .child(text(std::move(title), 700, title_size, title_size * 1.364f, p.ink))
        .child(text(std::move(body), 400, body_size, body_size * 1.364f, muted).patch<engine::ui::Style>([hide](engine::ui::Style& s) {
            if (hide) s.display = engine::ui::Display::None;
        }));
}

inline engine::Scene labelled_button(std::string label) {
    return engine::Scene()
        .insert(engine::ui::UiNode{})
        .insert(engine::ui::Button{})
        .insert(engine::ui::HoverFlag{})
        .insert(engine::ui::TabIndex{0})
        .child(text(std::move(label), 600, 12.48f, 17, theme::palette().ink));
}

inline std::string number_text(float x) {
    // Rounds to four decimals. Adding zero turns a negative zero into a plain one, so -0.00001
    // gives "0" and not "-0".
    float r = std::round(x * 10000.0f) / 10000.0f + 0.0f;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", r);
    // A finite number has a point here, and the point ends the trimming of zeros: 100 goes from
    // "100.0000" to "100." to "100", keeping its own zeros, and 12.5 stops at "12.5".
    std::string t = buf;
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

} // namespace velmor_client::glass::pending

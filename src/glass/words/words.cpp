/*
 * Makes icon text blocks and short display numbers.
 */
#include "glass/words/words.hpp"

#include "assets/assets.hpp"
#include "theme/faces.hpp"

#include <cmath>
#include <cstdio>

namespace velmor_client::glass::words {

void register_icon_font(engine::World& world) { theme::register_faces(world); }

engine::ui::TextBlock glyph(std::string_view icon, engine::ui::Color colour, float size) {
    engine::ui::TextBlock t;
    t.text = assets::icon_text(icon);
    // Without loaded faces the block keeps its default font.
    if (const assets::Faces* faces = theme::faces()) t.font.font = faces->icons;
    t.font.size = size;
    t.font.weight = 400;
    t.line_break = engine::text::LineBreak::None;
    t.color = colour;
    return t;
}

std::string number_text(float x) {
    float r = std::round(x * 10000.0f) / 10000.0f;
    r = r + 0.0f; // -0 becomes 0
    char buffer[64];
    // 64 bytes hold any float: 39 digits, a sign, a point, four decimals and the end mark come to
    // 46.
    std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(r));
    std::string s = buffer;
    if (s.find('.') == std::string::npos) return s; // inf, nan
    while (s.back() == '0') s.pop_back();
    // 100.0000 loses its zeros up to the point, then the point: 100.
    if (s.back() == '.') s.pop_back();
    return s;
}

} // namespace velmor_client::glass::words

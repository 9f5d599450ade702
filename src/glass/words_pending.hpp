/*
 * Gives header-only versions of the kit's number text, tree search, text font and icon glyph. They
 * hold no state and do not depend on each other.
 */
#pragma once
// Stand-ins until the kit's words land; removed then.
#include <engine/ecs/world.hpp>
#include <engine/text/layout.hpp>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace velmor_client::glass::words {
inline std::string number_text(float x) {
    // Adding 0.0f turns -0 into 0: -0.00004 rounds to -0 and would otherwise print as -0.
    float r = std::round(x * 10000.0f) / 10000.0f + 0.0f;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(r));
    // inf and nan end in letters, so the trimming below leaves them as they are.
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
} // namespace velmor_client::glass::words

namespace velmor_client::glass {
inline std::optional<engine::Entity> find_in_ancestor_tree(const engine::World& w, engine::Entity from,
                                                           const std::function<bool(engine::Entity)>& a,
                                                           const std::function<bool(engine::Entity)>& b) {
    engine::Entity top{};
    // A null or dead entity on the way up ends the climb with top still null.
    for (engine::Entity at = from; at && w.alive(at); at = w.parent(at))
        if (a(at)) {
            top = at;
            break;
        }
    if (!top) return std::nullopt;
    for (engine::Entity d : w.descendants(top))
        if (b(d)) return d;
    return std::nullopt;
}
} // namespace velmor_client::glass

namespace velmor_client::theme {
// Weight comes first in the arguments but last in the font: text_font(600, 16) gives size 16,
// weight 600.
inline engine::text::TextFont text_font(float weight, float size) { return {{}, size, weight}; }
} // namespace velmor_client::theme

#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>
namespace velmor_client::glass::words {
// A plain character stands for the icon: any name but minus and plus gives "v".
inline engine::Scene glyph_pending(std::string_view name, engine::ui::Color colour, float size) {
    return engine::Scene()
        .insert(engine::ui::UiNode{})
        .insert(engine::ui::TextBlock{.text = name == "minus" ? "-" : name == "plus" ? "+" : "v",
                                      .font = {{}, size, 400},
                                      .line_break = engine::text::LineBreak::None,
                                      .color = colour});
}
} // namespace velmor_client::glass::words

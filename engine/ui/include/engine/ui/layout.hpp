#pragma once
// The layout pass: sizes and places every node of every root on its camera, then works out what
// follows from the layout: text layouts, scroll clamping, transforms, clips, inherited visibility,
// the stacking order and the hover and focus bookkeeping that depends on it.
#include <engine/ui/tree.hpp>

namespace engine::ui {

void update_layout(UiTree& tree);

// Resolves a length for one axis: percentages of `parent`, viewport units of `viewport`, pixels
// times `scale`. Auto, or a percentage of an unknown size, gives none.
// A length that is not a finite number counts as auto.
inline std::optional<float> resolve(Val v, std::optional<float> parent, glm::vec2 viewport, float scale) {
    if (v.unit == Val::Unit::Auto) return std::nullopt; // first: most lengths asked for are auto
    if (!(v.value - v.value == 0)) return std::nullopt; // NaN or infinite
    switch (v.unit) {
    case Val::Unit::Auto: return std::nullopt;
    case Val::Unit::Px: return v.value * scale;
    case Val::Unit::Percent: return parent ? std::optional<float>(*parent * v.value / 100.0f) : std::nullopt;
    case Val::Unit::Vw: return viewport.x * v.value / 100.0f;
    case Val::Unit::Vh: return viewport.y * v.value / 100.0f;
    }
    return std::nullopt;
}

} // namespace engine::ui

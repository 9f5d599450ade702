#pragma once
// Easing a Surface toward a look, and the layer equality that decides whether it changed.
#include "glass/dress/look.hpp"

#include <span>

namespace velmor_client::glass::dress {

// Within these of its target an eased field snaps to it, so a settled part equals its look
// exactly and stops writing: colours, opacity and other scalars, then lengths in px.
inline constexpr float SNAP = 1e-4f;
inline constexpr float SNAP_PX = 1e-3f;

// One colour moved the share k of the way, interpolated premultiplied so that a colour fading in
// from nothing takes the target's hue at once. A current colour out of range is clamped, one that
// is not finite is replaced by the target.
Color ease_colour(Color current, Color target, float k);

// One layer toward the target layer of the same kind (Frost and Glass count as one); a layer of
// another kind is replaced whole.
paint::Layer ease_layer(const paint::Layer& current, const paint::Layer& target, float k);

// The Surface (layers and opacity) after one step toward the look, built inline: lists of another
// length are replaced whole at once, equal lengths are eased layer by layer.
struct Eased {
    LookLayers layers;
    float opacity = 1;
};
Eased eased(const paint::Surface& current, const Look& look, float k);

// The same, in place.
void ease_layers(paint::Surface& surface, const Look& look, float k);

// Same length, and every pair of the same kind with the same fields of that kind (floats exactly,
// so a value that is not a number never equals). Frost ignores the optics, an unsized Glint its
// radii.
bool layers_equal(std::span<const paint::Layer> a, std::span<const paint::Layer> b);

// Whether the Surface already shows the look exactly; easing it then changes nothing.
bool on_look(const paint::Surface& surface, const Look& look);

// Whether storing `next` would change the Surface: its opacity or any layer differs.
bool surface_differs(const paint::Surface& surface, const Eased& next);

} // namespace velmor_client::glass::dress

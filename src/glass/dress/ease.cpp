/*
 * Computes one easing step from a Surface's present layers and opacity to those of a look, and
 * compares layers exactly. The dress system asks on_look first, takes a step with eased, and
 * stores it only if surface_differs says so. Layers are paired by position, so a smooth change
 * needs lists of equal length with matching kinds at each place. Snapping near the target is what
 * lets the exact comparisons succeed and the writes stop.
 */
#include "glass/dress/ease.hpp"

#include <engine/unhandled.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <variant>

namespace velmor_client::glass::dress {
namespace {

template <class T>
inline constexpr bool is_backdrop_v = std::is_same_v<T, paint::Frost> || std::is_same_v<T, paint::Glass>;

// Covers the share k of the remaining distance: from 0 to 1 with k = 0.25 the steps give 0.25,
// then 0.4375. The distance only shrinks by a factor each time, so a result closer than snap
// becomes the target. A current value that is infinite or not a number would carry over into later
// steps, so it is replaced at once.
float ease_value(float current, float target, float k, float snap) {
    if (!std::isfinite(current)) return target;
    const float v = current + k * (target - current);
    return std::abs(v - target) < snap ? target : v;
}
float ease_scalar(float current, float target, float k) { return ease_value(current, target, k, SNAP); }
float ease_px(float current, float target, float k) { return ease_value(current, target, k, SNAP_PX); }

bool finite(Color c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

// The backdrop fields of a Frost or Glass layer, whichever it is.
struct BackdropFields {
    float blur, saturation, brightness;
    Color tint;
};
template <class B> BackdropFields fields_of(const B& b) { return {b.blur, b.saturation, b.brightness, b.tint}; }
// On false, out is left untouched, so its fields count only after true. Reading both kinds into
// one struct lets a Frost ease on from a Glass and the other way round.
bool backdrop_of(const paint::Layer& layer, BackdropFields& out) {
    if (const auto* f = std::get_if<paint::Frost>(&layer)) {
        out = fields_of(*f);
        return true;
    }
    if (const auto* g = std::get_if<paint::Glass>(&layer)) {
        out = fields_of(*g);
        return true;
    }
    return false;
}

} // namespace

Color ease_colour(Color current, Color target, float k) {
    if (!finite(current)) return target;
    const Color c{std::clamp(current.r, 0.0f, 1.0f), std::clamp(current.g, 0.0f, 1.0f),
                  std::clamp(current.b, 0.0f, 1.0f), std::clamp(current.a, 0.0f, 1.0f)};
    // Alpha goes first, because the colour channels are weighted by alpha and divided by this new
    // value.
    const float a = ease_scalar(c.a, target.a, k);
    // Once it has faded out to an invisible target its hue is the target's, so that it equals it.
    if (a == 0.0f && target.a == 0.0f) return target;
    // The floor keeps the division finite when the new alpha is 0, as with k = 0 from an invisible
    // colour.
    const float inv = 1.0f / std::max(a, 0.000001f);
    auto channel = [&](float c0, float c1) {
        // From alpha 0 toward an opaque channel of 1 with k = 0.25, a is 0.25 and v is 0.25 / 0.25
        // = 1, the target's hue in the first step. Toward alpha 0 both weighted colour and alpha
        // shrink by 1 - k, so v stays at c0 until the fade ends.
        const float v = (c0 * c.a + k * (c1 * target.a - c0 * c.a)) * inv;
        return std::abs(v - c1) < SNAP ? c1 : v;
    };
    return {channel(c.r, target.r), channel(c.g, target.g), channel(c.b, target.b), a};
}

namespace {

// `out` holds a copy of the target; the fields that ease are moved from the current layer's.
void ease_into(const paint::Layer& current, paint::Layer& out, float k) {
    // Here t is both target and result: a field is read as the target and then overwritten, so it
    // can be eased only once per call. Fields not named below, such as a Ring's width or a
    // Gradient's angle, keep the copied target value and change at once.
    std::visit(
        [&](auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (is_backdrop_v<T>) {
                BackdropFields c{};
                if (!backdrop_of(current, c)) return; // another kind: the target whole
                t.blur = ease_px(c.blur, t.blur, k);
                t.saturation = ease_scalar(c.saturation, t.saturation, k);
                t.brightness = ease_scalar(c.brightness, t.brightness, k);
                t.tint = ease_colour(c.tint, t.tint, k);
            } else {
                const T* c = std::get_if<T>(&current);
                if (!c) return;
                if constexpr (std::is_same_v<T, paint::Fill>) {
                    t.color = ease_colour(c->color, t.color, k);
                } else if constexpr (std::is_same_v<T, paint::Shadow> || std::is_same_v<T, paint::Inset>) {
                    // An Inset's distance stays the target's.
                    t.color = ease_colour(c->color, t.color, k);
                    t.x = ease_px(c->x, t.x, k);
                    t.y = ease_px(c->y, t.y, k);
                    t.blur = ease_px(c->blur, t.blur, k);
                    t.spread = ease_px(c->spread, t.spread, k);
                } else if constexpr (std::is_same_v<T, paint::Ring>) {
                    t.color = ease_colour(c->color, t.color, k);
                    t.spec = ease_scalar(c->spec, t.spec, k);
                    t.counter = ease_scalar(c->counter, t.counter, k);
                } else if constexpr (std::is_same_v<T, paint::Gradient>) {
                    t.from = ease_colour(c->from, t.from, k);
                    t.to = ease_colour(c->to, t.to, k);
                } else if constexpr (std::is_same_v<T, paint::Glint>) {
                    t.centre_x = ease_scalar(c->centre_x, t.centre_x, k);
                    t.centre_y = ease_scalar(c->centre_y, t.centre_y, k);
                    t.color = ease_colour(c->color, t.color, k);
                } else if constexpr (std::is_same_v<T, paint::Arc> || std::is_same_v<T, paint::Dashes>) {
                    // taken whole
                } else {
                    // A layer kind added to the variant without a branch here stops the build
                    // instead of silently jumping to its target.
                    static_assert(engine::unhandled<T>, "every layer kind has an easing rule");
                }
            }
        },
        out);
}

} // namespace

paint::Layer ease_layer(const paint::Layer& current, const paint::Layer& target, float k) {
    paint::Layer out = target;
    ease_into(current, out, k);
    return out;
}

Eased eased(const paint::Surface& current, const Look& look, float k) {
    Eased out;
    // With unequal lengths some layers have no partner, so the opacity jumps together with the
    // layers. A look that should ease between states has to keep its layer count, with invisible
    // layers where needed.
    if (current.layers.size() != look.layers.size()) {
        out.layers = look.layers;
        out.opacity = look.opacity;
        return out;
    }
    out.opacity = ease_scalar(current.opacity, look.opacity, k);
    out.layers = look.layers;
    for (std::size_t i = 0; i < look.layers.size(); ++i) ease_into(current.layers[i], out.layers[i], k);
    return out;
}

void ease_layers(paint::Surface& surface, const Look& look, float k) {
    const Eased next = eased(surface, look, k);
    // Stored even when nothing changed; dress_part calls eased and surface_differs itself to avoid
    // such a write.
    surface.layers.assign(next.layers.begin(), next.layers.end());
    surface.opacity = next.opacity;
}

namespace {

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool layer_equal(const paint::Layer& a, const paint::Layer& b) {
    // Must come before the std::get below, which throws on another kind. It also tells Frost from
    // Glass, though easing treats them as one, so a swap between them is still written.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (is_backdrop_v<T>) {
                const bool base = x.blur == y.blur && x.saturation == y.saturation && x.brightness == y.brightness &&
                                  same(x.tint, y.tint);
                if constexpr (std::is_same_v<T, paint::Glass>)
                    return base && x.amount == y.amount && x.index == y.index && x.dispersion == y.dispersion &&
                           x.shine == y.shine && x.desaturation == y.desaturation;
                else return base;
            } else if constexpr (std::is_same_v<T, paint::Fill>) {
                return same(x.color, y.color);
            } else if constexpr (std::is_same_v<T, paint::Shadow>) {
                return same(x.color, y.color) && x.x == y.x && x.y == y.y && x.blur == y.blur && x.spread == y.spread;
            } else if constexpr (std::is_same_v<T, paint::Inset>) {
                return same(x.color, y.color) && x.x == y.x && x.y == y.y && x.blur == y.blur && x.spread == y.spread &&
                       x.distance == y.distance;
            } else if constexpr (std::is_same_v<T, paint::Ring>) {
                return same(x.color, y.color) && x.centre == y.centre && x.spread == y.spread && x.width == y.width &&
                       x.spec == y.spec && x.counter == y.counter;
            } else if constexpr (std::is_same_v<T, paint::Gradient>) {
                return same(x.from, y.from) && same(x.to, y.to) && x.angle == y.angle && x.extent == y.extent;
            } else if constexpr (std::is_same_v<T, paint::Glint>) {
                const bool radii = x.sized == 0 || (x.radius_x == y.radius_x && x.radius_y == y.radius_y);
                return x.sized == y.sized && radii && x.centre_x == y.centre_x && x.centre_y == y.centre_y &&
                       x.falloff == y.falloff && same(x.color, y.color);
            } else if constexpr (std::is_same_v<T, paint::Arc>) {
                return same(x.color, y.color) && x.centre == y.centre && x.span == y.span && x.width == y.width;
            } else if constexpr (std::is_same_v<T, paint::Dashes>) {
                return same(x.color, y.color) && x.width == y.width && x.dash == y.dash && x.gap == y.gap;
            } else {
                static_assert(engine::unhandled<T>, "every layer kind has an equality rule");
            }
        },
        a);
}

} // namespace

bool layers_equal(std::span<const paint::Layer> a, std::span<const paint::Layer> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!layer_equal(a[i], b[i])) return false;
    return true;
}

namespace {

// The same bits in every field of the same kind: equal, unless a field is not a number (which
// never equals). Looks hold no such values, so against a look this settles most resting layers
// without comparing field by field.
bool same_bits(const paint::Layer& a, const paint::Layer& b) {
    // With different kinds the get_if below would give memcmp a null pointer.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // memcmp would also compare padding bytes, whose contents are arbitrary. A kind made
            // purely of four-byte fields has none, so a new kind has to keep to such fields.
            static_assert(std::has_unique_object_representations_v<std::uint32_t> && sizeof(T) % 4 == 0,
                          "layer kinds are runs of four-byte fields");
            return std::memcmp(&x, std::get_if<T>(&b), sizeof(T)) == 0;
        },
        a);
}

} // namespace

// The bit test is only a shortcut to yes. When it fails, layer_equal still decides, because 0 and
// -0 have different bits but compare equal. An opacity that is not a number fails the first test,
// so the part gets eased, which puts the look's opacity in its place.
bool on_look(const paint::Surface& surface, const Look& look) {
    if (!(surface.opacity == look.opacity) || surface.layers.size() != look.layers.size()) return false;
    for (std::size_t i = 0; i < look.layers.size(); ++i)
        if (!same_bits(surface.layers[i], look.layers[i]) && !layer_equal(surface.layers[i], look.layers[i]))
            return false;
    return true;
}

bool surface_differs(const paint::Surface& surface, const Eased& next) {
    return !(surface.opacity == next.opacity) || !layers_equal(surface.layers, next.layers);
}

} // namespace velmor_client::glass::dress

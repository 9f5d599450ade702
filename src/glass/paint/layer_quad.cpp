/*
 * Packs one layer and its node's geometry into the fixed slots of a Quad. p.x holds the kind,
 * which decides what the rest of p, q.x and q.y mean, so a slot changed here must change in
 * program_for and the shader too. Logical lengths are multiplied by s and angles become radians,
 * while the geometry is already in physical pixels.
 */
#include "glass/paint/layer_quad.hpp"

#include <engine/unhandled.hpp>

#include <cmath>
#include <type_traits>

namespace velmor_client::glass::paint {

namespace {

constexpr float radians_per_degree = 0.017453292f;

glm::vec4 vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

} // namespace

float refraction(float amount, float index) {
    if (!(index > 0) || amount == 0) return 0;
    // An amount of 30 at index 1.5 gives 30 × 0.5 / 1.5 = 10.
    return amount * (index - 1) / index;
}

Quad layer_quad(const Layer& layer, const Geometry& g, const Under& under, float s, float opacity) {
    Quad quad;
    quad.rect = {g.centre, g.half};
    quad.radii = g.radii;
    quad.clip = g.clip;
    quad.q.w = opacity;
    std::visit(
        [&](const auto& l) {
            using L = std::decay_t<decltype(l)>;
            if constexpr (std::is_same_v<L, Frost> || std::is_same_v<L, Glass>) {
                quad.color = vec(l.tint);
                quad.p = {float(kind(layer)), l.blur * s, l.saturation, l.brightness};
                if (under.present) {
                    // Only the blur is a length, so only it is scaled: 12 at scale 2 becomes 24.
                    // The final 1 is the flag program_for tests.
                    quad.under = {under.record.x * s, under.record.y, under.record.z, 1};
                    quad.under_tint = under.tint;
                }
                if constexpr (std::is_same_v<L, Glass>)
                    quad.optics = {refraction(l.amount, l.index), l.dispersion, l.shine, l.desaturation};
            } else if constexpr (std::is_same_v<L, Fill>) {
                quad.color = vec(l.color);
                quad.p = {float(Kind::Fill), 0, 0, 0};
            } else if constexpr (std::is_same_v<L, Shadow>) {
                quad.color = vec(l.color);
                quad.p = {float(Kind::Shadow), l.x * s, l.y * s, l.blur * s};
                quad.q.x = l.spread * s;
            } else if constexpr (std::is_same_v<L, Inset>) {
                quad.color = vec(l.color);
                quad.p = {float(Kind::Inset), l.x * s, l.y * s, l.blur * s};
                quad.q.x = l.spread * s;
                quad.q.y = l.distance * s;
            } else if constexpr (std::is_same_v<L, Ring>) {
                quad.color = vec(l.color);
                // The arc is stored as its start and full length: centre 90 and spread 60 start at
                // 60 degrees.
                quad.p = {float(Kind::Ring), (l.centre - l.spread / 2) * radians_per_degree,
                          l.spread * radians_per_degree, l.width * s};
                quad.q.x = l.spec;
                quad.q.y = l.counter;
            } else if constexpr (std::is_same_v<L, Gradient>) {
                const float a = l.angle * radians_per_degree;
                quad.color = vec(l.from);
                quad.under_tint = vec(l.to);
                // The direction has y down: angle 0 gives (0, -1), upwards, and 90 gives (1, 0),
                // to the right.
                quad.p = {float(Kind::Gradient), std::sin(a), -std::cos(a), l.extent};
            } else if constexpr (std::is_same_v<L, Glint>) {
                // The centre is a fraction of the node's size, turned into an offset from its
                // middle: 0.25 with a half width of 100 gives -50.
                const glm::vec2 offset{(2 * l.centre_x - 1) * g.half.x, (2 * l.centre_y - 1) * g.half.y};
                glm::vec2 radius;
                if (l.sized & 1u) {
                    // radius_x is a fraction of the full width, but radius_y is a logical length,
                    // so only the latter takes the scale.
                    radius = {2 * l.radius_x * g.half.x, l.radius_y * s};
                } else {
                    // Without a size of its own the glint reaches the farthest corner: offset
                    // (-50, 0) in a half size of (100, 80) gives hypot(150, 80) = 170.
                    const float far = std::hypot(std::abs(offset.x) + g.half.x, std::abs(offset.y) + g.half.y);
                    radius = {far, far};
                }
                quad.color = vec(l.color);
                quad.p = {float(Kind::Glint), offset.x, offset.y, radius.x};
                quad.q.x = radius.y;
                quad.q.y = l.falloff;
            } else if constexpr (std::is_same_v<L, Arc>) {
                quad.color = vec(l.color);
                // Unlike Ring, an arc keeps its centre and half its span: a span of 90 is stored
                // as 45 degrees in radians.
                quad.p = {float(Kind::Arc), l.centre * radians_per_degree, l.span * 0.5f * radians_per_degree,
                          l.width * s};
            } else if constexpr (std::is_same_v<L, Dashes>) {
                quad.color = vec(l.color);
                quad.p = {float(Kind::Dashes), l.dash * s, l.gap * s, l.width * s};
            } else {
                static_assert(engine::unhandled<L>, "a layer kind without its record");
            }
        },
        layer);
    return quad;
}

} // namespace velmor_client::glass::paint

/*
 * Turns a camera's projection settings and a viewport size in pixels into a clip-space matrix. The
 * orthographic branch first asks orthographic_extent() how much world fits, then applies the scale
 * and the origin; the perspective branch needs only the aspect ratio.
 */
#include <engine/render/projection.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

namespace {
// Inherits every lambda's call operator, so std::visit picks one by the alternative's type; an
// alternative that no lambda accepts fails to compile.
template <class... F> struct overload : F... { using F::operator()...; };
template <class... F> overload(F...) -> overload<F...>;
} // namespace

glm::vec2 orthographic_extent(const Orthographic& ortho, glm::vec2 size) {
    // At least one pixel each way, as the modes below divide by both sides.
    const float w = std::max(size.x, 1.0f), h = std::max(size.y, 1.0f);
    return std::visit(
        overload{
            [&](const scaling::WindowSize& m) { return glm::vec2(w, h) / std::max(m.pixels_per_unit, 1e-6f); },
            [&](const scaling::Fixed& m) { return glm::vec2(m.width, m.height); },
            [&](const scaling::AutoMin& m) {
                // Grow the side that would otherwise show less than asked.
                return w * m.min_height < m.min_width * h ? glm::vec2(m.min_width, m.min_width * h / w)
                                                          : glm::vec2(m.min_height * w / h, m.min_height);
            },
            [&](const scaling::AutoMax& m) {
                // Cross-multiplied comparison of aspect ratios, so neither side exceeds its
                // maximum: 1000 × 500 pixels with maxima 10 × 10 gives 10000 > 5000, hence an
                // extent of 10 × 5.
                return w * m.max_height > m.max_width * h ? glm::vec2(m.max_width, m.max_width * h / w)
                                                          : glm::vec2(m.max_height * w / h, m.max_height);
            },
            [&](const scaling::FixedVertical& m) { return glm::vec2(m.viewport_height * w / h, m.viewport_height); },
            [&](const scaling::FixedHorizontal& m) { return glm::vec2(m.viewport_width, m.viewport_width * h / w); },
        },
        ortho.scaling_mode);
}

glm::mat4 projection_matrix(const Projection& projection, glm::vec2 size) {
    return std::visit(overload{[&](const Perspective& p) {
                                   const float aspect = std::max(size.x, 1.0f) / std::max(size.y, 1.0f);
                                   // The angle is vertical and in radians, so a wider viewport
                                   // shows more at the sides.
                                   return glm::perspective(p.fov_y, aspect, p.near, p.far);
                               },
                               [&](const Orthographic& o) {
                                   const glm::vec2 extent = orthographic_extent(o, size) * o.scale;
                                   // The origin is the fraction of the extent lying below and left
                                   // of zero: extent 20 × 10 with origin (0.5, 0.5) spans -10 to
                                   // 10 and -5 to 5.
                                   const glm::vec2 low = -extent * o.viewport_origin;
                                   const glm::vec2 high = extent + low;
                                   return glm::ortho(low.x, high.x, low.y, high.y, o.near, o.far);
                               }},
                      projection);
}

} // namespace engine

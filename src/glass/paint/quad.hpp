#pragma once
// The instance record the glass shader reads, one per layer per node, and the lists of them that
// a camera's painter holds. Positions and lengths are physical pixels of the camera's target, y
// down. The byte layout is the vertex layout of the layers pass: keep the two in step.
#include "glass/paint/surface.hpp"

#include <glm/vec4.hpp>

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace velmor_client::glass::paint {

struct Quad {
    glm::vec4 rect{0};       // centre x, centre y, half width, half height
    glm::vec4 radii{0};      // top left, top right, bottom right, bottom left
    glm::vec4 clip{0};       // min x, min y, max x, max y; ±1e9 when not clipped
    glm::vec4 color{0};      // the layer's colour (Gradient: from; backdrop: tint), straight alpha
    glm::vec4 p{0};          // x: the layer's Kind; y, z, w: the kind's first three parameters
    glm::vec4 q{0};          // x, y, z: further parameters; w: the node's opacity
    glm::vec4 under{0};      // backdrop: (blur, saturation, brightness, 1) of the glass below, or 0
    glm::vec4 under_tint{0}; // backdrop: the tint of the glass below; Gradient: its to colour
    glm::vec4 optics{0};     // Glass: refraction, dispersion, shine, desaturation
    friend bool operator==(const Quad&, const Quad&) = default;
};

static_assert(sizeof(Quad) == 144);
static_assert(offsetof(Quad, rect) == 0 && offsetof(Quad, radii) == 16 && offsetof(Quad, clip) == 32 &&
              offsetof(Quad, color) == 48 && offsetof(Quad, p) == 64 && offsetof(Quad, q) == 80 &&
              offsetof(Quad, under) == 96 && offsetof(Quad, under_tint) == 112 && offsetof(Quad, optics) == 128);

// The record's layer kind; none for a value that names no kind.
inline std::optional<Kind> kind_of(const Quad& quad) {
    const float k = quad.p.x;
    if (!(k >= 0 && k < float(kind_count)) || k != std::floor(k)) return std::nullopt;
    return static_cast<Kind>(static_cast<std::uint32_t>(k));
}

// On a UI camera that shows glass: the records gathered for it this frame, in painting order.
// A camera without one shows no glass.
struct Painter {
    std::vector<Quad> quads;
};

} // namespace velmor_client::glass::paint

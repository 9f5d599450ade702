#pragma once
// What a glass panel or widget part paints: an ordered list of layers and one opacity. The looks
// write Surfaces; the gathering step turns them into the painter's quads. Colours are sRGB with
// straight alpha, lengths logical px (scaled when gathered), angles degrees clockwise from up.
#include <engine/ui/color.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace velmor_client::glass::paint {

using Color = engine::ui::Color;

// What lies behind the node, blurred, filtered and tinted, filling the node's shape. Frost and
// Glass have the same fields; only Glass reads the five optics (amount .. desaturation).
template <std::uint32_t Tag> struct Backdrop {
    float amount = 0;       // refraction at the rim is amount × (index − 1) / index
    float index = 1;        // refractive index; 1 bends nothing
    float dispersion = 0;   // splits red and blue along the bend
    float shine = 0;        // light along the rim
    float desaturation = 0; // greys the glass slightly
    float blur = 0;         // Gaussian deviation, px; 0 is sharp
    float saturation = 1;   // 1 keeps colours, 0 is grey
    float brightness = 1;   // multiplies the filtered backdrop
    Color tint{};           // laid over with its own alpha
    friend constexpr bool operator==(const Backdrop&, const Backdrop&) = default;
};
using Frost = Backdrop<0>;
using Glass = Backdrop<1>;

// The node's rounded shape in one colour.
struct Fill {
    Color color{};
    friend constexpr bool operator==(const Fill&, const Fill&) = default;
};

// Drop shadow outside the shape (never inside it): offset right/down, blur radius (the Gaussian's
// deviation is half of it), spread grows the shape (negative shrinks it).
struct Shadow {
    Color color{};
    float x = 0, y = 0, blur = 0, spread = 0;
    friend constexpr bool operator==(const Shadow&, const Shadow&) = default;
};

// Inner shadow: inside the shape where an offset, shrunk, blurred copy of it does not cover;
// distance first moves the whole effect inwards from the edge.
struct Inset {
    Color color{};
    float x = 0, y = 0, blur = 0, spread = 0, distance = 0;
    friend constexpr bool operator==(const Inset&, const Inset&) = default;
};

// Rim band of `width` just inside the edge, lit by a glint at `centre` fading to nothing at
// ± spread / 2 (strength spec) and its twin opposite (strength counter).
struct Ring {
    Color color{};
    float centre = 0, spread = 0, width = 0, spec = 0, counter = 0;
    friend constexpr bool operator==(const Ring&, const Ring&) = default;
};

// Linear gradient over the shape: angle 0 runs from bottom (from) to top (to), 90 from left to
// right; `to` is reached at the fraction `extent` of the gradient line and kept beyond.
struct Gradient {
    Color from{}, to{};
    float angle = 0, extent = 1;
    friend constexpr bool operator==(const Gradient&, const Gradient&) = default;
};

// Radial highlight clipped to the shape, centred at fractions of the node (0,0 top left). Sized
// (lowest bit): radius_x × the node's width across, radius_y px down; else both radii reach the
// farthest corner. Alpha falls linearly to zero at falloff × the radius.
struct Glint {
    std::uint32_t sized = 0;
    float radius_x = 0, radius_y = 0;
    float centre_x = 0.5f, centre_y = 0.5f;
    float falloff = 1;
    Color color{};
    friend constexpr bool operator==(const Glint&, const Glint&) = default;
};

// The rim band (width px) over `span` degrees centred at `centre`.
struct Arc {
    Color color{};
    float centre = 0, span = 0, width = 0;
    friend constexpr bool operator==(const Arc&, const Arc&) = default;
};

// Dashed rim band; dash and gap lengths are adjusted so that whole half periods fit each quarter
// of the outline.
struct Dashes {
    Color color{};
    float width = 0, dash = 0, gap = 0;
    friend constexpr bool operator==(const Dashes&, const Dashes&) = default;
};

// The alternatives are in tag order: a layer's kind tag is its index.
using Layer = std::variant<Frost, Glass, Fill, Shadow, Inset, Ring, Gradient, Glint, Arc, Dashes>;

// A layer's kind, from the look that writes it to the shader that paints it (the records carry it).
enum class Kind : std::uint32_t { Frost, Glass, Fill, Shadow, Inset, Ring, Gradient, Glint, Arc, Dashes };
inline constexpr std::size_t kind_count = std::variant_size_v<Layer>;
static_assert(static_cast<std::size_t>(Kind::Dashes) + 1 == kind_count, "a kind for every layer");

inline Kind kind(const Layer& layer) { return static_cast<Kind>(layer.index()); }
inline bool is_backdrop(const Layer& layer) { return layer.index() <= 1; }

// A layer of the kind with its fields' defaults: what a kind means is then a visit over the layer,
// which a kind added later without its branch does not compile past.
template <std::size_t... I> Layer blank_layer(Kind kind, std::index_sequence<I...>) {
    using Make = Layer (*)();
    static constexpr std::array<Make, sizeof...(I)> make{
        +[]() -> Layer { return std::variant_alternative_t<I, Layer>{}; }...};
    return make[static_cast<std::size_t>(kind)]();
}
inline Layer blank_layer(Kind kind) { return blank_layer(kind, std::make_index_sequence<kind_count>{}); }

// A UI node's glass. An empty list paints nothing; opacity multiplies every layer's output.
struct Surface {
    std::vector<Layer> layers;
    float opacity = 1;
    friend bool operator==(const Surface&, const Surface&) = default;
};

} // namespace velmor_client::glass::paint

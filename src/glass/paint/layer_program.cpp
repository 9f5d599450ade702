/*
 * Chooses the shader program that paints a record, or none when the record would show nothing, and
 * builds the preprocessor text those programs are compiled with. Both program_for and shader_name
 * visit a blank layer of the kind, so a layer type without a branch stops the build. A name serves
 * twice, in the LAYER_ define and in the KIND_ value, so its spelling must match the shader's.
 */
#include "glass/paint/layer_program.hpp"

#include <engine/unhandled.hpp>

#include <type_traits>
#include <variant>

namespace velmor_client::glass::paint {

std::optional<LayerProgram> program_for(const Quad& quad) {
    // The negated comparison turns away a NaN opacity along with zero and negative ones; in the
    // same way a NaN alpha counts as clear below.
    if (!(quad.q.w > 0)) return std::nullopt;
    const std::optional<Kind> kind = kind_of(quad);
    if (!kind) return std::nullopt;
    // A record of a clear colour paints nothing (every kind's output is a multiple of its alpha)
    // unless another colour of its own shows: a gradient's other end, a ring's glints, the tint of
    // the glass below, or the backdrop.
    const bool clear = !(quad.color.a > 0);
    const LayerProgram own{*kind};
    const auto unless = [&](bool hidden) { return hidden ? std::nullopt : std::optional(own); };
    return std::visit(
        [&](const auto& blank) -> std::optional<LayerProgram> {
            using L = std::decay_t<decltype(blank)>;
            if constexpr (std::is_same_v<L, Frost> || std::is_same_v<L, Glass>) {
                // layer_quad sets under.w to 1 for a node inside glass. This test comes first, so
                // even an opaque tint there takes the in_glass program, never Fill.
                if (quad.under.w > 0)
                    return clear && !(quad.under_tint.a > 0) ? std::nullopt
                                                             : std::optional(LayerProgram{Kind::Frost, true});
                // An opaque tint hides the backdrop whole: the record paints its tint, as a fill.
                if (!(quad.color.a < 1)) return LayerProgram{Kind::Fill};
                // A clear tint still gets a program here, since the backdrop itself shows.
                // optics.x is the result of refraction(): an index of 1 gives 0, hence Frost.
                return LayerProgram{quad.optics.x > 0 ? Kind::Glass : Kind::Frost};
            } else if constexpr (std::is_same_v<L, Ring>) {
                // Glints need an arc to lie on (p.z, the spread in radians) and a strength at one
                // end at least (q.x or q.y).
                const bool lit = quad.p.z > 0 && (quad.q.x > 0 || quad.q.y > 0);
                return unless(clear && !lit);
            } else if constexpr (std::is_same_v<L, Gradient>) {
                return unless(clear && !(quad.under_tint.a > 0));
            } else if constexpr (std::is_same_v<L, Fill> || std::is_same_v<L, Shadow> || std::is_same_v<L, Inset> ||
                                 std::is_same_v<L, Glint> || std::is_same_v<L, Arc> || std::is_same_v<L, Dashes>) {
                return unless(clear);
            } else {
                static_assert(engine::unhandled<L>, "a layer kind without its program");
            }
        },
        blank_layer(*kind));
}

const char* shader_name(Kind kind) {
    return std::visit(
        [](const auto& blank) -> const char* {
            using L = std::decay_t<decltype(blank)>;
            if constexpr (std::is_same_v<L, Frost>) return "FROST";
            else if constexpr (std::is_same_v<L, Glass>) return "GLASS";
            else if constexpr (std::is_same_v<L, Fill>) return "FILL";
            else if constexpr (std::is_same_v<L, Shadow>) return "SHADOW";
            else if constexpr (std::is_same_v<L, Inset>) return "INSET";
            else if constexpr (std::is_same_v<L, Ring>) return "RING";
            else if constexpr (std::is_same_v<L, Gradient>) return "GRADIENT";
            else if constexpr (std::is_same_v<L, Glint>) return "GLINT";
            else if constexpr (std::is_same_v<L, Arc>) return "ARC";
            else if constexpr (std::is_same_v<L, Dashes>) return "DASHES";
            else static_assert(engine::unhandled<L>, "a layer kind without its name in the shader");
        },
        blank_layer(kind));
}

std::string program_define(const LayerProgram& program) {
    return program.in_glass ? "LAYER_UNDER" : std::string("LAYER_") + shader_name(program.kind);
}

std::string kind_values() {
    std::string lines;
    // The cast relies on the kinds being numbered from 0 without gaps.
    for (std::size_t k = 0; k < kind_count; ++k)
        lines += "#define KIND_" + std::string(shader_name(static_cast<Kind>(k))) + " " + std::to_string(k) + "\n";
    return lines;
}

} // namespace velmor_client::glass::paint

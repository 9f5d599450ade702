#pragma once
// Which of the shader's programs paints a record, and the names the shader gives the layer kinds.
#include "glass/paint/quad.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace velmor_client::glass::paint {

// The program that paints a record: its kind's own, except that Frost and Glass inside glass are
// painted from the glass below's tint by one program of their own (in_glass, kind Frost), Glass
// that bends nothing as Frost, and Frost or Glass of an opaque tint as a Fill.
struct LayerProgram {
    Kind kind = Kind::Fill;
    bool in_glass = false;
    friend bool operator==(const LayerProgram&, const LayerProgram&) = default;

    // Frost or Glass over the real backdrop: the records whose colour follows the scene.
    bool reads_backdrop() const { return !in_glass && (kind == Kind::Frost || kind == Kind::Glass); }
    // Its place among the programs: the kinds' in kind order, then glass inside glass.
    std::size_t index() const { return in_glass ? kind_count : static_cast<std::size_t>(kind); }
};
inline constexpr std::size_t layer_program_count = kind_count + 1;

// None for records that show nothing: at opacity 0, of an unknown kind, or of a clear colour with
// nothing else of theirs to show.
std::optional<LayerProgram> program_for(const Quad& quad);

// The kind's name in the shader: its fragment stage is LAYER_<name>, its value KIND_<name>.
const char* shader_name(Kind kind);

// The define that chooses the program's fragment stage (LAYER_FROST …, LAYER_UNDER for glass inside
// glass), and the shader's lines giving each kind its value (KIND_FROST 0 …).
std::string program_define(const LayerProgram& program);
std::string kind_values();

} // namespace velmor_client::glass::paint

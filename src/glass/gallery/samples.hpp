#pragma once
// What the gallery's samples share: the state a sample starts in, and the texts its builders set
// once in the palette DARK selects when they run.
#include "glass/scenes/text.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/color.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace velmor_client::glass::gallery {

// How a sample starts: on, refusing the pointer, or held in one look whatever the pointer does.
struct Start {
    bool checked = false;
    bool disabled = false;
    std::optional<std::uint8_t> look;
};

// The sample's root with its starting state.
engine::Scene started(engine::Scene scene, const Start& start);

// A one-line text in the text face at the weight, size, line height and letter spacing given.
struct Words {
    std::string text;
    float weight = 400;
    float size = 16;
    float line_height = 22;
    float letter_spacing = 0;
    engine::ui::Color colour;
};
engine::Scene words(Words w);

} // namespace velmor_client::glass::gallery

#pragma once
// The toggle button: a pill that stays pressed while checked. The UI layer's checkbox checks and
// unchecks it; the dress system shows the checked look.
#include "glass/toggle_button/look.hpp"

#include <engine/ecs/scene.hpp>

#include <string>

namespace velmor_client::glass::toggle_button {

inline constexpr float HEIGHT = 38.4f;
inline constexpr float TEXT_SIZE = 16;

// A pill 38.4 px high (padding 13.12 px left and right, 8.8 px top and bottom) with the label at
// weight 600, 16 px, line height 22, letter spacing −0.16 px, one line.
engine::Scene toggle_button(std::string label);

} // namespace velmor_client::glass::toggle_button

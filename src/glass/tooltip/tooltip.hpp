#pragma once
// Tooltips: a pill of text beside its anchor, shown while the anchor is hovered or holds the
// keyboard's visible focus somewhere inside it; it fades in and out through its look.
#include "glass/tooltip/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ecs/world.hpp>

#include <string>

namespace velmor_client::glass::tooltip {

inline constexpr const char* place_bubbles_system = "tooltip::place_bubbles";

// Below this opacity a fading bubble is no longer laid out.
inline constexpr float GONE_OPACITY = 0.01f;

// The bubble, to be spawned under its anchor (which it is tied to once lifted): hidden at first,
// centred 8 px under (`below`) or over the anchor.
engine::Scene bubble(const std::string& text, bool below);

// Decides for each bubble whether it is wanted now, and lays it out while it is wanted or still
// fading out.
void place_bubbles(engine::World& world);

} // namespace velmor_client::glass::tooltip

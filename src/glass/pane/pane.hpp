#pragma once
// Panes: glass panels whose surface follows their grade and the palette at once (they do not
// ease), and raised pane sheets.
#include <engine/ecs/world.hpp>

#include <cstdint>

namespace velmor_client::glass::pane {

// `grade`: 0 Clear, 1 Regular, 2 Frosted; `glass`: refracting glass instead of plain frost.
struct Pane {
    std::uint8_t grade = 0;
    bool glass = false;
    bool operator==(const Pane&) const = default;
};

// A raised pane (the views' panel sheets): the raised panel look.
struct Sheet {
    bool operator==(const Sheet&) const = default;
};

inline constexpr const char* paint_panes_system = "pane::paint_panes";

// Writes the Surface of every pane and pane sheet that changed, and of all of them when the
// light/dark choice changed.
void paint_panes(engine::World& world);

} // namespace velmor_client::glass::pane

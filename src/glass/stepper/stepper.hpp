#pragma once
// The stepper: a row of numbered steps, each a disc with a line to the next, the steps before the
// current one marked done. The current step is a number on the container; one system restyles
// every step from it.
#include "glass/stepper/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>

#include <cstdint>
#include <string>

namespace velmor_client::glass::stepper {

// On the container whose children are the steps, in order: the current step's index from 0.
struct Stepper {
    std::uint64_t current_step = 0;
    bool operator==(const Stepper&) const = default;
};
// The step's number, shown unless the step is done.
struct Count {
    bool operator==(const Count&) const = default;
};
// The check shown once the step is done.
struct Tick {
    bool operator==(const Tick&) const = default;
};

// One step; the caption line is left out of the layout when empty.
engine::Scene step(std::string title, std::string caption);

// For each stepper whose current step or list of steps changed: every step's disc, line, number
// and check follow from its place against the current step.
void draw_steppers(engine::World& world);
inline constexpr const char* draw_steppers_system = "stepper::draw_steppers";

} // namespace velmor_client::glass::stepper

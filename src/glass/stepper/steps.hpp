#pragma once
// The stepper's steps: its discs and lines drawn, then dressed.
#include "glass/stepper/stepper.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::stepper {

using Steps = Widget<In<Pass::Arrange, System<draw_steppers, draw_steppers_system>, Dress<Disc>, Dress<Line>>>;

} // namespace velmor_client::glass::stepper

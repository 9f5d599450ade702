#pragma once
// The tooltip's steps: its bubbles placed, then dressed.
#include "glass/steps.hpp"
#include "glass/tooltip/tooltip.hpp"

namespace velmor_client::glass::tooltip {

using Steps = Widget<In<Pass::Open, System<place_bubbles, place_bubbles_system>, Dress<Bubble>>>;

} // namespace velmor_client::glass::tooltip

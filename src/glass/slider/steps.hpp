#pragma once
// The slider's steps: its knob dressed, placed and dragged, and a disabled range's knob held.
#include "glass/slider/slider.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::slider {

using Steps = Widget<In<Pass::Arrange, Dress<Knob>, System<place_knob, place_knob_system>,
                        System<drag_slider, drag_slider_system>, System<disable_ranges, disable_ranges_system>>>;

} // namespace velmor_client::glass::slider

#pragma once
// The slider: a horizontal track with a filled run and a pill-shaped knob, and a labelled row that
// reads its value out. The UI layer's slider turns pointer and keys into the value; the kit places
// the knob and the run, writes the read-out and keeps the knob pressed through a drag.
#include "glass/slider/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>

#include <string>

namespace velmor_client::glass::slider {

// The slider's root node (it carries the UI layer's slider).
struct Slider {
    bool operator==(const Slider&) const = default;
};
// The filled part of the track.
struct Run {
    bool operator==(const Run&) const = default;
};
// A text that shows the value followed by the suffix.
struct Output {
    std::string suffix;
    bool operator==(const Output&) const = default;
};
// A child of a slider that follows the slider's disabled marker.
struct Range {
    bool operator==(const Range&) const = default;
};

struct SliderRow {
    std::string label;
    std::string suffix;
    float value = 0, min = 0, max = 1, step = 0;
};

engine::Scene slider(float value, float min, float max, float step);
engine::Scene slider_row(SliderRow row);

// For each slider whose value changed: the run's width and the knob's place follow it, and the
// read-outs beside it show it.
void place_knob(engine::World& world);
inline constexpr const char* place_knob_system = "slider::place_knob";
// The slider is pressed while it is dragged, so its knob keeps the pressed look off the knob too.
void drag_slider(engine::World& world);
inline constexpr const char* drag_slider_system = "slider::drag_slider";
// Range children take and drop the disabled marker with their slider.
void disable_ranges(engine::World& world);
inline constexpr const char* disable_ranges_system = "slider::disable_ranges";

} // namespace velmor_client::glass::slider

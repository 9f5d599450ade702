#pragma once
// Progress bars and level meters: a labelled groove whose clipped fill shows how far something
// has got, with its reading as a percentage (bar) or as the value itself (meter).
#include "glass/progress/look.hpp"

#include <engine/ecs/scene.hpp>

#include <string>

namespace velmor_client::glass::progress {

// On the widget's root: the amount shown, as value / maximum. Replace or mutate it to refresh.
struct Level {
    float value = 0;
    float maximum = 1;
    bool operator==(const Level&) const = default;
};

// On a reading text: false shows the whole percentage, true the value as a number.
struct Reading {
    bool value = false;
    bool operator==(const Reading&) const = default;
};

// The clipping box inside the groove: its width is the fraction of the groove.
struct Filled {
    bool operator==(const Filled&) const = default;
};

// The fraction shown, in [0, 1]: a value that is not a number counts as 0, a maximum that is not
// positive (or not a number) as the smallest f32 step.
float fraction(const Level& level);

// The recessed pill with its clipping box and bar; widths are written by show_progress.
engine::Scene groove();
engine::Scene progress_bar(std::string label, Level level);
engine::Scene level_meter(std::string label, Level level);

inline constexpr const char* show_progress_system = "progress::show_progress";

// For each root whose Level changed: the fill and bar widths and the reading texts beneath it.
void show_progress(engine::World& world);

} // namespace velmor_client::glass::progress

#pragma once
// The primary window and how often the frame loop runs, as the command line asks.
#include "app/args.hpp"

#include <engine/app/idle.hpp>
#include <engine/app/time.hpp>
#include <engine/window/window.hpp>

#include <string>

namespace velmor_client::main {

// A size option in whole pixels: the fraction dropped, negative values and NaN 0, and very large
// values held at the largest size a window can have here.
int whole_pixels(float value);

// "Velmor", `--width` by `--height` (at least one pixel each: a window cannot be smaller).
engine::WindowDesc primary_window(const app::Args& args);

// Continuous while focused; while not, a frame at the latest every 250 ms or when an event comes.
// A picture to take keeps frames coming in the background too.
engine::UpdateSettings update_modes(const app::Args& args);

// Focused with no input for 2 s, at most 30 frames a second until the next input; none of that
// while a picture is to be taken.
engine::IdlePacing idle_pacing(const app::Args& args);

// Software GL's thread count, unless the person set it: before the GL context, and before any other
// thread starts (the environment is not safe to change under readers).
void share_software_gl_threads();

} // namespace velmor_client::main

#pragma once
// Frames of a fixed length (VELMOR_FRAME_STEP, in seconds): each frame moves the frame clock that
// far on however long it took to draw, and none waits for the next. A picture at `--at` then shows
// the same moment of the town and of every animation on any machine, and comes as soon as the
// frames before it are drawn. Without the variable the frame clock is the wall clock.
#include <engine/app/app.hpp>
#include <engine/expected.hpp>

#include <optional>
#include <string>

namespace velmor_client::main {

inline constexpr const char* frame_step_variable = "VELMOR_FRAME_STEP";

// The step the variable's text names: none when it is unset; a sentence when it is not a number
// of seconds above 0 and at most 1 (a longer step would pass the time a picture has to be saved).
engine::expected<std::optional<double>, std::string> frame_step(const std::optional<std::string>& text);

// Frames until the app exits, the first at 0 on its clock and each later one `step` seconds on;
// the exit code, or 1 after printing a frame's error on standard error.
int run_in_steps(engine::App& app, double step);

} // namespace velmor_client::main

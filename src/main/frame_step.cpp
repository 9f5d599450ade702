/*
 * Reads the fixed frame length from its text and drives the app's frames by it instead of by the
 * wall clock.
 */
#include "main/frame_step.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velmor_client::main {

engine::expected<std::optional<double>, std::string> frame_step(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    double step = 0;
    const char* end = text->data() + text->size();
    const auto [last, error] = std::from_chars(text->data(), end, step);
    // Each test catches its own case: "0.5s" stops before the end, and "nan" parses but would slip
    // past both range comparisons.
    if (error != std::errc{} || last != end || !std::isfinite(step) || step <= 0 || step > 1)
        return engine::unexpected(std::string(frame_step_variable) +
                                  " must be a number of seconds above 0 and at most 1, not \"" + *text + "\".");
    return step;
}

int run_in_steps(engine::App& app, double step) {
    // With a step of 0.5 the deltas are 0, 0.5, 0.5, so the clock reads 0, 0.5, 1.
    for (double delta = 0; !app.exit_code(); delta = step) {
        if (auto frame = app.update_by(delta); !frame) {
            std::fprintf(stderr, "%s\n", frame.error().c_str());
            return 1;
        }
    }
    return *app.exit_code();
}

} // namespace velmor_client::main

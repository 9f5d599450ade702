#include "main/window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace velmor_client::main {

namespace {
// GL textures and SDL windows stop well before this; it keeps the conversion defined.
constexpr float largest = 16384;
} // namespace

int whole_pixels(float value) {
    if (std::isnan(value) || value < 0) return 0;
    return static_cast<int>(std::trunc(std::min(value, largest)));
}

engine::WindowDesc primary_window(const app::Args& args) {
    engine::WindowDesc desc;
    desc.title = "Velmor";
    desc.width = std::max(1, whole_pixels(args.width));
    desc.height = std::max(1, whole_pixels(args.height));
    return desc;
}

engine::UpdateSettings update_modes(const app::Args& args) {
    using namespace std::chrono_literals;
    engine::UpdateSettings settings;
    settings.focused = engine::UpdateMode::continuous();
    settings.unfocused = args.out ? engine::UpdateMode::continuous() : engine::UpdateMode::reactive(250ms);
    return settings;
}

engine::IdlePacing idle_pacing(const app::Args& args) {
    // Frames on this platform: at most 60 a second while focused (the window's limit, or its
    // display's); focused with no input for 2 s, when nothing but the town's sea moves, at most 30
    // a second, and the first input brings back 60 at once: it ends the wait, and is handled at the
    // start of the next frame, never behind a frame already begun for the sea alone (a key pressed
    // during a frame is drawn by the next). Unfocused, a frame at the latest every 250 ms (above). A
    // picture to take (`--out`) keeps every frame coming as it always has.
    engine::IdlePacing idle;
    if (!args.out) {
        idle.after_seconds = 2.0;
        idle.frame_seconds = 1.0 / 30.0;
    }
    return idle;
}

void share_software_gl_threads() {
    // Mesa's llvmpipe starts a rasterizer thread per processor. Measured on eight processors with
    // the workspace open, four threads spend about an eighth less processor time per frame than
    // eight at the same wall time (each thread's share of setting up and waiting costs more than
    // it draws); with four processors or fewer nothing was gained, so those are left alone.
    if (std::getenv("LP_NUM_THREADS")) return;
    if (std::thread::hardware_concurrency() > 4) setenv("LP_NUM_THREADS", "4", 0);
}

} // namespace velmor_client::main

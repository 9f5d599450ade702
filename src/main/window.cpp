#include "main/window.hpp"

#include <algorithm>
#include <cmath>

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

} // namespace velmor_client::main

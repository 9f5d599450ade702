#include "glass/button/button.hpp"
#include "glass/dress/state.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/sections/sections.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmor_client::glass::gallery {

namespace {

struct Sample {
    const char* label;
    std::uint8_t variant;
    std::uint8_t state;
};

// Every variant at rest, then a disabled secondary and primary: shown by their look alone, so the
// disabled ones keep taking the pointer like the rest of this section (whose looks never follow it).
constexpr std::array<Sample, 6> SIZE_ROW{{
    {"Primary", button::PRIMARY, dress::REST},
    {"Secondary", button::SECONDARY, dress::REST},
    {"Quiet", button::QUIET, dress::REST},
    {"Danger", button::DANGER, dress::REST},
    {"Disabled", button::SECONDARY, dress::DISABLED},
    {"Disabled", button::PRIMARY, dress::DISABLED},
}};

// The rows of a forced look show the four variants, the first four samples of a size row.
constexpr std::size_t VARIANTS = 4;

// A button whose look stays `state` whatever the pointer does.
engine::Scene held_button(const char* label, std::uint8_t row, std::uint8_t variant, std::uint8_t state) {
    return button::button_with_label({label, row, variant}).insert(dress::State{state});
}

} // namespace

void buttons_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);
    for (std::uint8_t row = 0; row < 3; ++row) {
        const engine::Entity line = button_row(commands, frame);
        for (const Sample& s : SIZE_ROW) commands.spawn_scene(held_button(s.label, row, s.variant, s.state), line);
    }
    for (const std::uint8_t state : {dress::HOVERED, dress::PRESSED}) {
        const engine::Entity line = button_row(commands, frame);
        for (std::size_t i = 0; i < VARIANTS; ++i)
            commands.spawn_scene(held_button(SIZE_ROW[i].label, 1, SIZE_ROW[i].variant, state), line);
    }
}

} // namespace velmor_client::glass::gallery

/*
 * Fills the gallery's section of toggles with sample widgets in fixed states. Three constant
 * tables hold the samples, and toggles_section walks them in order, spawning toggle buttons and
 * icon buttons into one row and switches into a second, both under the same section frame. The
 * starting state of a toggle or switch is laid over its scene by `started`, so a new sample needs
 * just a new table entry.
 */
#include "glass/button/button.hpp"
#include "glass/dress/state.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/samples.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/switch/switch.hpp"
#include "glass/toggle_button/toggle_button.hpp"

#include <array>
#include <cstdint>

namespace velmor_client::glass::gallery {

namespace {

struct Toggle {
    const char* label;
    Start start;
};
// An empty Start leaves the defaults, and "Disabled" stands twice to show the state both unchecked
// and checked.
const std::array<Toggle, 4> TOGGLES{{
    {"Bold", {}},
    {"Italic", {.checked = true}},
    {"Disabled", {.disabled = true}},
    {"Disabled", {.checked = true, .disabled = true}},
}};

struct IconSample {
    std::uint8_t row;
    std::uint8_t variant;
};
constexpr std::array<IconSample, 5> ICONS{{
    {0, button::QUIET},
    {1, button::QUIET},
    {2, button::QUIET},
    {1, button::PRIMARY},
    {1, button::QUIET},
}};

struct Switch {
    const char* title;
    const char* caption;
    Start start;
};
// The "Held" entries fix the look, so hover and press can be seen without a pointer on the switch.
const std::array<Switch, 8> SWITCHES{{
    {"Wi-Fi", "", {}},
    {"Bluetooth", "", {.checked = true}},
    {"Hotspot", "Share this connection", {}},
    {"Disabled", "", {.disabled = true}},
    {"Disabled", "", {.checked = true, .disabled = true}},
    {"Held", "", {.look = dress::HOVERED}},
    {"Held", "", {.look = dress::PRESSED}},
    {"Held", "", {.checked = true, .look = dress::PRESSED}},
}};

} // namespace

void toggles_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);
    const engine::Entity buttons = button_row(commands, frame);
    for (const Toggle& t : TOGGLES)
        commands.spawn_scene(started(toggle_button::toggle_button(t.label), t.start), buttons);
    for (const IconSample& i : ICONS) commands.spawn_scene(button::button("plus", i.row, i.variant), buttons);

    const engine::Entity switches = wrap_row(commands, frame);
    for (const Switch& s : SWITCHES)
        commands.spawn_scene(started(switch_::switch_row({s.title, s.caption}), s.start), switches);
}

} // namespace velmor_client::glass::gallery

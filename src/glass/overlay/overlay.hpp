#pragma once
// Overlays: modal panels standing on a lifted stage over a dimmed, frosted scrim; shut by their
// close control, a press on the scrim, or Escape. Escape shuts the innermost open popover,
// disclosures and overlays alike. The looks of the panel, scrim and close control are dress parts
// (glass/overlay/look.hpp).
#include "glass/overlay/look.hpp"

#include <engine/ecs/messages.hpp>
#include <engine/ecs/scene.hpp>
#include <engine/ecs/world.hpp>
#include <engine/ui/entities.hpp>
#include <engine/window/events.hpp>

#include <vector>

namespace velmor_client::glass::overlay {

// On the overlay's root (absolute, lifted).
struct Overlay {
    bool open = false;
    bool operator==(const Overlay&) const = default;
};

// The node the panel stands on: lifted, tied to the overlay root; lets the pointer through.
struct Stage {
    bool operator==(const Stage&) const = default;
};

// On a shown stage that holds a modal tab group: the node that had the input focus before the
// stage took it (null when none had), which gets it back when the stage hides.
struct FocusBack {
    engine::Entity to;
    bool operator==(const FocusBack&) const = default;
};

// The window's key events as Escape reads them.
struct EscapeKeys {
    engine::MessageReader<engine::WindowEvent> reader;
};

inline constexpr const char* place_overlays_system = "overlay::place_overlays";
inline constexpr const char* open_close_system = "overlay::open_close";

// Shows or hides overlay roots and their stages; each change of a stage restarts its panels'
// springs from their entry state. A stage with a modal tab group takes the input focus while
// shown (its first tab stop) and gives it back to the node that had it when hidden.
void place_overlays(engine::World& world);

// Escape pressed in this frame shuts the open disclosure or overlay with the most tied nodes at
// and above it (ties: the newest entity); one press, one level.
void open_close(engine::World& world);

// Entity observer on a close control or scrim: shuts the nearest overlay above it.
void close_overlay(engine::World& world, engine::On<engine::ui::Activate>& on);

// The popover depth of a node: how many tied nodes are among it and the nodes above it.
int popover_depth(const engine::World& world, engine::Entity node);

// The close control after a given head: `size` square, corner radius `radius`, with its glyph.
struct ShutMeasures {
    float size = 0;
    float radius = 0;
};
std::vector<engine::Scene> shut_scene(engine::Scene head, ShutMeasures measures, engine::Scene glyph);

// The scrim (full `width` × `height`, frosted, pressing it shuts the overlay) and the stage
// (absolute at the given offsets, with padding and alignment, the panel its one child).
struct BackdropMeasures {
    engine::ui::Val width = engine::ui::Val::percent(100), height = engine::ui::Val::percent(100);
    engine::ui::Val left = engine::ui::Val::px(0), right = engine::ui::Val::px(0);
    engine::ui::Val top = engine::ui::Val::px(0), bottom = engine::ui::Val::px(0);
    engine::ui::Edges padding = engine::ui::zero_edges;
    engine::ui::Justify justify = engine::ui::Justify::Center;
    engine::ui::Align align = engine::ui::Align::Center;
};
std::vector<engine::Scene> backdrop_scene(BackdropMeasures measures, engine::Scene panel);

// The panel's body: a head row (the given children, spaced apart: a title and the close control
// of `shut_scene`), the body (display and padding given) and the seat that receives the
// overlay's other children.
struct PanelBodyMeasures {
    engine::ui::Edges head_padding = engine::ui::zero_edges;
    engine::ui::Display body_display = engine::ui::Display::Flex;
    engine::ui::Edges body_padding = engine::ui::zero_edges;
    engine::ui::Edges seat_padding = engine::ui::zero_edges;
};
std::vector<engine::Scene> panel_body_scene(PanelBodyMeasures measures, std::vector<engine::Scene> head,
                                            engine::Scene body);

} // namespace velmor_client::glass::overlay

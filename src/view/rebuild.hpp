#pragma once
// The region rebuild: the dirty flags of the state become rebuilds of exactly the regions they
// name, once a frame; between rebuilds the agents' typing texts are rewritten in place.
#include "app/field.hpp"
#include "view/components.hpp"

#include <engine/ecs/world.hpp>
#include <engine/ui/edit.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor_client::view {

// What a rebuild keeps of the fields and lists it replaces, so that the person loses neither what
// they typed, nor the focus, nor their place in a list.
struct Kept {
    struct Typed {
        app::Field field;
        std::string text;
        std::size_t caret = 0;
        // Edits the shell asked for this frame (a clear after a sent form), for the new field.
        std::vector<engine::ui::TextEdit> queued;
    };
    std::vector<Typed> typed;
    std::optional<app::Field> focused;
    std::vector<float> scrolls; // the scrolling nodes' offsets, in tree order
};

// The form a panel shows: its kind, and for the sign-in panel which step it is at.
struct ShownForm {
    PanelKind panel = PanelKind::SignIn;
    std::size_t step = 0; // the alternative of the sign-in step; 0 for the other panels
    bool operator==(const ShownForm&) const = default;
};

// The memory of the rebuild between frames: the form the panel region last showed, which decides
// whether typed texts carry over.
struct RebuildMemory {
    std::optional<ShownForm> panel_shown;
};

void rebuild_view(engine::World& world, RebuildMemory& memory);

// For one child of a panel region that keeps its frame: nothing for a backdrop or holder (Frame),
// else the child goes with its descendants.
void despawn_entries(engine::World& world, engine::Entity child);

// What the fields and scrolling nodes under `root` hold now.
Kept keep(const engine::World& world, engine::Entity root);
// Gives the fields under `root` with the same kind (and option) the kept texts, the focus, and the
// scrolling nodes their offsets.
void restore(engine::World& world, engine::Entity root, const Kept& kept);

} // namespace velmor_client::view

#pragma once
// The lift: popovers (menus, option sheets, tooltips, overlays) are taken out of the ordinary
// interface tree and drawn by four UI cameras above it, so their glass blurs the interface
// beneath, while each stays tied to the node it came from: it hides when that node is hidden, goes
// when it goes, and may sit beside it.
#include <engine/ecs/world.hpp>

#include <array>
#include <optional>
#include <vector>

namespace velmor_client::glass::lift {

// A node to be drawn above the interface. Lifted at the next run of `reparent_lifted`.
struct Lifted {
    bool operator==(const Lifted&) const = default;
};

// The node a tied node belongs to and follows: for a lifted node, its parent before the lift.
struct Tied {
    engine::Entity anchor;
    bool operator==(const Tied&) const = default;
};

// Whether the anchor and every node above it are laid out (none has display none). Absent until
// `follow_anchor` first writes it.
struct Seen {
    bool seen = false;
    bool operator==(const Seen&) const = default;
};

// Placement next to the anchor: `align` is the fraction of the width left over (0 left edges,
// 0.5 centred, 1 right edges), `gap` logical px from the anchor's edge, `below` the side. When the
// node does not fit on that side of the window and does on the other, it goes to the other side.
struct Beside {
    float align = 0;
    float gap = 0;
    bool below = true;
    bool operator==(const Beside&) const = default;
};

// The four lift cameras, lowest first.
struct LiftCameras {
    std::array<engine::Entity, 4> cameras{};
};

// A camera draws all its glass before all its text, so two overlays shown on one camera would
// mingle: the text of the lower one over the glass of the upper. An overlay is a lifted node that
// no lifted node holds, with everything lifted out of it; the first shown overlay is drawn by the
// four lift cameras, and each further one, whole above the one before, by four cameras of its own
// stacked above them: these, made when first needed and kept for reuse.
struct StackedCameras {
    std::vector<std::array<engine::Entity, 4>> blocks;
};

// On every lift camera, the four and those stacked above them: its level, 0 to 3.
struct LiftLevel {
    int level = 0;
    bool operator==(const LiftLevel&) const = default;
};

// Render orders of the lift cameras: above the views' UI camera (1), the lowest first; those of
// the k-th stacked overlay at FIRST_LIFT_ORDER + 4 · k + level. Beyond MOST_STACKED, the last
// overlays share the last cameras.
inline constexpr int FIRST_LIFT_ORDER = 2;
inline constexpr std::size_t MOST_STACKED = 64;
// The render layer the lift cameras hold alone, so that they draw no scene meshes.
inline constexpr unsigned LIFT_LAYER = 31;

inline constexpr const char* spawn_lift_cameras_system = "lift::spawn_lift_cameras";
inline constexpr const char* reparent_lifted_system = "lift::reparent_lifted";
inline constexpr const char* sweep_tied_system = "lift::sweep_tied";
inline constexpr const char* follow_anchor_system = "lift::follow_anchor";
inline constexpr const char* place_beside_system = "lift::place_beside";
inline constexpr const char* aim_lift_cameras_system = "lift::aim_lift_cameras";

// The next node above: the parent, else the anchor of the node's own Tied; null when neither.
// This walk crosses from a lifted node back into the tree it was lifted from.
engine::Entity above(const engine::World& world, engine::Entity node);

// Walks above nodes give up after this many steps: a chain of anchors that loops back on itself
// (a scene tying two nodes to each other) must not hang the frame.
inline constexpr int MAX_WALK = 4096;

enum class WalkEnd { Top, Stopped, Looped };

// Visits `node` and every node above it, in order, while `visit` returns true.
template <class F> WalkEnd walk_above(const engine::World& world, engine::Entity node, F&& visit) {
    engine::Entity at = node;
    for (int steps = 0; at; ++steps) {
        if (steps >= MAX_WALK) return WalkEnd::Looped;
        if (!visit(at)) return WalkEnd::Stopped;
        at = above(world, at);
    }
    return WalkEnd::Top;
}

// Spawns lift camera `index` (0 to 3): inactive, its layer alone, an empty glass painter.
engine::Entity lift_layer_entries(engine::World& world, int index);

// The level (0 to 3) of a camera, when it is a lift camera.
std::optional<int> lift_level(const engine::World& world, engine::Entity camera);

// Start-up: the four cameras and the LiftCameras resource.
void spawn_lift_cameras(engine::World& world);

// Lifts every Lifted node without a target camera onto a lift camera, one above its nearest lifted
// ancestor's (never above the fourth), tying it to its former parent.
void reparent_lifted(engine::World& world);

// Despawns every tied node whose anchor is gone or is no UI node any more.
void sweep_tied(engine::World& world);

// Writes Seen where the visibility of the anchor chain differs from it.
void follow_anchor(engine::World& world);

// Brings the offsets of tied nodes with Beside to their place next to the anchor.
void place_beside(engine::World& world);

// Gives each shown overlay its four cameras, in the overlays' stacking order (the first the lift
// cameras), and makes a lift camera active exactly while some shown node targets it.
void aim_lift_cameras(engine::World& world);

} // namespace velmor_client::glass::lift

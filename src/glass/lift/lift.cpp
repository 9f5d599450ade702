/*
 * Moves popover nodes out of the interface tree onto cameras drawn above it, and keeps each tied
 * to the node it left. reparent_lifted picks a camera level from the nearest lifted ancestor,
 * detaches the node and records its old parent in Tied. Other steps read Tied to despawn the node,
 * to note in Seen whether its anchor is shown, and to place it. aim_lift_cameras groups the shown
 * nodes into overlays, gives each a block of four cameras and switches on just the cameras in use.
 */
#include "glass/lift/lift.hpp"

#include "glass/paint/quad.hpp"

#include <engine/render_plugin/components.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace velmor_client::glass::lift {

using engine::Entity;
using engine::World;
namespace ui = engine::ui;

namespace {

// Looks at the node's own style alone, not at what holds it; a node without a Style counts as
// shown.
bool shown(const World& world, Entity e) {
    const ui::Style* style = world.get<ui::Style>(e);
    return !style || style->display != ui::Display::None;
}

// Where a lifted node goes: a lift camera, or none for now (its lifted ancestor waits for its own
// lift, or is drawn by a camera that is not a lift camera).
std::optional<Entity> lift_target(const World& world, const LiftCameras& cameras, Entity node) {
    const Entity parent = world.parent(node);
    if (!parent) return cameras.cameras[0];
    Entity at;
    // Starts at the parent, since the node itself is Lifted and would end the walk at once. The
    // walk crosses Tied links, so it also finds lifted nodes that have already left the tree.
    walk_above(world, parent, [&](Entity e) {
        if (!world.has<Lifted>(e)) return true;
        at = e;
        return false;
    });
    if (!at) return cameras.cameras[0];
    const ui::TargetCamera* under = world.get<ui::TargetCamera>(at);
    // With no target the node goes on lacking a TargetCamera, so the query in reparent_lifted
    // matches it again on the next run.
    if (!under) return std::nullopt;
    const std::optional<int> level = lift_level(world, under->camera);
    if (!level) return std::nullopt;
    // One level above the ancestor, held at the top: an ancestor on level 1 gives 2, one on level
    // 3 gives 3 again.
    return cameras.cameras[static_cast<std::size_t>(std::min(*level + 1, 3))];
}

// Where a node sits in the interface, from its root down: the root's place among the interface's
// roots, then the node's place among its siblings at each step. Compared as they are, two such
// paths put nodes in tree order.
std::vector<std::size_t> tree_place(const World& world, const ui::UiTree* tree, Entity node) {
    std::vector<std::size_t> place;
    Entity at = node;
    for (Entity parent = world.parent(at); parent; at = parent, parent = world.parent(at)) {
        const auto siblings = world.children(parent);
        place.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
    }
    // A root the tree does not list, or a missing tree, keeps the largest index and so sorts after
    // the known roots.
    std::size_t root = SIZE_MAX;
    if (tree) {
        const ui::NodeId id = ui::node_id(world, at);
        const auto& roots = tree->roots();
        if (const auto found = std::find(roots.begin(), roots.end(), id); found != roots.end())
            root = static_cast<std::size_t>(found - roots.begin());
    }
    place.push_back(root);
    // Collected from the node upwards, so turned round to put the root first. The second child of
    // the third root gives {2, 1}; its parent gives {2}, a prefix, and so sorts before it.
    std::reverse(place.begin(), place.end());
    return place;
}

// Where a shown lifted node belongs: its overlay (the topmost lifted node above it, or itself)
// and its level.
struct Shown {
    Entity node, overlay;
    int level = 0;
};

// The overlays of the shown nodes, lowest first, as the interface stacks its roots: by z-index,
// then in the order they became roots.
std::vector<Entity> overlays_as_stacked(const World& world, const ui::UiTree* tree, const std::vector<Shown>& shown) {
    struct Placed {
        int z = 0;
        std::size_t root = SIZE_MAX;
        std::uint64_t bits = 0;
        Entity overlay;
    };
    std::vector<Placed> placed;
    for (const Shown& s : shown) {
        if (std::any_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.overlay == s.overlay; }))
            continue;
        Placed p{0, SIZE_MAX, s.overlay.bits(), s.overlay};
        // The global z-index wins over the local one; an overlay without a laid-out node stays at
        // 0.
        if (const ui::Node* n = ui::node_of(world, s.overlay)) p.z = n->global_z_index.value_or(n->z_index);
        if (tree) {
            const ui::NodeId id = ui::node_id(world, s.overlay);
            const auto& roots = tree->roots();
            if (const auto found = std::find(roots.begin(), roots.end(), id); found != roots.end())
                p.root = static_cast<std::size_t>(found - roots.begin());
        }
        placed.push_back(p);
    }
    // The entity bits settle ties between overlays not found among the roots, so the order does
    // not depend on how `shown` was filled.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.z, a.root, a.bits) < std::tie(b.z, b.root, b.bits);
    });
    std::vector<Entity> out;
    out.reserve(placed.size());
    for (const Placed& p : placed) out.push_back(p.overlay);
    return out;
}

// Spawns a lift camera of `level` at `order`.
Entity spawn_lift_camera(World& world, int level, int order) {
    engine::Camera camera;
    camera.order = order;
    // Starts inactive; aim_lift_cameras turns it on once a shown node targets it.
    camera.active = false;
    camera.projection = engine::Orthographic{};
    return world.spawn(camera, engine::Layers{1u << LIFT_LAYER}, engine::UiCamera{}, paint::Painter{},
                       LiftLevel{level});
}

// The camera at `level` of the `k`-th shown overlay (0 the lowest): the lift cameras for the
// first, then the stacked ones, made as they are first needed; the last ones for any beyond.
Entity overlay_camera(World& world, const LiftCameras& cameras, std::size_t k, int level) {
    const auto l = static_cast<std::size_t>(level);
    if (k == 0) return cameras.cameras[l];
    // The lowest overlay uses the lift cameras, so k = 1 takes block 0, and k = 64 and beyond
    // share block 63.
    const std::size_t i = std::min(k, MOST_STACKED) - 1;
    // Calls come in the order of the nodes, not of the stack, so several blocks may be due at
    // once: k = 3 with none made yet adds three, at orders 6 to 9, 10 to 13 and 14 to 17.
    while (world.resource<StackedCameras>().blocks.size() <= i) {
        const int first = FIRST_LIFT_ORDER + 4 * static_cast<int>(world.resource<StackedCameras>().blocks.size() + 1);
        std::array<Entity, 4> block{};
        for (int j = 0; j < 4; ++j) block[static_cast<std::size_t>(j)] = spawn_lift_camera(world, j, first + j);
        world.resource_mut<StackedCameras>().blocks.push_back(block);
    }
    return world.resource<StackedCameras>().blocks[i][l];
}

// The walk must reach the top to count as shown. A hidden node or one without UiNode stops it, and
// a looping chain of anchors ends as Looped, so both read as hidden.
bool anchor_chain_shown(const World& world, Entity anchor) {
    return walk_above(world, anchor, [&](Entity e) { return world.has<ui::UiNode>(e) && shown(world, e); }) ==
           WalkEnd::Top;
}

// The placement of a node of size `node` (logical px) beside an anchor box, flipped to the other
// side where it does not fit the view on its own side and does on the other.
struct Box {
    float left = 0, top = 0, width = 0, height = 0;
};
glm::vec2 beside(const Box& anchor, glm::vec2 node, const Beside& b, glm::vec2 view) {
    auto left_for = [&](float align) { return anchor.left + align * (anchor.width - node.x); };
    const float below_top = anchor.top + anchor.height + b.gap;
    const float above_top = anchor.top - b.gap - node.y;
    float left = left_for(b.align);
    // Mirroring swaps align for 1 - align and is taken just when the node then fits whole. With an
    // anchor at 700, 100 wide, a node 200 wide, align 0 and a view of 800, left 700 would end at
    // 900, so the mirrored 600 is used. At align 0.5 both places are the same.
    if (left + node.x > view.x || left < 0) {
        const float mirrored = left_for(1 - b.align);
        if (mirrored >= 0 && mirrored + node.x <= view.x) left = mirrored;
    }
    float top = b.below ? below_top : above_top;
    // A node that fits on neither side stays on the side `below` asks for.
    if (b.below && top + node.y > view.y && above_top >= 0) top = above_top;
    if (!b.below && top < 0 && below_top + node.y <= view.y) top = below_top;
    return {left, top};
}

} // namespace

// The parent wins over Tied, so a tied node that still sits in a tree climbs through that tree.
Entity above(const World& world, Entity node) {
    if (const Entity parent = world.parent(node)) return parent;
    if (const Tied* tied = world.get<Tied>(node)) return tied->anchor;
    return {};
}

// Orders 2 to 5 for indices 0 to 3, which leaves 6 as the first order of the stacked blocks.
Entity lift_layer_entries(World& world, int index) { return spawn_lift_camera(world, index, FIRST_LIFT_ORDER + index); }

std::optional<int> lift_level(const World& world, Entity camera) {
    const LiftLevel* level = world.get<LiftLevel>(camera);
    if (!level) return std::nullopt;
    return level->level;
}

void spawn_lift_cameras(World& world) {
    LiftCameras cameras;
    for (int i = 0; i < 4; ++i) cameras.cameras[static_cast<std::size_t>(i)] = lift_layer_entries(world, i);
    // Queued, so the resources exist once the commands are applied; until then reparent_lifted and
    // aim_lift_cameras find no LiftCameras and return.
    world.commands().insert_resource(cameras);
    world.commands().insert_resource(StackedCameras{});
}

void reparent_lifted(World& world) {
    const LiftCameras* cameras = world.try_resource<LiftCameras>();
    if (!cameras) return;
    struct Lift {
        Entity node, target;
    };
    std::vector<Lift> lifts;
    // A TargetCamera marks a node as already lifted, which keeps it from being lifted twice.
    world.query<const Lifted>().without<ui::TargetCamera>().each([&](Entity node, const Lifted&) {
        if (const std::optional<Entity> target = lift_target(world, *cameras, node)) lifts.push_back({node, *target});
    });
    // Nodes lifted together become roots in their order in the interface, so that the later one
    // is stacked above the earlier.
    if (lifts.size() > 1) {
        const ui::UiTree* tree = world.try_resource<ui::UiTree>();
        std::vector<std::pair<std::vector<std::size_t>, std::size_t>> places;
        for (std::size_t i = 0; i < lifts.size(); ++i) places.emplace_back(tree_place(world, tree, lifts[i].node), i);
        std::sort(places.begin(), places.end());
        std::vector<Lift> sorted;
        for (const auto& [place, i] : places) sorted.push_back(lifts[i]);
        lifts = std::move(sorted);
    }
    engine::Commands commands = world.commands();
    for (const Lift& lift : lifts) {
        // Read while the node is still attached, as this becomes its anchor. A node without a
        // parent gets no Tied here.
        const Entity parent = world.parent(lift.node);
        auto lifted = commands.entity(lift.node);
        lifted.remove_parent().insert(ui::TargetCamera{lift.target});
        if (parent) lifted.insert(Tied{parent});
    }
}

// An anchor that is alive but has lost its UiNode counts as gone. Despawns are queued, so a node
// tied to one swept here is caught on a later run.
void sweep_tied(World& world) {
    engine::Commands commands = world.commands();
    world.query<const Tied>().each([&](Entity node, const Tied& tied) {
        if (!world.alive(tied.anchor) || !world.has<ui::UiNode>(tied.anchor)) commands.despawn(node);
    });
}

void follow_anchor(World& world) {
    engine::Commands commands = world.commands();
    world.query<const Tied, engine::Opt<const Seen>>().each([&](Entity node, const Tied& tied, const Seen* seen) {
        const bool now = anchor_chain_shown(world, tied.anchor);
        // Written the first time and then on a difference, so a change of Seen means that the
        // visibility changed.
        if (!seen || seen->seen != now) commands.entity(node).insert(Seen{now});
    });
}

void place_beside(World& world) {
    const ui::UiTree* tree = world.try_resource<ui::UiTree>();
    if (!tree) return;
    world.query<const Tied, const Beside, engine::Mut<ui::Style>>().each(
        [&](Entity node, const Tied& tied, const Beside& b, engine::Mut<ui::Style> style) {
            const ui::Node* anchor = ui::node_of(world, tied.anchor);
            const ui::Node* self = ui::node_of(world, node);
            if (!anchor || !self) return;
            // Layout is in physical px with the translation at the centre, while offsets are
            // logical px from the top left. At s = 0.5 a centre of 400 and a width of 200 become
            // 200 and 100, so the box starts at 150.
            const float s = anchor->computed.inverse_scale_factor;
            const glm::vec2 centre = anchor->global_transform.translation * s;
            const glm::vec2 size = anchor->computed.size * s;
            const Box box{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
            const ui::Camera& camera = tree->camera(anchor->camera);
            const glm::vec2 view = camera.physical_size * s;
            const glm::vec2 at = beside(box, self->computed.size * s, b, view);
            const ui::Val left = ui::Val::px(at.x), top = ui::Val::px(at.y);
            // A node already in place keeps its style unwritten, so it is not marked as changed
            // each frame.
            if (style->left == left && style->top == top) return;
            ui::Style& out = style.write();
            out.left = left;
            out.top = top;
        });
}

void aim_lift_cameras(World& world) {
    const LiftCameras* found = world.try_resource<LiftCameras>();
    if (!found) return;
    // Copied, because inserting a resource or spawning cameras below may move what the pointer
    // refers to.
    const LiftCameras cameras = *found;
    if (!world.has_resource<StackedCameras>()) world.insert_resource(StackedCameras{});
    std::vector<Shown> visible;
    world.query<const ui::TargetCamera, const ui::UiNode>().each(
        [&](Entity node, const ui::TargetCamera& target, const ui::UiNode&) {
            const std::optional<int> level = lift_level(world, target.camera);
            if (!level || !shown(world, node)) return;
            Entity overlay = node;
            // The visit does not stop at a match, so the last Lifted node met, the topmost, is the
            // one kept.
            walk_above(world, node, [&](Entity e) {
                if (world.has<Lifted>(e)) overlay = e;
                return true;
            });
            visible.push_back({node, overlay, *level});
        });
    std::vector<Entity> wanted;
    if (!visible.empty()) {
        const std::vector<Entity> overlays = overlays_as_stacked(world, world.try_resource<ui::UiTree>(), visible);
        for (const Shown& s : visible) {
            const auto k = static_cast<std::size_t>(std::find(overlays.begin(), overlays.end(), s.overlay) -
                                                    overlays.begin());
            // The level carries over: stacked cameras bear the same LiftLevel values as the first
            // four, so a node moved to one is still recognised by lift_level on the next run.
            const Entity camera = overlay_camera(world, cameras, k, s.level);
            wanted.push_back(camera);
            if (world.get<ui::TargetCamera>(s.node)->camera != camera)
                world.get_mut<ui::TargetCamera>(s.node)->camera = camera;
        }
    }
    const auto aim = [&](Entity e) {
        const bool active = std::find(wanted.begin(), wanted.end(), e) != wanted.end();
        const engine::Camera* camera = world.get<engine::Camera>(e);
        if (camera && camera->active != active) world.get_mut<engine::Camera>(e)->active = active;
    };
    // Every lift camera is visited, not just the wanted ones, so those whose nodes were hidden or
    // removed are switched off.
    for (const Entity e : cameras.cameras) aim(e);
    for (const auto& block : world.resource<StackedCameras>().blocks)
        for (const Entity e : block) aim(e);
}

} // namespace velmor_client::glass::lift

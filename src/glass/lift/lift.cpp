#include "glass/lift/lift.hpp"

#include "glass/paint/quad.hpp"

#include <engine/render_plugin/components.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace velmor_client::glass::lift {

using engine::Entity;
using engine::World;
namespace ui = engine::ui;

namespace {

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
    walk_above(world, parent, [&](Entity e) {
        if (!world.has<Lifted>(e)) return true;
        at = e;
        return false;
    });
    if (!at) return cameras.cameras[0];
    const ui::TargetCamera* under = world.get<ui::TargetCamera>(at);
    if (!under) return std::nullopt;
    const auto found = std::find(cameras.cameras.begin(), cameras.cameras.end(), under->camera);
    if (found == cameras.cameras.end()) return std::nullopt;
    const auto i = static_cast<std::size_t>(found - cameras.cameras.begin());
    return cameras.cameras[std::min<std::size_t>(i + 1, 3)];
}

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
    if (left + node.x > view.x || left < 0) {
        const float mirrored = left_for(1 - b.align);
        if (mirrored >= 0 && mirrored + node.x <= view.x) left = mirrored;
    }
    float top = b.below ? below_top : above_top;
    if (b.below && top + node.y > view.y && above_top >= 0) top = above_top;
    if (!b.below && top < 0 && below_top + node.y <= view.y) top = below_top;
    return {left, top};
}

} // namespace

Entity above(const World& world, Entity node) {
    if (const Entity parent = world.parent(node)) return parent;
    if (const Tied* tied = world.get<Tied>(node)) return tied->anchor;
    return {};
}

Entity lift_layer_entries(World& world, int index) {
    engine::Camera camera;
    camera.order = FIRST_LIFT_ORDER + index;
    camera.active = false;
    camera.projection = engine::Orthographic{};
    return world.spawn(camera, engine::Layers{1u << LIFT_LAYER}, engine::UiCamera{}, paint::Painter{});
}

void spawn_lift_cameras(World& world) {
    LiftCameras cameras;
    for (int i = 0; i < 4; ++i) cameras.cameras[static_cast<std::size_t>(i)] = lift_layer_entries(world, i);
    world.commands().insert_resource(cameras);
}

void reparent_lifted(World& world) {
    const LiftCameras* cameras = world.try_resource<LiftCameras>();
    if (!cameras) return;
    engine::Commands commands = world.commands();
    world.query<const Lifted>().without<ui::TargetCamera>().each([&](Entity node, const Lifted&) {
        const std::optional<Entity> target = lift_target(world, *cameras, node);
        if (!target) return;
        const Entity parent = world.parent(node);
        auto lifted = commands.entity(node);
        lifted.remove_parent().insert(ui::TargetCamera{*target});
        if (parent) lifted.insert(Tied{parent});
    });
}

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
            const float s = anchor->computed.inverse_scale_factor;
            const glm::vec2 centre = anchor->global_transform.translation * s;
            const glm::vec2 size = anchor->computed.size * s;
            const Box box{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
            const ui::Camera& camera = tree->camera(anchor->camera);
            const glm::vec2 view = camera.physical_size * s;
            const glm::vec2 at = beside(box, self->computed.size * s, b, view);
            const ui::Val left = ui::Val::px(at.x), top = ui::Val::px(at.y);
            if (style->left == left && style->top == top) return;
            ui::Style& out = style.write();
            out.left = left;
            out.top = top;
        });
}

void aim_lift_cameras(World& world) {
    const LiftCameras* cameras = world.try_resource<LiftCameras>();
    if (!cameras) return;
    std::array<bool, 4> wanted{};
    world.query<const ui::TargetCamera, const ui::UiNode>().each(
        [&](Entity node, const ui::TargetCamera& target, const ui::UiNode&) {
            const auto found = std::find(cameras->cameras.begin(), cameras->cameras.end(), target.camera);
            if (found != cameras->cameras.end() && shown(world, node))
                wanted[static_cast<std::size_t>(found - cameras->cameras.begin())] = true;
        });
    for (std::size_t i = 0; i < 4; ++i) {
        const engine::Camera* camera = world.get<engine::Camera>(cameras->cameras[i]);
        if (!camera || camera->active == wanted[i]) continue;
        world.get_mut<engine::Camera>(cameras->cameras[i])->active = wanted[i];
    }
}

} // namespace velmor_client::glass::lift

#include "view/sheet.hpp"

#include "app/tap.hpp"
#include "view/components.hpp"
#include "view/scroll_bar.hpp"

#include <engine/ecs/query.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/tree.hpp>

#include <algorithm>
#include <cmath>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

// The sheet's own padding, which the body reaches into so that what scrolls is clipped at the
// sheet's edge (rims, shadows and focus rings of the controls at the sides stay whole), and the
// room above and below the body's content for the same.
constexpr float SHEET_PADDING = 26;
constexpr float BODY_RIM = 6;

bool inside_sheet(const engine::World& world, Entity e) {
    for (Entity up = e; up; up = world.parent(up))
        if (world.has<Up>(up)) return true;
    return false;
}

bool scrolls(const engine::World& world, Entity e) {
    const Node* node = node_of(world, e);
    return node && node->style.overflow.y == OverflowAxis::Scroll && world.has<ScrollPosition>(e);
}

// Logical px: the top and bottom of a node's box in the window.
std::pair<float, float> extent(const Node& node) {
    const float inv = node.computed.inverse_scale_factor;
    const float centre = node.global_transform.translation.y;
    return {(centre - node.computed.size.y / 2) * inv, (centre + node.computed.size.y / 2) * inv};
}

float room_of(const Node& node) {
    return std::max((node.computed.content_size.y - node.computed.size.y) * node.computed.inverse_scale_factor, 0.0f);
}

void scroll_to(engine::World& world, Entity scroller, float offset) {
    const Node* node = node_of(world, scroller);
    if (!node) return;
    offset = std::clamp(offset, 0.0f, room_of(*node));
    auto* scroll = world.get_mut<ScrollPosition>(scroller);
    if (scroll && std::abs(scroll->offset.y - offset) > 0.1f) scroll->offset.y = offset;
}

} // namespace

float sheet_room(float height, const platform::desktop::Insets& insets) {
    return std::max(height - insets.top - insets.bottom - 2 * SHEET_MARGIN, 0.0f);
}

float sheet_room(const engine::World& world) {
    const auto* window = world.try_resource<engine::PrimaryWindow>();
    const auto* insets = world.try_resource<platform::desktop::Insets>();
    const float scale = window && window->scale_factor > 0 ? window->scale_factor : 1;
    const float height = window ? static_cast<float>(window->size.height) / scale : 780;
    return sheet_room(height, insets ? *insets : platform::desktop::Insets{});
}

void part_sheet(engine::World& world, Entity sheet) {
    const auto span = world.children(sheet);
    const std::vector<Entity> children(span.begin(), span.end());
    if (children.size() < 2) return;
    std::size_t end = children.size();
    if (end >= 3 && world.has<app::Tap>(children.back())) --end;

    // The holder reaches into the sheet's padding and carries the scroll bar; the body inside it
    // scrolls.
    Style holder;
    holder.flex_direction = FlexDirection::Column;
    holder.flex_shrink = 1;
    holder.min_height = Val::px(0);
    holder.margin = {Val::px(-SHEET_PADDING), Val::px(-SHEET_PADDING), Val::px(-BODY_RIM), Val::px(-BODY_RIM)};
    const Entity holding = world.spawn(UiNode{}, holder);
    world.insert_child(sheet, 1, holding);
    Style body;
    body.flex_direction = FlexDirection::Column;
    body.row_gap = Val::px(16);
    body.flex_shrink = 1;
    body.min_height = Val::px(0);
    body.overflow = Overflow::scroll_y();
    body.padding = {Val::px(SHEET_PADDING), Val::px(SHEET_PADDING), Val::px(BODY_RIM), Val::px(BODY_RIM)};
    const Spawner at{world, holding};
    const Entity part = at.child(UiNode{}, body, ScrollPosition{}, Body{});
    for (std::size_t i = 1; i < end; ++i) world.set_parent(children[i], part);
    scroll_bar(at, part);
}

void fit_sheets(engine::World& world, float room) {
    world.query<const Up, engine::Mut<Style>>().each([&](const Up&, engine::Mut<Style> style) {
        const Val wanted = Val::px(room);
        if (style->max_height != wanted) style.write().max_height = wanted;
    });
}

Entity sheet_scroller(const engine::World& world, Entity e) {
    for (Entity up = e; up; up = world.parent(up)) {
        if (world.has<Up>(up)) return {};
        if (scrolls(world, up) && inside_sheet(world, up)) return up;
    }
    return {};
}

void show_focused(engine::World& world, Entity& shown) {
    const Entity focus = focused(world);
    if (focus == shown) return;
    // Only a move of the keyboard's: a field focused again after its form was rebuilt, or the
    // first field of a panel just opened, leaves the view where the person left it.
    const auto* tree = world.try_resource<UiTree>();
    if (!tree || tree->focus.cause != FocusCause::Keyboard) {
        shown = focus;
        return;
    }
    const Node* node = focus ? node_of(world, focus) : nullptr;
    if (!node || node->computed.size.y <= 0) return;
    shown = focus;
    // Every scroller around the control, innermost first, brings it into its view.
    for (Entity scroller = sheet_scroller(world, focus); scroller;
         scroller = sheet_scroller(world, world.parent(scroller))) {
        const Node* around = node_of(world, scroller);
        const Node* seen = node_of(world, focus);
        if (!around || !seen) return;
        const auto [top, bottom] = extent(*seen);
        const auto [view_top, view_bottom] = extent(*around);
        const float offset = world.get<ScrollPosition>(scroller)->offset.y;
        // A rim of room around it, so that its ring shows too.
        const float rim = 8;
        if (top - rim < view_top) scroll_to(world, scroller, offset - (view_top - top + rim));
        else if (bottom + rim > view_bottom)
            scroll_to(world, scroller, offset + std::min(bottom + rim - view_bottom, top - rim - view_top));
    }
}

bool scroll_by_key(engine::World& world, std::string_view key) {
    const bool page = key == "PageUp" || key == "PageDown";
    const bool ends = key == "Home" || key == "End";
    if (!page && !ends) return false;
    const Entity focus = focused(world);
    // A text field keeps Home and End for its caret.
    if (ends && focus && world.has<EditableText>(focus)) return false;
    Entity scroller = focus ? sheet_scroller(world, focus) : Entity{};
    if (!scroller) world.query<const Body>().each([&](Entity e, const Body&) { scroller = e; });
    const Node* node = scroller ? node_of(world, scroller) : nullptr;
    if (!node) return false;
    const float offset = world.get<ScrollPosition>(scroller)->offset.y;
    const float seen = node->computed.size.y * node->computed.inverse_scale_factor;
    // A page keeps a line of what was seen, so that the eye finds its place.
    const float step = std::max(seen - 40, seen * 0.5f);
    if (key == "PageUp") scroll_to(world, scroller, offset - step);
    else if (key == "PageDown") scroll_to(world, scroller, offset + step);
    else if (key == "Home") scroll_to(world, scroller, 0);
    else scroll_to(world, scroller, room_of(*node));
    return true;
}

} // namespace velmor_client::view

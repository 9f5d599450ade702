#include "view/panel_focus.hpp"

#include "app/field.hpp"
#include "view/components.hpp"

#include <engine/ecs/query.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/tree.hpp>

namespace velmor_client::view {

using engine::Entity;
using engine::World;
namespace ui = engine::ui;

namespace {

Entity open_sheet(World& world) {
    Entity found;
    world.query<const Up>().each([&](Entity e, const Up&) {
        if (!found) found = e;
    });
    return found;
}

bool inside(const World& world, Entity top, Entity e) {
    for (Entity at = e; at && world.alive(at); at = world.parent(at))
        if (at == top) return true;
    return false;
}

// The first form field under the sheet in tree order (each node before its children).
Entity first_field(const World& world, Entity sheet) {
    std::vector<Entity> todo{sheet};
    while (!todo.empty()) {
        const Entity e = todo.back();
        todo.pop_back();
        if (const ui::Style* s = world.get<ui::Style>(e); s && s->display == ui::Display::None) continue;
        if (world.has<app::Field>(e) && world.has<ui::EditableText>(e)) return e;
        const auto children = world.children(e);
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
    }
    return {};
}

// The control under the sheet that stands for the same field or action as the one that held the
// focus before the form was built anew.
Entity same_control(const World& world, Entity sheet, const PanelFocusMemory& memory) {
    if (!memory.field && !memory.tap) return {};
    std::vector<Entity> todo{sheet};
    while (!todo.empty()) {
        const Entity e = todo.back();
        todo.pop_back();
        if (const ui::Style* s = world.get<ui::Style>(e); s && s->display == ui::Display::None) continue;
        if (world.has<ui::TabIndex>(e)) {
            const app::Field* field = world.get<app::Field>(e);
            const app::Tap* tap = world.get<app::Tap>(e);
            if (memory.field ? field && *field == *memory.field : tap && *tap == *memory.tap) return e;
        }
        const auto children = world.children(e);
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
    }
    return {};
}

void focus_into(World& world, Entity sheet) {
    const Entity field = first_field(world, sheet);
    ui::set_focus(world, field ? field : sheet, ui::FocusCause::Programmatic);
}

} // namespace

void hold_panel_focus(World& world, PanelFocusMemory& memory) {
    const Entity sheet = open_sheet(world);
    const Entity focus = ui::focused(world);
    if (!sheet) {
        if (memory.sheet) {
            // Closed: the focus goes back unless an action has put it somewhere already.
            if (!focus && memory.back && world.alive(memory.back))
                ui::set_focus(world, memory.back, ui::FocusCause::Programmatic);
            memory = {};
        }
        return;
    }
    if (sheet != memory.sheet) {
        // One panel replacing another keeps what to go back to from before the first.
        if (!memory.sheet) memory.back = focus && !inside(world, sheet, focus) ? focus : Entity{};
        memory.sheet = sheet;
        focus_into(world, sheet);
    } else if (!inside(world, sheet, focus)) {
        // The form was built anew under the focus: its first field; else the sheet holds it.
        if (memory.holder && !world.alive(memory.holder)) {
            if (const Entity same = same_control(world, sheet, memory))
                ui::set_focus(world, same, memory.shown ? ui::FocusCause::Keyboard : ui::FocusCause::Programmatic);
            else focus_into(world, sheet);
        } else ui::set_focus(world, sheet, ui::FocusCause::Programmatic);
    }
    const Entity held = ui::focused(world);
    if (held != memory.holder) {
        memory.holder = held;
        const app::Field* field = held ? world.get<app::Field>(held) : nullptr;
        const app::Tap* tap = held ? world.get<app::Tap>(held) : nullptr;
        memory.field = field ? std::optional(*field) : std::nullopt;
        memory.tap = tap ? std::optional(*tap) : std::nullopt;
    }
    const ui::UiTree* tree = world.try_resource<ui::UiTree>();
    memory.shown = tree && tree->focus.visible;
}

} // namespace velmor_client::view

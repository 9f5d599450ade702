#pragma once
// The accordion: a glass card holding items, each a title row that opens and closes the content
// below it. A closed item is cut to its title row; its "plus" turns into a cross when open.
#include "glass/accordion/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ecs/world.hpp>
#include <engine/ui/entities.hpp>

#include <string>

namespace velmor_client::glass::accordion {

// On each item: whether it is open, and whether a hairline separates it from the item above
// (every child of the accordion but the first; kept by refresh_accordion_items).
struct AccordionItem {
    bool open = false;
    bool divided = false;
    bool operator==(const AccordionItem&) const = default;
};
// The item's title row, its first child.
struct Title {
    bool operator==(const Title&) const = default;
};
// The glyph in a title row that turns with the open state.
struct Mark {
    bool operator==(const Mark&) const = default;
};

inline constexpr float OPEN_TURN = 0.7853982f; // 45°, radians
inline constexpr float TURN_EASE = 0.07f;      // seconds
inline constexpr float MAX_STEP = 0.05f;

// One item titled `label`, open or closed, with its title row; the caller spawns it under an
// Accordion and adds the content after the title.
engine::Scene accordion_title(std::string label, bool open);

// Numbers the children of every accordion whose children changed: all but the first are divided.
void refresh_accordion_items(engine::World& world);
inline constexpr const char* refresh_accordion_items_system = "accordion::refresh_accordion_items";
// On a press of a title row: toggles its item; an exclusive accordion closes the others.
void toggle_item(engine::World& world, engine::On<engine::ui::Activate>& on);
// Every frame: each item's height cut and hairline, and its glyph's turn.
void animate_accordions(engine::World& world);
inline constexpr const char* animate_accordions_system = "accordion::animate_accordions";

} // namespace velmor_client::glass::accordion

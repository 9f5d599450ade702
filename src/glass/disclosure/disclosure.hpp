#pragma once
// Disclosures: a node that is open or shut and owns a sheet, a lifted popover tied to it that is
// shown while it is open. Menus and selects are disclosures. The sheet's look is the dress part
// `disclosure::Sheet` (glass/disclosure/look.hpp).
#include "glass/disclosure/look.hpp"

#include <engine/ecs/world.hpp>
#include <engine/ui/entities.hpp>

namespace velmor_client::glass::disclosure {

struct Disclosure {
    bool open = false;
    bool operator==(const Disclosure&) const = default;
};

// A node whose children are moved into its seat (the widget's caller adds items to the
// disclosure; they belong in its sheet).
struct Host {
    bool operator==(const Host&) const = default;
};

// The node inside the sheet that receives the host's children.
struct Seat {
    bool operator==(const Seat&) const = default;
};

// A child of the widget's own structure (its trigger, its sheet): never moved into the seat.
struct Own {
    bool operator==(const Own&) const = default;
};

inline constexpr const char* seat_disclosures_system = "disclosure::seat_disclosures";
inline constexpr const char* spring_disclosures_system = "disclosure::spring_disclosures";

// Whether `node` or a node above it (parent, else the anchor it is tied to) is `target`.
bool is_above(const engine::World& world, engine::Entity node, engine::Entity target);

// Entity observer on the disclosure node: its activation flips its own Disclosure.
void toggle_disclosure(engine::World& world, engine::On<engine::ui::Activate>& on);
// Entity observer on a trigger: its activation flips the Disclosure of its parent, if any.
void disclosure_from_child(engine::World& world, engine::On<engine::ui::Activate>& on);
// Entity observer on a menu row: its activation shuts every disclosure above it.
void close_disclosure(engine::World& world, engine::On<engine::ui::Activate>& on);
// Global observer: a press shuts every open disclosure it is not inside of.
void close_on_outside_press(engine::World& world, engine::On<engine::ui::Press>& on);

// Moves the new children of each host into its seat. Runs before the lift's reparenting.
void seat_disclosures(engine::World& world);
// Shows or hides each sheet after its disclosure and its anchor's visibility; each change of
// display restarts the sheet's spring from a slightly smaller, raised place.
void spring_disclosures(engine::World& world);

// Where an opening or closing sheet's spring starts.
inline constexpr dress::Lanes SHEET_START{0.92f, 0.92f, 0.0f, -5.6f};

} // namespace velmor_client::glass::disclosure

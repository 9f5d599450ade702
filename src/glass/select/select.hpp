#pragma once
// The select: a disclosure whose sheet lists its options as menu rows and whose chosen option is
// shown in a text below it.
#include "glass/scenes/text.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ecs/world.hpp>
#include <engine/ui/entities.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace velmor_client::glass::select {

// On the select node (also its disclosure node): the options and the chosen one.
struct Chosen {
    std::vector<std::string> options;
    std::uint32_t index = 0;
    bool operator==(const Chosen&) const = default;
};

// On each option row: the option it stands for.
struct Pick {
    std::uint32_t index = 0;
    bool operator==(const Pick&) const = default;
};

// On the select's sheet: the options its rows were last built for.
struct Offered {
    std::vector<std::string> options;
    bool operator==(const Offered&) const = default;
};

// The text below the select that shows the chosen option.
struct Choice {
    bool operator==(const Choice&) const = default;
};

inline constexpr const char* show_choice_system = "select::show_choice";
inline constexpr const char* fill_option_sheet_system = "select::fill_option_sheet";

// The text that shows the chosen option, for a select's trigger.
engine::Scene choice_scene(TextRecord record);

// One option row: a menu row with the option's text that records its index when activated (and,
// as a menu row, shuts the select), spawned under `sheet`.
engine::Scene option_scene(const std::string& text, std::uint32_t index, engine::Entity sheet);

// The chosen option (empty when the index is outside the options) into every Choice text below
// each select whose Chosen changed.
void show_choice(engine::World& world);
// Rebuilds the rows of each select's sheet whose options differ from those it was built for.
void fill_option_sheet(engine::World& world);
// Entity observer on an option row: every Chosen above the row takes the row's index.
void pick_option(engine::World& world, engine::On<engine::ui::Activate>& on);

} // namespace velmor_client::glass::select

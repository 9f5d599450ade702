#pragma once
// Tabs: a container of content panes and one segmented control as its tab strip; one tab segment
// per pane, exactly one chosen, and only the chosen pane shown.
#include "glass/segmented/segmented.hpp"

#include <engine/ecs/world.hpp>

#include <string>

namespace velmor_client::glass {

// A tab segment: the segment made of `segment`, with its own padding, under `parent`.
struct TabValue {
    SegmentValue segment;
    engine::ui::Edges padding;
    engine::Entity parent;
};
engine::Scene resolve_tab_scene(TabValue value);

namespace tabs {

// The container whose children are the panes and the tab strip.
struct Tabs {
    bool operator==(const Tabs&) const = default;
};
// One content pane and its tab's label. A pane with the UI layer's checked mark asks to be chosen
// first; one with the disabled mark gets a tab that cannot be pressed.
struct Tab {
    std::string label;
    bool operator==(const Tab&) const = default;
};
// On a tab segment: the pane it shows.
struct Shows {
    engine::Entity pane;
    bool operator==(const Shows&) const = default;
};

// Rebuilds the tab segments of every Tabs whose panes changed, keeping the pane shown.
void select_tabs(engine::World& world);
inline constexpr const char* select_tabs_system = "tabs::select_tabs";
// Shows the pane of each checked tab segment and hides the others' panes.
void show_tab_panes(engine::World& world);
inline constexpr const char* show_tab_panes_system = "tabs::show_tab_panes";

} // namespace tabs

} // namespace velmor_client::glass

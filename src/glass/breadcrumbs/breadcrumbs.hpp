#pragma once
// Breadcrumbs: a trail of labels separated by slashes; pressing a crumb before the last reports it.
#include "glass/breadcrumbs/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ecs/world.hpp>
#include <engine/ui/entities.hpp>

#include <string>
#include <vector>

namespace velmor_client::glass::breadcrumbs {

// The trail, root first. Changing it rebuilds the crumbs.
struct Breadcrumbs {
    std::vector<std::string> labels;
    bool operator==(const Breadcrumbs&) const = default;
};

// Triggered on the Breadcrumbs entity when a crumb other than the current one is pressed.
struct CrumbChosen {
    std::uint64_t index = 0;
};

// The separator's space either side, and its share of full ink.
inline constexpr float SEPARATOR_MARGIN = 8;
inline constexpr float SEPARATOR_FADE = 0.55f;

// A trail of `labels` under `parent`, without crumbs until the rebuild system makes them.
engine::Scene breadcrumbs_scene(std::vector<std::string> labels, engine::Entity parent);
// One label's holder under the trail, holding that label's separator and crumb.
engine::Scene trail_scene(engine::Entity parent, std::vector<engine::Scene> crumbs);
// The separator (hidden for the first label) and the crumb button of one label.
std::vector<engine::Scene> crumb_scene(std::string label, Crumb crumb);

// Rebuilds the crumbs of every trail that changed.
void rebuild_breadcrumbs(engine::World& world);
inline constexpr const char* rebuild_breadcrumbs_system = "breadcrumbs::rebuild_breadcrumbs";
// On a press of a crumb: reports it to the trail above unless it is the current one.
void choose_crumb(engine::World& world, engine::On<engine::ui::Activate>& on);

} // namespace velmor_client::glass::breadcrumbs

#pragma once
// Pagination: a row of page buttons between previous and next arrows, with gaps for the pages
// left out of a long run.
#include "glass/pagination/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ecs/world.hpp>
#include <engine/ui/entities.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace velmor_client::glass::pagination {

// One entry of the row between the arrows: a page number, or 0 for a gap.
using Item = std::uint32_t;
inline constexpr Item GAP = 0;

// The page shown as current: 1 for page 0, else the page kept within the count (at least 1).
std::uint32_t current_page(const Pagination& p);
// The numbers and gaps between the arrows for `pages` pages around the current page `current`.
std::vector<Item> items(std::uint32_t current, std::uint32_t pages);

inline constexpr float PAGE_SIDE = 34;

// A page button for page `page` labelled `label` under `parent`.
engine::Scene page_scene(std::uint32_t page, std::string label, bool current, engine::Entity parent);
// The "…" standing for the pages left out.
engine::Scene gap_scene(engine::Entity parent);

// Rebuilds the buttons of every Pagination that changed.
void rebuild_pagination(engine::World& world);
inline constexpr const char* rebuild_pagination_system = "pagination::rebuild_pagination";
// On a press of a page button: its Pagination turns to the button's page.
void turn_page(engine::World& world, engine::On<engine::ui::Activate>& on);

} // namespace velmor_client::glass::pagination

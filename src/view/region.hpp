#pragma once
// Filling one content area: the dispatch by region kind, the conversation head, and the panel
// layer with the frame (backdrop, holder, sheet) around the open panel and the notice.
#include "app/state.hpp"
#include "view/components.hpp"
#include "view/spawn.hpp"
#include "wire/date_time.hpp"

#include <cstdint>
#include <optional>

namespace velmor_client::view {

// What one region's build sees.
struct RegionContext {
    Region::Kind kind;
    const app::AppState& state;
    wire::DateTime now;
    std::optional<engine::Entity> sheet; // panel region only: the sheet kept for the open panel
};

// Fills the region (its old children are gone, but for a kept panel frame).
void build_region(engine::World& world, engine::Entity region, const RegionContext& context);

// The open dialog's panel kind.
std::optional<PanelKind> panel_kind(const std::optional<app::Dialog>& dialog);

// The width of a panel's sheet, by panel kind.
float sheet_width(PanelKind panel);

// The conversation head: back chevron (narrow), avatar, title and line, Members, status pill.
void build_head(const Spawner& at, const app::AppState& state, wire::DateTime now);

// The text under the head's title for an actor: "your agent · harness · model", "@handle".
std::string head_line(const app::AppState& state, const wire::Actor& actor);

// Keeps the notice over the panel layer in step with the state's notice: spawned, rewritten in
// place or despawned, each only when it differs.
void show_notice(engine::World& world, engine::Entity panel_region, const std::optional<std::string>& notice);

// The open panel's content inside its sheet.
void build_panel(const Spawner& sheet, const app::AppState& state);

} // namespace velmor_client::view

/*
 * Reads the look once, then gives every marked node that same border colour.
 */
#include "theme/hairline.hpp"

#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

#include <vector>

namespace velmor_client::theme {

void tint_hairlines(engine::World& world) {
    const engine::ui::BorderColor colour{hairline_color(DARK.load(std::memory_order_relaxed) != 0)};
    std::vector<engine::Entity> marked;
    // Collected first, because set may add a component to a node the query is still walking.
    world.query<const Hairline>().each([&](engine::Entity e, const Hairline&) { marked.push_back(e); });
    for (const engine::Entity e : marked) world.set(e, colour);
}

} // namespace velmor_client::theme

/*
 * Measures the built rows of a windowed list and tells whether scrolling has come near an end of
 * the window that has more beyond it.
 */
#include "view/sidebar/window.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;

bool list_window_moved(engine::World& world, engine::Entity region) {
    ListWindow* window = world.get_mut<ListWindow>(region);
    const Node* node = node_of(world, region);
    if (!window || !node) return false;
    // A row with zero laid-out height is passed over, so a height recorded for it earlier stays.
    // Multiplying by the inverse scale factor gives logical pixels: 80 at 0.5 is kept as 40.
    for (const auto& [key, entry] : window->shown)
        if (const Node* shown = node_of(world, entry); shown && shown->computed.size.y > 0)
            window->heights[key] = shown->computed.size.y * shown->computed.inverse_scale_factor;
    if (!window->above && !window->below) return false;
    const auto* scroll = world.get<ScrollPosition>(region);
    const float offset = scroll ? scroll->offset.y : 0;
    const float visible = node->computed.size.y * node->computed.inverse_scale_factor;
    // A third of the margin is slack, so that small scrolls build nothing.
    const float slack = LIST_MARGIN / 3;
    return (window->above && offset - window->top < slack) ||
           (window->below && offset + visible > window->bottom - slack);
}

} // namespace velmor_client::view

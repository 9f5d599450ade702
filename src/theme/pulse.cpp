/*
 * A glow's alpha comes from the clock and the entity's index alone, so no phase is stored between
 * frames. Without a Time resource the glows hold still.
 */
#include "theme/pulse.hpp"

#include <engine/app/time.hpp>
#include <engine/ui/entities.hpp>

#include <cmath>
#include <utility>
#include <vector>

namespace velmor_client::theme {

float pulse_alpha(float peak, double elapsed_seconds, std::uint32_t entity_index) {
    // Each step of k leads by 0.9 radians: entity 8 has k = 1 and runs about 0.41 s ahead of
    // entity 7.
    const double k = static_cast<double>(entity_index % 7);
    const double wave = 0.5 + 0.5 * std::sin(elapsed_seconds * 2.2 + k * 0.9);
    return static_cast<float>(peak * (0.55 + 0.45 * wave));
}

void pulse_glow(engine::World& world) {
    const auto* time = world.try_resource<engine::Time>();
    const double elapsed = time ? time->elapsed_seconds : 0;
    // Written after the walk: a first shadow is an insertion.
    std::vector<std::pair<engine::Entity, engine::ui::BoxShadow>> glows;
    world.query<const Pulse>().each([&](engine::Entity e, const Pulse& pulse) {
        engine::ui::Color colour = pulse.colour;
        colour.a = pulse_alpha(pulse.peak, elapsed, e.index);
        glows.emplace_back(e,
                           engine::ui::BoxShadow{colour, engine::ui::Val::px(0), engine::ui::Val::px(0),
                                                 engine::ui::Val::px(pulse.spread), engine::ui::Val::px(pulse.blur)});
    });
    // The list holds this one glow, so other shadows on the node are replaced.
    for (const auto& [e, glow] : glows) world.set(e, engine::ui::BoxShadows{{glow}});
}

} // namespace velmor_client::theme

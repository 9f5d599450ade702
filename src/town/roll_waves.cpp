/*
 * Each streak's pose is worked out afresh from its seed and the elapsed time, so skipped frames
 * cause no drift. Rotation keeps its spawned value.
 */
#include "town/systems.hpp"
#include "town/waves.hpp"

#include <engine/app/time.hpp>
#include <engine/render/transform.hpp>

namespace velmor_client::town {

void roll_waves(engine::World& world) {
    const auto* time = world.try_resource<engine::Time>();
    const float elapsed = time ? time->elapsed_f32() : 0.0f;
    world.query<const Wave, engine::Transform, engine::Visibility>().each(
        [&](const Wave& wave, engine::Transform& transform, engine::Visibility& visibility) {
            const WavePose pose = wave_pose(wave.seed, elapsed);
            transform.translation = pose.translation;
            transform.scale = pose.scale;
            // Set on the streak's root; the parts are its children and follow it.
            visibility = pose.hidden ? engine::Visibility::hidden : engine::Visibility::inherited;
        });
}

} // namespace velmor_client::town

#include "town/town_plugin.hpp"

#include "town/clear.hpp"
#include "town/systems.hpp"

#include <engine/render_plugin/components.hpp>
#include <engine/render_plugin/transform_plugin.hpp>

namespace velmor_client::town {

void TownPlugin::build(engine::App& app) {
    // The stores the render plugin keeps; here too, so that the scene builds with no renderer.
    app.init_resource<engine::Assets<engine::MeshData>>();
    app.init_resource<engine::Assets<engine::StandardMaterial>>();
    app.init_resource<engine::Assets<engine::CustomMaterialDesc>>();
    app.insert_resource(Clear{});
    app.add_systems(engine::Schedule::Startup, engine::system(spawn_town_system, spawn_town));
    app.add_systems(engine::Schedule::Update, engine::system(roll_waves_system, roll_waves));
    app.add_systems(engine::Schedule::Update, engine::system(tint_town_system, tint_town));
    // Before the transforms are propagated, so that the camera's first frame is already fitted.
    app.add_systems(engine::Schedule::PostUpdate,
                    engine::system(fit_eye_system, fit_eye).before(engine::transform_propagate_set));
}

} // namespace velmor_client::town

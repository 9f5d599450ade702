/*
 * The window's size and the interface's cover are turned into the camera's zoom and place. The
 * camera's rotation is only read, so its right and up stay fixed while it slides. Values are
 * compared before write(), so a settled view is not written again.
 */
#include "town/clear.hpp"
#include "town/fit.hpp"
#include "town/scene.hpp"
#include "town/systems.hpp"

#include <engine/render_plugin/components.hpp>
#include <engine/render_plugin/window_plugin.hpp>

#include <glm/geometric.hpp>

#include <algorithm>
#include <variant>

namespace velmor_client::town {

void fit_eye(engine::World& world) {
    const auto* primary = world.try_resource<engine::PrimaryWindow>();
    if (!primary) return;
    const Clear* clear = world.try_resource<Clear>();
    const float scale = primary->scale_factor > 0 ? primary->scale_factor : 1.0f;
    // Clear is in logical pixels, so the window must be too: 1600 pixels at scale 2 count as 800.
    const glm::vec2 window{std::max(primary->size.width / scale, 1.0f), std::max(primary->size.height / scale, 1.0f)};

    world.query<const Eye, engine::Mut<engine::Camera>, engine::Mut<engine::Transform>>().each(
        [&](const Eye&, engine::Mut<engine::Camera> camera, engine::Mut<engine::Transform> transform) {
            const EyeFit fit = fit_eye_to(window, clear ? *clear : Clear{}, transform->right(), transform->up());
            if (const auto* ortho = std::get_if<engine::Orthographic>(&camera->projection)) {
                // A camera still on another scaling mode, such as the AutoMin it is spawned with,
                // gives null here and is switched to FixedVertical.
                const auto* mode = std::get_if<engine::scaling::FixedVertical>(&ortho->scaling_mode);
                if (!mode || mode->viewport_height != fit.viewport_height)
                    std::get<engine::Orthographic>(camera.write().projection).scaling_mode =
                        engine::scaling::FixedVertical{fit.viewport_height};
            }
            if (glm::distance(transform->translation, fit.translation) > 0.0001f)
                transform.write().translation = fit.translation;
        });
}

} // namespace velmor_client::town

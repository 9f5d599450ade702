/*
 * The water mesh is cut again only when the town camera's view changes. The camera's matrix is
 * rebuilt here and compared with the one kept in SeaSheet; a difference stores the new matrix and
 * refills the same mesh asset, so its handle stays valid.
 */
#include "town/scene.hpp"
#include "town/sheet.hpp"
#include "town/systems.hpp"

#include <engine/render/projection.hpp>
#include <engine/render/transform.hpp>
#include <engine/render_plugin/components.hpp>
#include <engine/render_plugin/window_plugin.hpp>

#include <glm/common.hpp>
#include <glm/matrix.hpp>

#include <optional>

namespace velmor_client::town {

void cut_sheet(engine::World& world) {
    const auto* primary = world.try_resource<engine::PrimaryWindow>();
    const SeaSheet* sheet = world.try_resource<SeaSheet>();
    if (!primary || !sheet) return;
    std::optional<glm::mat4> view_projection;
    world.query<const Eye, const engine::Camera, const engine::Transform>().each(
        [&](const Eye&, const engine::Camera& camera, const engine::Transform& transform) {
            // As the renderer has it: the projection follows the viewport's size in pixels, and the
            // camera, which has no parent, is placed by its own transform.
            glm::vec2 size(float(primary->size.width), float(primary->size.height));
            if (camera.viewport) size = {float(camera.viewport->width), float(camera.viewport->height)};
            // At least one pixel each way, so that a window of size zero cannot bring a zero into
            // the aspect ratio.
            view_projection = engine::projection_matrix(camera.projection, glm::max(size, glm::vec2(1))) *
                              glm::inverse(transform.matrix());
        });
    // The comparison is exact, and seen_by starts as all zeros, which no usable view equals, so
    // the first run cuts.
    if (!view_projection || *view_projection == sheet->seen_by) return;
    const engine::Handle<engine::MeshData> mesh = sheet->mesh;
    world.resource_mut<SeaSheet>().seen_by = *view_projection;
    if (auto cut = world.resource_mut<engine::Assets<engine::MeshData>>().get_mut(mesh))
        **cut = sheet_seen_by(*view_projection);
}

} // namespace velmor_client::town

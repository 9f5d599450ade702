// UI cameras are render camera entities; the UI tree keeps a camera of its own for each, for
// layout and picking, brought in step here every frame before the layout.
#include <engine/ui_plugin/ui_plugin.hpp>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// The part of its target a camera shows: its place from the window's top left and its size, in
// physical pixels, and the scale of its pixels.
struct Placement {
    glm::vec2 origin{0};
    glm::vec2 size{0};
    float scale_factor = 1;
    bool on_window = true;
};

Placement placement(const World& world, const Camera& camera, const UiView& view) {
    Placement out;
    if (camera.target.image) {
        out.on_window = false;
        if (const auto* images = world.try_resource<Assets<Picture>>())
            if (auto image = images->get(*camera.target.image))
                out.size = {static_cast<float>((*image)->width), static_cast<float>((*image)->height)};
    } else {
        out.size = {static_cast<float>(std::max(view.size.width, 0)),
                    static_cast<float>(std::max(view.size.height, 0))};
        out.scale_factor = view.scale_factor > 0 ? view.scale_factor : 1.0f;
    }
    if (camera.viewport) {
        out.origin = {static_cast<float>(camera.viewport->x), static_cast<float>(camera.viewport->y)};
        out.size = {static_cast<float>(std::max(camera.viewport->width, 0)),
                    static_cast<float>(std::max(camera.viewport->height, 0))};
    }
    return out;
}

} // namespace

void sync_ui_cameras(World& world) {
    ui::UiTree* tree = world.try_resource_mut<ui::UiTree>();
    const UiView* view = world.try_resource<UiView>();
    if (!tree || !view) return;
    // Cameras whose entity is gone, or is no UI camera any more, stop drawing and are free again.
    for (std::uint32_t i = 0; i < tree->camera_count(); ++i) {
        ui::Camera& camera = tree->camera(ui::CameraId{i});
        if (!camera.entity) continue;
        const Entity e = Entity::from_bits(*camera.entity);
        if (world.alive(e) && world.has<UiCamera>(e) && world.has<Camera>(e)) continue;
        camera = ui::Camera{};
        camera.active = false;
    }
    world.query<const Camera, const UiCamera>().each([&](Entity e, const Camera& camera, const UiCamera& ui_camera) {
        std::optional<ui::CameraId> id = tree->camera_of(e.bits());
        if (!id) {
            // A free camera: one no entity drives and that is not drawing (or, for the default
            // UI camera, the tree's own default one, so roots laid out before keep their camera).
            for (std::uint32_t i = 0; i < tree->camera_count() && !id; ++i) {
                const ui::Camera& c = tree->camera(ui::CameraId{i});
                if (!c.entity && (!c.active || (ui_camera.default_ui && c.default_ui))) id = ui::CameraId{i};
            }
            if (!id) id = tree->add_camera(ui::Camera{});
        }
        const Placement at = placement(world, camera, *view);
        ui::Camera& c = tree->camera(*id);
        c.entity = e.bits();
        c.order = camera.order;
        c.active = camera.active;
        c.default_ui = ui_camera.default_ui;
        c.origin = at.origin;
        c.physical_size = at.size;
        c.scale_factor = at.scale_factor;
        c.on_window = at.on_window;
    });
}

} // namespace engine

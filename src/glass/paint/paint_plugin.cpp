#include "glass/paint/paint_plugin.hpp"

#include "glass/paint/gather.hpp"
#include "glass/paint/passes.hpp"
#include "glass/paint/prepare.hpp"
#include "glass/paint/shader_source.hpp"

#include <engine/render_plugin/render_plugin.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace velmor_client::glass::paint {

namespace {

// What the frame hook hands the view pass; CPU data only.
struct Shared {
    PreparedFrame frame;
    bool uploaded = false;
};

// The view the UI is drawn on: the topmost active camera on the window (the last of equals).
std::optional<std::uint64_t> ui_view(const engine::Frame& frame) {
    const engine::CameraView* top = nullptr;
    for (const engine::CameraView& camera : frame.cameras)
        if (camera.active && !camera.target.image && (!top || camera.order >= top->order)) top = &camera;
    if (!top) return std::nullopt;
    return top->id;
}

engine::FrameHook glass_frame_hook(std::string shader) {
    auto shared = std::make_shared<Shared>();
    return [shared, shader = std::move(shader), installed = false, failed = false](
               engine::World& world, engine::Renderer& renderer, engine::Frame& frame) mutable {
        if (failed) return;
        if (!installed) {
            auto made = GlassPasses::create(shader);
            if (!made) {
                // Said once; the program goes on without glass.
                std::fprintf(stderr, "%s\n", made.error().c_str());
                failed = true;
                return;
            }
            // The passes live in the renderer's pass, so they go with it, while its GL context is there.
            std::shared_ptr<GlassPasses> passes = std::move(*made);
            renderer.add_view_pass(engine::PassPhase::glass, "glass", [shared, passes](engine::ViewContext& view) {
                const ViewQuads* mine = shared->frame.find(view.camera.id);
                if (!mine) return;
                if (!shared->uploaded) {
                    passes->upload(shared->frame.all);
                    shared->uploaded = true;
                }
                passes->draw(view, shared->frame.all, *mine);
            });
            installed = true;
        }
        // Every UI camera is drawn on one view for now: its painters' lists in camera order.
        std::vector<std::pair<engine::ui::CameraId, const Painter*>> painters;
        world.query<const Painter, const PaintedCamera>().each(
            [&](const Painter& painter, const PaintedCamera& camera) { painters.emplace_back(camera.camera, &painter); });
        const auto* tree = world.try_resource<engine::ui::UiTree>();
        std::stable_sort(painters.begin(), painters.end(), [&](const auto& a, const auto& b) {
            const auto order = [&](engine::ui::CameraId id) {
                return tree && id.index < tree->camera_count() ? tree->camera(id).order : 0;
            };
            return order(a.first) < order(b.first);
        });
        std::vector<Quad> quads;
        for (const auto& [camera, painter] : painters) {
            if (tree && camera.index < tree->camera_count() && !tree->camera(camera).active) continue;
            quads.insert(quads.end(), painter->quads.begin(), painter->quads.end());
        }
        std::vector<ViewList> lists;
        if (const auto view = ui_view(frame)) lists.push_back({*view, quads, frame.window_width, frame.window_height});
        prepare_frame(lists, shared->frame);
        shared->uploaded = false;
    };
}

}  // namespace

void PaintPlugin::build(engine::App& app) {
    app.add_systems(engine::Schedule::PostUpdate,
                    engine::system(gather_layers_system, gather_layers).after(engine::ui_layout_system));
    app.world().init_resource<engine::FrameHooks>().hooks.push_back(
        glass_frame_hook(shader_ ? *shader_ : std::string(paint_shader())));
}

}  // namespace velmor_client::glass::paint

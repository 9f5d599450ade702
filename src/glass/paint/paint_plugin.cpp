#include "glass/paint/paint_plugin.hpp"

#include "glass/paint/gather.hpp"
#include "glass/paint/passes.hpp"
#include "glass/paint/prepare.hpp"
#include "glass/paint/shader_source.hpp"

#include <engine/render_plugin/render_plugin.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <cstdio>
#include <memory>

namespace velmor_client::glass::paint {

namespace {

// What the frame hook hands the view pass; CPU data only.
struct Shared {
    PreparedFrame frame;
    bool uploaded = false;
};

engine::FrameHook glass_frame_hook(std::string shader) {
    auto shared = std::make_shared<Shared>();
    return [shared, shader = std::move(shader), installed = false](engine::World& world, engine::Renderer& renderer,
                                                                   engine::Frame&) mutable {
        if (!installed) {
            // The passes live in the renderer's pass, so they go with it, while its GL context is
            // there. They are made when the pass first prepares, which software GL does while it
            // draws the first meshes.
            // A shader that does not compile is said once; the program goes on without glass.
            auto passes = engine::made_once<GlassPasses>(
                [shader, cache = renderer.program_cache(), vertex = renderer.fullscreen_vertex()] {
                    return GlassPasses::create(shader, engine::separable_programs(), cache, vertex);
                });
            renderer.add_view_pass(
                engine::PassPhase::glass, "glass",
                [shared, passes](engine::ViewContext& view) {
                    const auto range = shared->frame.find(view.camera.id);
                    if (!range) return;
                    GlassPasses* made = passes();
                    if (!made) return;
                    const std::span<const Quad> all = shared->frame.all;
                    auto region = glass_region(all.subspan(range->first, range->end - range->first), view.target_width,
                                               view.target_height);
                    if (!region) return;
                    if (!shared->uploaded) {
                        made->upload(all);
                        shared->uploaded = true;
                    }
                    made->draw(view, all, ViewQuads{range->first, range->end, std::move(*region)});
                    if (const auto error = made->take_error()) std::fprintf(stderr, "%s\n", error->c_str());
                },
                [shared, passes](engine::ViewContext& view) {
                    const auto range = shared->frame.find(view.camera.id);
                    if (!range) return;
                    GlassPasses* made = passes();
                    if (!made) return;
                    const auto mine =
                        std::span<const Quad>(shared->frame.all).subspan(range->first, range->end - range->first);
                    if (const auto region = glass_region(mine, view.target_width, view.target_height))
                        made->prepare(view, mine, *region);
                });
            installed = true;
        }
        // Each camera with a painter is a view of its own, named by the camera entity.
        std::vector<ViewList> lists;
        world.query<const Painter>().each([&](engine::Entity camera, const Painter& painter) {
            lists.push_back({camera.bits(), painter.quads});
        });
        prepare_frame(lists, shared->frame);
        shared->uploaded = false;
    };
}

// The UI's default camera, which the UI layer spawns and every ordinary screen is drawn with,
// paints glass.
void paint_default_ui_camera(engine::World& world) {
    const auto* camera = world.try_resource<engine::DefaultUiCamera>();
    if (!camera || !world.alive(camera->entity) || world.has<Painter>(camera->entity)) return;
    world.insert(camera->entity, Painter{});
}

} // namespace

void PaintPlugin::build(engine::App& app) {
    app.add_systems(engine::Schedule::Startup,
                    engine::system(paint_default_ui_camera_system, paint_default_ui_camera));
    app.add_systems(engine::Schedule::PostUpdate,
                    engine::system(gather_layers_system, gather_layers).after(engine::ui_layout_system));
    app.world().init_resource<engine::FrameHooks>().hooks.push_back(
        glass_frame_hook(shader_ ? *shader_ : std::string(paint_shader())));
}

} // namespace velmor_client::glass::paint

#include <engine/render_plugin/render_plugin.hpp>

#include <engine/ecs.hpp>
#include <engine/render_plugin/transform_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>

#include <cstdio>

namespace engine {

namespace {

void render_frame(World& world) {
    RenderContext* context = world.try_resource_mut<RenderContext>();
    if (!context || !context->renderer || !context->window) return;
    Frame frame = collect_frame(world);
    if (FrameHooks* hooks = world.try_resource_mut<FrameHooks>())
        for (std::size_t i = 0; i < hooks->hooks.size(); ++i) hooks->hooks[i](world, *context->renderer, frame);
    context->renderer->render(frame);
    context->window->present();
}

} // namespace

Frame collect_frame(World& world) {
    Frame frame;
    if (const PrimaryWindow* primary = world.try_resource<PrimaryWindow>(); primary && primary->window) {
        const PhysicalSize size = primary->window->physical_size();
        frame.window_width = size.width;
        frame.window_height = size.height;
    }
    if (const Time* time = world.try_resource<Time>()) frame.time = time->elapsed_f32();
    world.query<const Camera, const GlobalTransform, Opt<const Layers>, Opt<const InheritedVisibility>>().each(
        [&](Entity e, const Camera& camera, const GlobalTransform& placed, const Layers* layers,
            const InheritedVisibility*) {
            CameraView view;
            view.id = e.bits();
            view.order = camera.order;
            view.active = camera.active;
            view.clear = camera.clear;
            view.layers = layers ? layers->bits : default_layers;
            view.viewport = camera.viewport;
            view.projection = camera.projection;
            view.world = placed.matrix;
            view.target = camera.target;
            frame.cameras.push_back(view);
        });
    world.query<const Mesh3d, const MeshMaterial, const GlobalTransform, Opt<const InheritedVisibility>,
                Opt<const Layers>>()
        .each([&](const Mesh3d& mesh, const MeshMaterial& material, const GlobalTransform& placed,
                  const InheritedVisibility* visibility, const Layers* layers) {
            if (visibility && !visibility->visible) return;
            frame.items.push_back(
                DrawItem{mesh.mesh, material.material, placed.matrix, layers ? layers->bits : default_layers});
        });
    return frame;
}

Renderer* renderer(World& world) {
    RenderContext* context = world.try_resource_mut<RenderContext>();
    return context ? context->renderer.get() : nullptr;
}

void RenderPlugin::build(App& app) {
    app.add_plugin(TransformPlugin{});
    app.init_resource<FrameHooks>();
    app.require<Camera, Transform>();
    app.require<Camera, Visibility>();
    app.require<Mesh3d, Transform>();
    app.require<Mesh3d, Visibility>();
    app.add_systems(Schedule::Last, system(render_frame_system, render_frame));
}

void RenderPlugin::finish(App& app) {
    const PrimaryWindow* primary = app.world().try_resource<PrimaryWindow>();
    if (!primary || !primary->window) return;
    auto made = Renderer::create(settings_);
    if (!made) {
        std::fprintf(stderr, "%s\n", made.error().c_str());
        app.world().send(AppExit{1});
        return;
    }
    app.insert_resource(RenderContext{primary->window, std::move(*made)});
}

} // namespace engine

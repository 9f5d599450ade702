/*
 * Each frame, brings changed assets onto the GPU, gathers cameras and visible meshes into a Frame,
 * passes it to the hooks, then renders and presents it. build() registers the stores, the settings
 * and the system; finish() makes the renderer only when there is a PrimaryWindow, so without one
 * the system returns at once. A mesh is filtered twice: visible_meshes() asks whether its assets
 * live in their stores, collect_frame() whether they have GPU copies. Uploading must therefore
 * come before collecting, or new assets would miss the frame.
 */
#include <engine/render_plugin/render_plugin.hpp>

#include <engine/ecs.hpp>
#include <engine/render_plugin/transform_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>

#include <cstdio>

namespace engine {

namespace {

void render_frame(World& world) {
    RenderContext* context = world.try_resource_mut<RenderContext>();
    // finish() inserts RenderContext and GpuAssets together, so past this check the GpuAssets
    // lookup below needs no test of its own.
    if (!context || !context->renderer || !context->window) return;
    Renderer& r = *context->renderer;
    r.stage_done("systems");
    GpuAssets& gpu = world.resource_mut<GpuAssets>();
    upload_assets(world, r, gpu);
    // Read again every frame, so a changed resource shows in the same frame; when it is absent the
    // renderer keeps the setting it has.
    if (const ClearColor* clear = world.try_resource<ClearColor>()) r.settings().clear_color = clear->color;
    if (const AmbientLight* light = world.try_resource<AmbientLight>()) r.settings().ambient = light->color;
    Frame frame = collect_frame(world, &gpu);
    // Hooks run in index order, after the upload and before the frame is rendered.
    if (FrameHooks* hooks = world.try_resource_mut<FrameHooks>())
        for (std::size_t i = 0; i < hooks->hooks.size(); ++i) hooks->hooks[i](world, r, frame);
    r.stage_done("collect");
    r.render(frame);
    context->window->present();
    r.stage_done("present");
}

// Also false when the world has no store for T, so callers need not check for one.
template <class T> bool live(const World& world, Handle<T> handle) {
    const Assets<T>* store = world.try_resource<Assets<T>>();
    return store && store->contains(handle);
}

} // namespace

// Each instance returned has exactly one of `standard` and `custom` set; collect_frame() relies on
// that. Nothing here depends on the GPU.
std::vector<MeshInstance> visible_meshes(World& world) {
    std::vector<MeshInstance> out;
    world
        .query<const Mesh3d, const GlobalTransform, Opt<const StandardMaterial3d>, Opt<const CustomMaterial3d>,
               Opt<const InheritedVisibility>, Opt<const Layers>>()
        .each([&](Entity e, const Mesh3d& mesh, const GlobalTransform& placed, const StandardMaterial3d* standard,
                  const CustomMaterial3d* custom, const InheritedVisibility* visibility, const Layers* layers) {
            // An entity without InheritedVisibility counts as visible.
            if (visibility && !visibility->visible) return;
            if (!live(world, mesh.mesh)) return;
            MeshInstance instance{
                e, mesh.mesh, std::nullopt, std::nullopt, placed.matrix, layers ? layers->bits : default_layers};
            // A live standard material wins over a custom one; a dead one falls through to the
            // custom one, and with neither the mesh is left out.
            if (standard && live(world, standard->material)) instance.standard = standard->material;
            else if (custom && live(world, custom->material)) instance.custom = custom->material;
            else return;
            out.push_back(instance);
        });
    return out;
}

// Without `gpu` the frame holds cameras but no draw items, and cameras that target an image are
// dropped too.
Frame collect_frame(World& world, const GpuAssets* gpu) {
    Frame frame;
    float window_scale = 1;
    if (const PrimaryWindow* primary = world.try_resource<PrimaryWindow>(); primary && primary->window) {
        const PhysicalSize size = primary->window->physical_size();
        frame.window_width = size.width;
        frame.window_height = size.height;
        // A scale of zero or less falls back to 1.
        window_scale = primary->scale_factor > 0 ? primary->scale_factor : 1.0f;
    }
    if (const Time* time = world.try_resource<Time>()) frame.time = time->elapsed_f32();
    world.query<const Camera, const GlobalTransform, Opt<const Layers>>().each(
        [&](Entity e, const Camera& camera, const GlobalTransform& placed, const Layers* layers) {
            CameraView view;
            view.id = e.bits();
            view.order = camera.order;
            view.active = camera.active;
            view.clear = camera.clear;
            view.layers = layers ? layers->bits : default_layers;
            view.viewport = camera.viewport;
            view.projection = camera.projection;
            view.world = placed.matrix;
            view.resolution = camera.resolution;
            // The window's scale does not apply to an image: at a window scale of 2, a camera
            // drawing to an image still gets 1.
            view.scale_factor = camera.target.image ? 1.0f : window_scale;
            if (camera.target.image) {
                const auto image = gpu ? gpu->image(*camera.target.image) : std::nullopt;
                if (!image) return; // an image not (yet) on the GPU is no target
                view.target = RenderTarget::to_image(*image);
            }
            frame.cameras.push_back(view);
        });
    if (!gpu) return frame;
    for (const MeshInstance& instance : visible_meshes(world)) {
        const auto mesh = gpu->mesh(instance.mesh);
        // Dereferencing `custom` is sound because an instance without `standard` has it.
        const auto material = instance.standard ? gpu->material(*instance.standard) : gpu->material(*instance.custom);
        // An asset without a GPU copy, such as a custom material that failed to build, skips its
        // draw and leaves the rest of the frame intact.
        if (mesh && material) frame.items.push_back(DrawItem{*mesh, *material, instance.world, instance.layers});
    }
    return frame;
}

// Null until finish() has made a renderer, and so also when there is no window.
Renderer* renderer(World& world) {
    RenderContext* context = world.try_resource_mut<RenderContext>();
    return context ? context->renderer.get() : nullptr;
}

void RenderPlugin::build(App& app) {
    app.add_plugin(TransformPlugin{});
    app.init_resource<FrameHooks>();
    app.init_resource<Assets<MeshData>>();
    app.init_resource<Assets<StandardMaterial>>();
    app.init_resource<Assets<CustomMaterialDesc>>();
    app.init_resource<Assets<Picture>>();
    // A colour the app inserted earlier is kept; the plugin's settings only fill the gap.
    if (!app.world().has_resource<ClearColor>()) app.insert_resource(ClearColor{settings_.clear_color});
    if (!app.world().has_resource<AmbientLight>()) app.insert_resource(AmbientLight{settings_.ambient});
    // The camera and mesh queries need GlobalTransform, which TransformPlugin in turn requires of
    // every Transform.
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
    // On failure neither resource is inserted, so render_frame() does nothing in whatever still
    // runs before the exit.
    if (!made) {
        std::fprintf(stderr, "%s\n", made.error().c_str());
        app.world().send(AppExit{1});
        return;
    }
    app.insert_resource(RenderContext{primary->window, std::move(*made)});
    app.insert_resource(GpuAssets{});
}

} // namespace engine

#pragma once
// Draws every frame, in Last, what the world's cameras see of its meshes, through engine_render,
// and shows it in the primary window. Adds the TransformPlugin and the asset stores (resources
// Assets<MeshData>, Assets<StandardMaterial>, Assets<CustomMaterialDesc>, Assets<Picture>) and the
// ClearColor and AmbientLight resources: systems make and change those with no GL, and each frame
// the renderer uploads what changed. Add it after the WindowPlugin. Without a window (or when the
// renderer cannot start, which prints its sentence and ends the app with code 1) the systems still
// run and draw nothing. Other plugins take part in each frame's drawing through FrameHooks.
#include <engine/app/app.hpp>
#include <engine/render/renderer.hpp>
#include <engine/render_plugin/components.hpp>
#include <engine/window/window.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

inline constexpr const char* render_frame_system = "render_frame";

struct RenderContext {
    std::shared_ptr<Window> window; // kept open until the renderer's GL objects are gone
    std::unique_ptr<Renderer> renderer;
};

// Runs inside the render system once the frame is collected, just before it is drawn and
// presented, with the renderer's GL context current: the place for other plugins to add their view
// passes once and views of their own (e.g. one for an overlay when no camera draws on the window).
using FrameHook = std::function<void(World&, Renderer&, Frame&)>;
struct FrameHooks {
    std::vector<FrameHook> hooks; // in the order added
};

// What a pass draws with, made by the first call and handed out by every later one; null once
// making it failed, which is said once on standard error. For passes that make their programs
// when they first prepare (see Renderer::add_view_pass).
template <class T> std::function<T*()> made_once(std::function<expected<std::unique_ptr<T>, std::string>()> make) {
    struct Made {
        std::function<expected<std::unique_ptr<T>, std::string>()> make;
        std::unique_ptr<T> thing;
        bool failed = false;
    };
    auto made = std::make_shared<Made>(Made{std::move(make), nullptr, false});
    return [made]() -> T* {
        if (!made->thing && !made->failed) {
            auto created = made->make();
            if (created) made->thing = std::move(*created);
            else std::fprintf(stderr, "%s\n", created.error().c_str());
            made->failed = !created;
        }
        return made->thing.get();
    };
}

class RenderPlugin : public Plugin {
public:
    explicit RenderPlugin(RenderSettings settings = {}) : settings_(settings) {}
    void build(App& app) override;
    void finish(App& app) override;

private:
    RenderSettings settings_;
};

// The app's renderer, or null when there is none.
Renderer* renderer(World& world);

// The GPU copies of the world's assets, kept in step by the render system (a resource once a
// renderer exists). A handle whose asset is gone, or failed to upload, has no copy.
struct GpuAssets {
    template <class G> struct Copy {
        std::uint32_t generation = 0;
        std::uint64_t revision = 0;
        std::optional<G> gpu;
    };
    std::vector<Copy<MeshHandle>> meshes;
    std::vector<Copy<MaterialHandle>> standard_materials;
    std::vector<Copy<MaterialHandle>> custom_materials;
    std::vector<Copy<ImageHandle>> images;
    // What each custom material's program was built from: its stages' code and its tables.
    struct CustomSource {
        std::string code;
        std::vector<MaterialTableUse> tables;
        bool operator==(const CustomSource&) const = default;
    };
    std::vector<CustomSource> custom_sources;
    std::uint64_t seen[4] = {0, 0, 0, 0};    // the stores' revisions at the last upload

    std::optional<MeshHandle> mesh(Handle<MeshData> h) const { return find(meshes, h); }
    std::optional<MaterialHandle> material(Handle<StandardMaterial> h) const { return find(standard_materials, h); }
    std::optional<MaterialHandle> material(Handle<CustomMaterialDesc> h) const { return find(custom_materials, h); }
    std::optional<ImageHandle> image(Handle<Picture> h) const { return find(images, h); }

private:
    template <class G, class T> static std::optional<G> find(const std::vector<Copy<G>>& copies, Handle<T> h) {
        if (h.index >= copies.size() || copies[h.index].generation != h.generation) return std::nullopt;
        return copies[h.index].gpu;
    }
};

// Uploads the assets that changed since the last call (a sentence on standard error for a custom
// material that does not build; its meshes are not drawn until it changes again).
void upload_assets(World& world, Renderer& renderer, GpuAssets& gpu);

// A visible mesh entity as the frame sees it, in asset terms.
struct MeshInstance {
    Entity entity;
    Handle<MeshData> mesh;
    std::optional<Handle<StandardMaterial>> standard;
    std::optional<Handle<CustomMaterialDesc>> custom;
    glm::mat4 world{1};
    RenderLayers layers = default_layers;
};
// The meshes to draw now: visible, with a material and live assets. Needs no GL.
std::vector<MeshInstance> visible_meshes(World& world);

// The frame the render plugin would draw now: active cameras with their placement, and, given the
// GPU copies, the visible meshes. Needs no GL.
Frame collect_frame(World& world, const GpuAssets* gpu = nullptr);

} // namespace engine

// The world's assets onto the GPU: each store is walked only when its revision moved, and each
// asset is uploaded only when its own revision or generation did.
#include <engine/render_plugin/render_plugin.hpp>

#include <engine/ecs.hpp>

#include <cstdio>

namespace engine {

namespace {

// `copies` runs parallel to the store's slots, each entry recording the generation and revision
// last handled and the GPU handle, if any. `upload` receives that handle by reference and fills or
// reuses it, even when the slot now holds a different asset; `same_asset` tells the two cases
// apart.
template <class T, class G, class Upload, class Drop>
void sync(const Assets<T>* store, std::vector<GpuAssets::Copy<G>>& copies, std::uint64_t& seen, Upload upload,
          Drop drop) {
    if (!store || store->revision() == seen) return;
    seen = store->revision();
    store->each_slot([&](Handle<T> handle, const T* value, std::uint64_t revision) {
        // Slot indices may run ahead of the list: index 5 with 2 entries grows it to 6, the new
        // ones empty.
        if (copies.size() <= handle.index) copies.resize(handle.index + 1);
        auto& copy = copies[handle.index];
        if (copy.generation == handle.generation && copy.revision == revision) return;
        // Must be computed before the next line overwrites the generation it compares.
        const bool same_asset = copy.generation == handle.generation;
        copy.generation = handle.generation;
        // Recorded before the upload, so one that fails is not tried again until the asset
        // changes.
        copy.revision = revision;
        if (!value) {
            if (copy.gpu) drop(*copy.gpu);
            // Cleared so that a later asset in this slot is added afresh and does not reuse a
            // removed handle.
            copy.gpu.reset();
            return;
        }
        upload(handle.index, *value, copy.gpu, same_asset);
    });
}

} // namespace

void upload_assets(World& world, Renderer& renderer, GpuAssets& gpu) {
    sync(
        world.try_resource<Assets<MeshData>>(), gpu.meshes, gpu.seen[0],
        [&](std::uint32_t, const MeshData& mesh, std::optional<MeshHandle>& copy, bool) {
            if (copy) renderer.replace_mesh(*copy, mesh);
            else copy = renderer.add_mesh(mesh);
        },
        [&](MeshHandle h) { renderer.remove_mesh(h); });

    sync(
        world.try_resource<Assets<StandardMaterial>>(), gpu.standard_materials, gpu.seen[1],
        [&](std::uint32_t, const StandardMaterial& material, std::optional<MaterialHandle>& copy, bool) {
            // Writing in place keeps the handle; a null lookup falls through to adding the
            // material.
            if (StandardMaterial* there = copy ? renderer.standard_material(*copy) : nullptr) *there = material;
            else copy = renderer.add_material(material);
        },
        [&](MaterialHandle h) { renderer.remove_material(h); });

    sync(
        world.try_resource<Assets<CustomMaterialDesc>>(), gpu.custom_materials, gpu.seen[2],
        [&](std::uint32_t index, const CustomMaterialDesc& material, std::optional<MaterialHandle>& copy,
            bool same_asset) {
            if (gpu.custom_sources.size() <= index) gpu.custom_sources.resize(index + 1);
            // The zero byte between the shaders keeps "ab" + "c" distinct from "a" + "bc"; the two
            // flags follow as one byte each.
            GpuAssets::CustomSource source{material.vertex + '\0' + material.fragment + (material.per_pixel ? '\1' : '\0') +
                                                (material.traced ? '\1' : '\0'),
                                            material.tables};
            // The same program and tables with new uniform bytes (a tint, a time) is only a buffer write.
            if (copy && same_asset && gpu.custom_sources[index] == source) {
                renderer.set_uniforms(*copy, material.uniforms);
                return;
            }
            // Any other change rebuilds the material. The old one goes first, so if the build
            // fails the slot has no copy, and the meshes using it are not drawn until the asset
            // changes.
            if (copy) renderer.remove_material(*copy);
            copy.reset();
            gpu.custom_sources[index] = std::move(source);
            auto made = renderer.add_material(material);
            if (made) copy = *made;
            else std::fprintf(stderr, "%s\n", made.error().c_str());
        },
        [&](MaterialHandle h) { renderer.remove_material(h); });

    sync(
        world.try_resource<Assets<Picture>>(), gpu.images, gpu.seen[3],
        [&](std::uint32_t, const Picture& picture, std::optional<ImageHandle>& copy, bool) {
            if (copy) renderer.replace_image(*copy, picture);
            else copy = renderer.add_picture(picture);
        },
        [&](ImageHandle h) { renderer.remove_image(h); });
}

} // namespace engine

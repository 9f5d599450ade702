// Assets with no GL: meshes, materials and images are made, changed and removed by systems, and a
// handle that names nothing is a sentence.
#include <engine/ecs.hpp>
#include <engine/render_plugin/render_plugin.hpp>

#include <gtest/gtest.h>

namespace engine {
namespace {

// A handle is an index plus a generation, printed as index.generation. Box starts as 0.1; once it
// is removed, the next add takes index 0 back with another generation, so box no longer matches
// what sits in its slot.
TEST(Assets, AHandleNamesItsOwnAssetOnlyAndAStaleOneIsASentence) {
    Assets<MeshData> meshes;
    const Handle<MeshData> box = meshes.add(cuboid({1, 2, 3}));
    const Handle<MeshData> sheet = meshes.add(plane(1, 2));
    ASSERT_EQ(meshes.size(), 2u);
    // Six faces of four corners: faces do not share vertices, or there would be 8.
    EXPECT_EQ((*meshes.get(box))->positions.size(), 24u);
    EXPECT_EQ((*meshes.get(sheet))->indices.size(), 3u * 2 * 9);

    ASSERT_TRUE(meshes.remove(box));
    // The freed slot is used again, under a new generation: the old handle does not reach it.
    const Handle<MeshData> again = meshes.add(cuboid({4, 4, 4}));
    EXPECT_EQ(again.index, box.index);
    EXPECT_NE(again.generation, box.generation);

    struct Case {
        const char* name;
        Handle<MeshData> handle;
        std::string sentence;
    };
    // The default handle is tried while slot 0 is in use by the second cuboid, so 0.0 must fail on
    // its generation, not because the slot is empty.
    const Case cases[] = {
        {"removed", box, "There is no mesh 0.1: it was removed or never made."},
        {"never made", Handle<MeshData>{7, 1}, "There is no mesh 7.1: it was removed or never made."},
        {"default", Handle<MeshData>{}, "There is no mesh 0.0: it was removed or never made."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(meshes.contains(c.handle)) << c.name;
        auto read = meshes.get(c.handle);
        // ASSERT stops the test here, before error() is read from a result that holds a mesh.
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error(), c.sentence) << c.name;
        EXPECT_EQ(meshes.get_mut(c.handle).error(), c.sentence) << c.name;
        EXPECT_EQ(meshes.set(c.handle, MeshData{}).error(), c.sentence) << c.name;
        EXPECT_EQ(meshes.remove(c.handle).error(), c.sentence) << c.name;
    }
    // Two adds, one removal and one more add leave 2; the failed set() and remove() calls above
    // changed nothing.
    EXPECT_EQ(meshes.size(), 2u);

    // The noun in the sentence follows the asset type, and a store that never held anything
    // answers in the same form.
    Assets<CustomMaterialDesc> custom;
    EXPECT_EQ(custom.get(Handle<CustomMaterialDesc>{2, 3}).error(),
              "There is no custom material 2.3: it was removed or never made.");
}

TEST(Assets, ChangesMoveTheRevisionReadsDoNot) {
    Assets<StandardMaterial> materials;
    const Handle<StandardMaterial> sand = materials.add(StandardMaterial{Color::srgb_hex(0xE8D8B0)});
    // Taken after add(), so that what moves the number below is the get_mut() access and not the
    // making of the asset.
    const std::uint64_t made = materials.revision();
    ASSERT_TRUE(materials.get(sand));
    EXPECT_EQ(materials.revision(), made);
    (*materials.get_mut(sand))->base_color = Color::srgb_hex(0x102030);
    EXPECT_GT(materials.revision(), made);
    // Stays 0 if no slot is visited, and the last check then fails, since the revision is above
    // made by now.
    std::uint64_t seen = 0;
    // Slots carry a revision of their own. With one asset, changed last, it equals the revision of
    // the whole store.
    materials.each_slot([&](Handle<StandardMaterial> h, const StandardMaterial* m, std::uint64_t revision) {
        EXPECT_EQ(h, sand);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->base_color, Color::srgb_hex(0x102030));
        seen = revision;
    });
    EXPECT_EQ(seen, materials.revision());
}

// The town's way of working, headless: a start-up system spawns meshes with materials, a later
// one tints them; the frame's meshes follow, and nothing needs a window.
struct Spawned {
    // Kept as a resource so that the tint system and the test body can reach what the start-up
    // system made.
    Handle<MeshData> island;
    Handle<StandardMaterial> sand;
    Handle<CustomMaterialDesc> sea;
    Entity shore, water;
};

TEST(RenderPluginAssets, SystemsSpawnAndTintMeshesWithNoGl) {
    App app;
    app.add_plugin(RenderPlugin{});
    app.add_systems(
        Schedule::Startup, system("spawn", [](World& w) {
            Spawned s;
            s.island = w.resource_mut<Assets<MeshData>>().add(cuboid({4, 1, 4}));
            s.sand = w.resource_mut<Assets<StandardMaterial>>().add(StandardMaterial{Color::srgb_hex(0xE8D8B0)});
            // The shader texts are not GLSL. That does no harm here, because without a renderer
            // nothing compiles them.
            s.sea = w.resource_mut<Assets<CustomMaterialDesc>>().add(
                CustomMaterialDesc{"sea", "vertex", "fragment", std::vector<std::byte>(16, std::byte{1}), {}});
            s.shore = w.spawn(Mesh3d{s.island}, StandardMaterial3d{s.sand}, Transform::from_translation({0, 1, 0}));
            s.water = w.spawn(Mesh3d{w.resource_mut<Assets<MeshData>>().add(plane(10, 4))}, CustomMaterial3d{s.sea});
            w.insert_resource(s);
        }));
    // Captured by reference: the test flips it between runs to choose the frame in which the tint
    // system acts.
    bool dark = false;
    app.add_systems(Schedule::Update, system("tint", [&dark](World& w) {
                        if (!dark) return;
                        const Spawned& s = w.resource<Spawned>();
                        // ASSERT inside the lambda leaves the system, not the test; the failure is
                        // still recorded.
                        ASSERT_TRUE(w.resource_mut<Assets<StandardMaterial>>().set(
                            s.sand, StandardMaterial{Color::srgb_hex(0x303840)}));
                        auto sea = w.resource_mut<Assets<CustomMaterialDesc>>().get_mut(s.sea);
                        ASSERT_TRUE(sea);
                        (*sea)->uniforms.assign(16, std::byte{2});
                        w.set_resource(ClearColor{Color::srgb_hex(0x101418)});
                    }));
    ASSERT_TRUE(run_headless(app, 1));
    World& w = app.world();
    EXPECT_EQ(renderer(w), nullptr);
    const Spawned s = w.resource<Spawned>();

    std::vector<MeshInstance> meshes = visible_meshes(w);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].entity, s.shore);
    EXPECT_EQ(meshes[0].standard, s.sand);
    // Column 3 of the world matrix is the translation, so [3][1] is the y of (0, 1, 0).
    EXPECT_EQ(meshes[0].world[3][1], 1);
    EXPECT_EQ(meshes[1].custom, s.sea);

    const std::uint64_t before = w.resource<Assets<StandardMaterial>>().revision();
    dark = true;
    // Carries on with the same world. Start-up systems do not run again, or the count of one after
    // the removal below would be too high.
    ASSERT_TRUE(run_headless(app, 1));
    EXPECT_GT(w.resource<Assets<StandardMaterial>>().revision(), before);
    EXPECT_EQ((*w.resource<Assets<StandardMaterial>>().get(s.sand))->base_color, Color::srgb_hex(0x303840));
    EXPECT_EQ((*w.resource<Assets<CustomMaterialDesc>>().get(s.sea))->uniforms[0], std::byte{2});
    EXPECT_EQ(w.resource<ClearColor>().color, Color::srgb_hex(0x101418));

    // A mesh whose material is gone is not drawn, and nothing fails.
    dark = false;
    // The tint system is switched off first: its set() on the removed handle would return an error
    // and fail its ASSERT. The shore entity stays alive and still holds the stale handle.
    ASSERT_TRUE(w.resource_mut<Assets<StandardMaterial>>().remove(s.sand));
    meshes = visible_meshes(w);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].entity, s.water);
    ASSERT_TRUE(run_headless(app, 1));
}

} // namespace
} // namespace engine

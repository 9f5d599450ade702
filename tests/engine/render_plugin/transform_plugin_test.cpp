// Placement and visibility down the hierarchy, and what the renderer would be handed: no GL.
#include <engine/ecs.hpp>
#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/transform_plugin.hpp>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Multiplying by (0, 0, 0, 1) leaves only the matrix's translation, so the result is where the
// entity's own origin lands in the world. EXPECT_NE does not stop the test, so a missing component
// is answered with -1e9, a place that none of the checks expects.
glm::vec3 origin_of(const World& world, Entity e) {
    const GlobalTransform* placed = world.get<GlobalTransform>(e);
    EXPECT_NE(placed, nullptr);
    return placed ? glm::vec3(placed->matrix * glm::vec4(0, 0, 0, 1)) : glm::vec3(-1e9f);
}

// A missing component gives false, which alone would satisfy an EXPECT_FALSE; the EXPECT_NE is
// what makes that case fail.
bool shown(const World& world, Entity e) {
    const InheritedVisibility* v = world.get<InheritedVisibility>(e);
    EXPECT_NE(v, nullptr);
    return v && v->visible;
}

TEST(TransformPlugin, PlacementComposesAndVisibilityIsInheritedDownTheHierarchy) {
    App app;
    app.add_plugin(TransformPlugin{});
    World& w = app.world();
    Transform scaled = Transform::from_translation({10, 0, 0});
    // The scale shows whether offsets go through the parent's matrix: the child's x is 10 + 2 * 1
    // = 12 and shown_child's y is 2 * 3 = 6. With a scale of 1, merely adding up the offsets would
    // pass too.
    scaled.scale = {2, 2, 2};
    const Entity root = w.spawn(scaled, Visibility::hidden);
    const Entity child = w.spawn(Transform::from_translation({1, 0, 0}), Visibility::inherited);
    // Visible rather than inherited: it must show although its root is hidden.
    const Entity shown_child = w.spawn(Transform::from_translation({0, 3, 0}), Visibility::visible);
    const Entity grandchild = w.spawn(Transform::from_translation({0, 0, 1}), Visibility::inherited);
    w.set_parent(child, root);
    w.set_parent(shown_child, root);
    w.set_parent(grandchild, child);
    // A grouping entity with no placement of its own does not cut its children off.
    const Entity group = w.spawn(Name{"group"});
    const Entity grouped = w.spawn(Transform::from_translation({5, 5, 5}), Visibility::inherited);
    w.set_parent(grouped, group);
    ASSERT_TRUE(run_headless(app, 1));

    EXPECT_EQ(origin_of(w, root), glm::vec3(10, 0, 0));
    EXPECT_EQ(origin_of(w, child), glm::vec3(12, 0, 0));
    EXPECT_EQ(origin_of(w, grandchild), glm::vec3(12, 0, 2));
    EXPECT_EQ(origin_of(w, shown_child), glm::vec3(10, 6, 0));
    EXPECT_EQ(origin_of(w, grouped), glm::vec3(5, 5, 5));
    EXPECT_FALSE(shown(w, root));
    EXPECT_FALSE(shown(w, child));
    EXPECT_FALSE(shown(w, grandchild));
    EXPECT_TRUE(shown(w, shown_child));
    EXPECT_TRUE(shown(w, grouped));

    // Changes show in the next frame; a moved parent carries its children.
    w.insert(root, Visibility::inherited);
    // Only the translation is reset; the scale of 2 stays, so the grandchild is expected at 2 *
    // (1, 0, 1) = (2, 0, 2).
    w.get_mut<Transform>(root)->translation = {0, 0, 0};
    ASSERT_TRUE(run_headless(app, 1));
    EXPECT_TRUE(shown(w, grandchild));
    EXPECT_EQ(origin_of(w, grandchild), glm::vec3(2, 0, 2));
    // The child becomes a root with its own Transform unchanged. The doubling is gone, and the
    // grandchild lands at (1, 0, 0) + (0, 0, 1).
    w.remove_parent(child);
    ASSERT_TRUE(run_headless(app, 1));
    EXPECT_EQ(origin_of(w, grandchild), glm::vec3(1, 0, 1));
}

TEST(RenderPlugin, FrameHoldsTheCamerasAndOnlyTheVisibleMeshes) {
    App app;
    app.add_plugin(RenderPlugin{}); // no window: nothing is drawn, the frame is still collected
    World& w = app.world();
    Camera ui;
    ui.order = 1;
    ui.clear = ClearColorConfig::no_clear();
    ui.resolution = 0.5f;
    const Entity eye = w.spawn(Camera{}, Transform::from_translation({0, 0, 10}));
    const Entity overlay = w.spawn(ui, Layers{2});
    const Handle<MeshData> crest_mesh = w.resource_mut<Assets<MeshData>>().add(plane(1, 1));
    const Handle<MeshData> hull = w.resource_mut<Assets<MeshData>>().add(cuboid({1, 1, 1}));
    const Handle<StandardMaterial> paint = w.resource_mut<Assets<StandardMaterial>>().add(StandardMaterial{});
    const Entity wave = w.spawn(Transform::from_translation({3, 0, 0}), Visibility::hidden);
    // Spawned with neither Transform nor Visibility, so where it is placed and whether it is drawn
    // have to come from the wave.
    const Entity crest = w.spawn(Mesh3d{crest_mesh}, StandardMaterial3d{paint});
    w.set_parent(crest, wave);
    const Entity boat =
        w.spawn(Mesh3d{hull}, StandardMaterial3d{paint}, Transform::from_translation({0, 1, 0}), Layers{3});
    w.spawn(Mesh3d{hull}); // no material: not drawn
    ASSERT_TRUE(run_headless(app, 1, 0.5));
    EXPECT_EQ(renderer(w), nullptr);

    Frame frame = collect_frame(w);
    EXPECT_FLOAT_EQ(frame.time, 0.5f);
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_EQ(frame.cameras[0].id, eye.bits());
    // glm matrices are indexed by column first, so world[3] is the translation and [2] its z.
    EXPECT_EQ(frame.cameras[0].world[3][2], 10);
    EXPECT_EQ(frame.cameras[1].id, overlay.bits());
    EXPECT_EQ(frame.cameras[1].layers, 2u);
    EXPECT_EQ(frame.cameras[1].clear.mode, ClearColorConfig::Mode::none);
    EXPECT_EQ(frame.cameras[1].resolution, 0.5f);
    EXPECT_TRUE(frame.items.empty()); // nothing is on a GPU

    // The frame's items stay empty without a GPU, so visibility is checked on this list instead.
    std::vector<MeshInstance> meshes = visible_meshes(w);
    ASSERT_EQ(meshes.size(), 1u); // the crest is hidden with its wave
    EXPECT_EQ(meshes[0].entity, boat);
    EXPECT_EQ(meshes[0].layers, 3u);
    EXPECT_EQ(meshes[0].world[3][1], 1);

    w.insert(wave, Visibility::inherited);
    ASSERT_TRUE(run_headless(app, 1));
    meshes = visible_meshes(w);
    ASSERT_EQ(meshes.size(), 2u);
    // No order of the list is relied on. If the crest were missing, this would pick another mesh,
    // and the boat, at x 0, would fail the check.
    const MeshInstance& moved = meshes[0].entity == crest ? meshes[0] : meshes[1];
    EXPECT_EQ(moved.world[3][0], 3); // placed by its parent
}

} // namespace
} // namespace engine

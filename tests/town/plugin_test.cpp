// The town plugin in an app with no window and no renderer: the scene it builds, and its three
// systems at work on it.
#include "town/clear.hpp"
#include "town/fit.hpp"
#include "town/scene.hpp"
#include "town/sea.hpp"
#include "town/town_plugin.hpp"
#include "town/waves.hpp"

#include "theme/dark.hpp"

#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render/transform.hpp>
#include <engine/render_plugin/window_plugin.hpp>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <map>
#include <set>

namespace velmor_client::town {
namespace {

// One app per test, built from the real render and town plugins but with no window. SetUp only
// adds plugins and resources: nothing is spawned until a test calls app.startup() or runs a frame
// through step() or choose(). The helpers below read what the town left in the world, so they need
// one of those calls first.
class TownApp : public ::testing::Test {
protected:
    void SetUp() override {
        app.add_plugin(engine::RenderPlugin{}); // with no window: its stores and transforms, no drawing
        app.add_plugin(TownPlugin{});
        // The theme plugin is not added, so the choice is put in by hand; choose() changes this
        // same resource.
        app.insert_resource(theme::ThemeChoice{});
    }

    engine::World& world() { return app.world(); }
    // The assertion ends only this helper, not the test that called it: a failed frame is reported
    // and the test goes on.
    void step(double seconds = 1.0 / 60) { ASSERT_TRUE(app.update_by(seconds)); }
    // Runs a frame after the change, so that the town's systems have seen the new choice by the
    // time this returns.
    void choose(bool dark) {
        world().resource_mut<theme::ThemeChoice>().dark = dark ? 1 : 0;
        step();
    }
    engine::Entity eye() {
        engine::Entity found;
        world().query<const Eye>().each([&](engine::Entity e, const Eye&) { found = e; });
        return found;
    }
    const Tints& tints() { return world().resource<Tints>(); }
    // Goes from the kind of material to its handle in Tints and on to the stored material. The
    // lookup is dereferenced unchecked, so the material must still be in the store.
    engine::Color colour(TownMaterial which) {
        const auto& store = world().resource<engine::Assets<engine::StandardMaterial>>();
        return (*store.get(tints().materials[static_cast<std::size_t>(which)].material))->base_color;
    }
    // Reads the water's values back out of the custom material and returns a copy, so a test can
    // keep one look's sea and compare it after a switch.
    Sea sea() {
        const auto& store = world().resource<engine::Assets<engine::CustomMaterialDesc>>();
        return *read_sea(**store.get(tints().sea));
    }

    engine::App app;
};

TEST_F(TownApp, StartsWithNothingCoveringTheWindow) {
    ASSERT_TRUE(app.startup());
    EXPECT_EQ(world().resource<Clear>(), Clear{});
}

TEST_F(TownApp, BuildsTheIslandTheWaterAndTheWavesFromSharedMeshesAndMaterials) {
    ASSERT_TRUE(app.startup());
    // Few assets for many entities: 121 slabs, 121 blocks and three parts for each wave all draw
    // on six meshes and six plain materials.
    EXPECT_EQ(world().resource<engine::Assets<engine::MeshData>>().size(), 6u);
    EXPECT_EQ(world().resource<engine::Assets<engine::StandardMaterial>>().size(), 6u);
    EXPECT_EQ(world().resource<engine::Assets<engine::CustomMaterialDesc>>().size(), 1u);

    // The slab of every cell, by its place: tops at height 0 (slab centres at -0.05).
    std::map<std::pair<int, int>, engine::Handle<engine::StandardMaterial>> slabs;
    int blocks = 0, water = 0;
    const auto block = tints().materials[static_cast<std::size_t>(TownMaterial::block)].material;
    // One pass sorts every top-level mesh. An optional component arrives as a null pointer where
    // the entity lacks it, and leaving out children keeps the waves' parts from being counted as
    // slabs.
    world()
        .query<const engine::Mesh3d, const engine::Transform, engine::Opt<const engine::StandardMaterial3d>,
               engine::Opt<const engine::CustomMaterial3d>>()
        .without<engine::ChildOf>()
        .each([&](const engine::Mesh3d&, const engine::Transform& t, const engine::StandardMaterial3d* plain,
                  const engine::CustomMaterial3d* custom) {
            if (custom) {
                EXPECT_EQ(custom->material, tints().sea);
                ++water;
            } else if (plain && plain->material == block) {
                // Blocks are told from slabs only by their material handle, and are counted rather
                // than kept by place.
                EXPECT_FLOAT_EQ(t.translation.y, -0.5f);
                ++blocks;
            } else if (plain) {
                // Any other plain top-level mesh is taken for a slab, so a new kind of mesh in the
                // scene would fail here or in the count below.
                EXPECT_FLOAT_EQ(t.translation.y, -0.05f);
                // The cast cuts toward zero. If two slabs fell on one cell, the later would
                // replace the earlier and the map would hold fewer than 121.
                slabs[{static_cast<int>(t.translation.x), static_cast<int>(t.translation.z)}] = plain->material;
            }
        });
    // 11 × 11 cells, from -5 to 5 each way.
    EXPECT_EQ(slabs.size(), 121u);
    EXPECT_EQ(blocks, 121);
    EXPECT_EQ(water, 1);
    const auto inner = tints().materials[static_cast<std::size_t>(TownMaterial::inner_top)].material;
    const auto ring = tints().materials[static_cast<std::size_t>(TownMaterial::ring_top)].material;
    // A cell is inner while both coordinates lie within 4 of the middle: (4, 4) is inner, but (5,
    // 0) is ring because one coordinate reaches 5.
    const struct {
        int x, z;
        bool inner;
    } cells[] = {{0, 0, true},    {4, 4, true},   {-4, 3, true}, {5, 0, false},
                 {-5, -5, false}, {2, -5, false}, {5, 5, false}};
    for (const auto& cell : cells)
        EXPECT_EQ(slabs[std::pair(cell.x, cell.z)], cell.inner ? inner : ring) << cell.x << "," << cell.z;
    int ring_count = 0;
    for (const auto& [place, material] : slabs) ring_count += material == ring;
    // The outermost cells: 121 less the inner 9 × 9 = 81 leaves 40.
    EXPECT_EQ(ring_count, 40);
}

TEST_F(TownApp, EveryWaveStartsHiddenTurnedToItsTravelWithThreeParts) {
    ASSERT_TRUE(app.startup());
    std::set<std::uint32_t> seeds;
    world().query<const Wave, const engine::Transform, const engine::Visibility>().each(
        [&](engine::Entity e, const Wave& wave, const engine::Transform& t, const engine::Visibility& v) {
            seeds.insert(wave.seed);
            // Only startup has run, so this is the state the waves are spawned in, before any
            // frame has posed them.
            EXPECT_EQ(v, engine::Visibility::hidden) << "seed " << wave.seed;
            // The streak's local +Z runs along the waves' travel.
            const glm::vec3 travel = t.rotation * glm::vec3(0, 0, 1);
            // The squares of the two numbers add up to about 1, so the streak lies flat as well as
            // pointing the right way.
            EXPECT_NEAR(travel.x, 0.5523f, 1e-4);
            EXPECT_NEAR(travel.z, 0.8336f, 1e-4);
            EXPECT_EQ(world().children(e).size(), 3u);
        });
    // Distinct unsigned seeds, as many as there are waves and none above wave_count - 1, can only
    // be 0 to wave_count - 1 with no gaps.
    EXPECT_EQ(seeds.size(), wave_count);
    EXPECT_EQ(*seeds.rbegin(), wave_count - 1);
}

TEST_F(TownApp, WavesFollowTheirSeedAndTheTime) {
    for (int i = 0; i < 90; ++i) step(0.05); // 4.5 seconds
    // Read after the last frame, so it is the time that frame posed the waves with. The
    // comparisons below can therefore be exact.
    const float now = world().resource<engine::Time>().elapsed_f32();
    int shown = 0;
    world().query<const Wave, const engine::Transform, const engine::Visibility>().each(
        [&](engine::Entity e, const Wave& wave, const engine::Transform& t, const engine::Visibility& v) {
            const WavePose pose = wave_pose(wave.seed, now);
            EXPECT_EQ(t.translation, pose.translation) << "seed " << wave.seed;
            EXPECT_EQ(t.scale, pose.scale) << "seed " << wave.seed;
            EXPECT_EQ(v == engine::Visibility::hidden, pose.hidden) << "seed " << wave.seed;
            shown += !pose.hidden;
            // The parts show with their streak.
            for (engine::Entity part : world().children(e)) {
                // The inherited value must already match in the same frame, so visibility has to
                // be passed down to the parts after the streaks are posed.
                const auto* visibility = world().get<engine::InheritedVisibility>(part);
                ASSERT_NE(visibility, nullptr);
                EXPECT_EQ(visibility->visible, !pose.hidden);
            }
        });
    // Some waves shown and some hidden at this moment, so the loop has checked both cases.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, static_cast<int>(wave_count));
}

TEST_F(TownApp, TintsInTheChosenLookAndSwitchingBackRestoresTheSameValues) {
    choose(true);
    EXPECT_EQ(colour(TownMaterial::inner_top), engine::Color::srgb_hex(0x3D5F63));
    EXPECT_EQ(colour(TownMaterial::wave_front), engine::Color::srgb_hex(0x141B44));
    EXPECT_EQ(sea().light.w, 1.0f); // the moon
    std::array<engine::Color, 6> dark_colours;
    for (std::size_t i = 0; i < 6; ++i) dark_colours[i] = colour(static_cast<TownMaterial>(i));
    const Sea dark_sea = sea();

    choose(false);
    EXPECT_EQ(colour(TownMaterial::inner_top), engine::Color::srgb_hex(0xD9EFCF));
    EXPECT_EQ(colour(TownMaterial::ring_top), engine::Color::srgb_hex(0xF8F0DC));
    EXPECT_EQ(sea().light.w, 0.0f); // the sun
    // Without this, the equality after switching back would also hold for a sea that never
    // changed.
    EXPECT_NE(sea(), dark_sea);

    choose(true);
    // Compared exactly: a look must be set outright, not worked out from the colours it replaces,
    // or repeated switches would drift.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(colour(static_cast<TownMaterial>(i)), dark_colours[i]) << i;
    EXPECT_EQ(sea(), dark_sea);
    // The place, size and land of the water are never touched.
    EXPECT_EQ(sea().land, Sea{}.land);
    // Only x, y and z are compared, since w tells sun from moon and does change with the look.
    EXPECT_EQ(glm::vec3(sea().light), glm::vec3(Sea{}.light));
}

TEST_F(TownApp, LeavesTheColoursAloneWhileTheChoiceStaysTheSame) {
    // Gets the first frame, in which the choice is new, out of the way before the colour is
    // altered by hand.
    step();
    auto& store = world().resource_mut<engine::Assets<engine::StandardMaterial>>();
    const auto crest = tints().materials[static_cast<std::size_t>(TownMaterial::wave_crest)].material;
    (*store.get_mut(crest))->base_color = engine::Color::linear(1, 0, 0);
    step();
    // The red survives a frame, so the materials are not written again while the choice stands.
    EXPECT_EQ(colour(TownMaterial::wave_crest), engine::Color::linear(1, 0, 0));
}

TEST_F(TownApp, ASeaMaterialThatIsGoneIsSkipped) {
    step();
    // Both removals must succeed, or the frame below would not meet a missing material at all.
    ASSERT_TRUE(world().resource_mut<engine::Assets<engine::CustomMaterialDesc>>().remove(tints().sea));
    ASSERT_TRUE(world().resource_mut<engine::Assets<engine::StandardMaterial>>().remove(tints().materials[0].material));
    choose(true);
    // A material that is still there must take its dark colour: a gap must not stop the rest from
    // being tinted.
    EXPECT_EQ(colour(TownMaterial::block), engine::Color::srgb_hex(0x4B4C73));
}

// The window is in physical pixels but the cover in logical ones: 2360 pixels at scale 2 with 304
// covered must give the same fit as 1180 at scale 1. Heights and moves are in world units.
struct EyeCase {
    const char* name;
    engine::PhysicalSize window;
    float scale_factor;
    Clear clear;
    float viewport_height;
    float moved_right;
};

TEST_F(TownApp, TheCameraFitsTheClearPartOfTheWindowBeforeItsFirstFrame) {
    // Left cover: 1180 - 304 = 876 clear pixels must hold 19 units, about 0.02169 a pixel. Times
    // 780 that is 16.918 units of height, and half the cover, 152 pixels, moves the camera 3.2968
    // to the left.
    const EyeCase cases[] = {
        {"no cover", {1180, 780}, 1, {}, 13, 0},
        {"left cover", {1180, 780}, 1, {.left = 304}, 16.918f, -3.2968f},
        {"left cover at scale 2", {2360, 1560}, 2, {.left = 304}, 16.918f, -3.2968f},
    };
    for (const EyeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case, because the test is about the very first frame.
        engine::App fresh;
        fresh.add_plugin(engine::RenderPlugin{});
        fresh.add_plugin(TownPlugin{});
        fresh.insert_resource(theme::ThemeChoice{});
        fresh.insert_resource(engine::PrimaryWindow{nullptr, c.window, c.scale_factor, true});
        // Set before the first update and so must outlast startup: if it were reset, the left
        // cover would give a height of 13.
        fresh.world().set_resource(c.clear);
        ASSERT_TRUE(fresh.update_by(0));
        engine::Entity camera;
        fresh.world().query<const Eye>().each([&](engine::Entity e, const Eye&) { camera = e; });
        const auto& projection = std::get<engine::Orthographic>(fresh.world().get<engine::Camera>(camera)->projection);
        const auto* mode = std::get_if<engine::scaling::FixedVertical>(&projection.scaling_mode);
        ASSERT_NE(mode, nullptr);
        EXPECT_NEAR(mode->viewport_height, c.viewport_height, 1e-3);
        EXPECT_EQ(fresh.world().get<engine::Camera>(camera)->order, -1);
        // Already where the frame draws from: moved before the transforms were propagated.
        const engine::Transform& t = *fresh.world().get<engine::Transform>(camera);
        // The last column of the propagated matrix is the position in the world.
        const glm::vec3 drawn(fresh.world().get<engine::GlobalTransform>(camera)->matrix[3]);
        EXPECT_NEAR(glm::distance(drawn, t.translation), 0, 1e-5);
        EXPECT_NEAR(glm::dot(t.translation - eye_home, t.right()), c.moved_right, 1e-3);
        // The whole move is as long as its part along the camera's right, so there is none up or
        // forward.
        EXPECT_NEAR(glm::length(t.translation - eye_home), std::abs(c.moved_right), 1e-3);
        // It still looks at the island.
        EXPECT_NEAR(glm::dot(glm::normalize(-eye_home), t.forward()), 1, 1e-5);
    }
}

// With no PrimaryWindow there is nothing to fit to, so the camera keeps a scaling that shows at
// least 19 × 13 units and stays at its resting place.
TEST_F(TownApp, WithoutAWindowTheCameraKeepsItsOwnScaling) {
    step();
    const auto& projection = std::get<engine::Orthographic>(world().get<engine::Camera>(eye())->projection);
    const auto* mode = std::get_if<engine::scaling::AutoMin>(&projection.scaling_mode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->min_width, 19);
    EXPECT_EQ(mode->min_height, 13);
    EXPECT_EQ(world().get<engine::Transform>(eye())->translation, eye_home);
}

} // namespace
} // namespace velmor_client::town

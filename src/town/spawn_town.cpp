#include "town/fit.hpp"
#include "town/scene.hpp"
#include "town/sea.hpp"
#include "town/systems.hpp"
#include "town/waves.hpp"

#include <engine/render/transform.hpp>

#include <cstdlib>
#include <utility>

namespace velmor_client::town {

namespace {

constexpr int island_reach = 5;           // tiles from -5 to 5 each way: 11 × 11
constexpr int inner_reach = 4;            // the inner 9 × 9 take the inner top
constexpr float sea_half = 400;           // the sea reaches the edge of every view

// Turns a streak's local +Z to the waves' travel direction (0.5523, 0, 0.8336).
const glm::quat wave_turn(0.95750499f, 0, 0.28841671f, 0);

void spawn_camera(engine::World& world) {
    engine::Camera camera;
    camera.order = -1; // under every interface camera
    // The sea's shader is the costliest work of a frame on a software renderer; drawn at half the
    // window's resolution and filtered up, it keeps its look at about a third of the cost.
    camera.resolution = 0.5f;
    camera.projection = engine::Orthographic{
        .near = 0.1f,
        .far = 600,
        .viewport_origin = {0.5f, 0.5f},
        .scaling_mode = engine::scaling::AutoMin{eye_min_width, eye_min_height},
        .scale = 1,
    };
    world.spawn(Eye{}, std::move(camera),
                engine::Transform::from_translation(eye_home).looking_at({0, 0, 0}, {0, 1, 0}));
}

} // namespace

TintedMaterial town_material(engine::Assets<engine::StandardMaterial>& materials, ColourPair colours) {
    return {materials.add(engine::StandardMaterial{}), colours};
}

std::array<WavePart, 3>
wave_meshes(engine::Assets<engine::MeshData>& meshes,
            const std::array<std::pair<RowRange, engine::Handle<engine::StandardMaterial>>, 3>& parts) {
    std::array<WavePart, 3> made;
    for (std::size_t i = 0; i < parts.size(); ++i)
        made[i] = {meshes.add(wave_mesh(parts[i].first.first, parts[i].first.last)), parts[i].second};
    return made;
}

void spawn_town(engine::World& world) {
    auto& materials = world.resource_mut<engine::Assets<engine::StandardMaterial>>();
    Tints tints;
    for (std::size_t i = 0; i < tints.materials.size(); ++i)
        tints.materials[i] = town_material(materials, town_colours[i]);
    auto material = [&](TownMaterial which) { return tints.materials[static_cast<std::size_t>(which)].material; };

    tints.sea = world.resource_mut<engine::Assets<engine::CustomMaterialDesc>>().add(sea_material(Sea{}));
    world.insert_resource(tints);

    spawn_camera(world);

    auto& meshes = world.resource_mut<engine::Assets<engine::MeshData>>();
    const auto slab = meshes.add(engine::cuboid({1, 0.1f, 1}));
    const auto block = meshes.add(engine::cuboid({1, 0.8f, 1}));
    const std::array<WavePart, 3> wave = wave_meshes(meshes, {{
                                                                 {{0, 2}, material(TownMaterial::wave_back)},
                                                                 {{2, 3}, material(TownMaterial::wave_crest)},
                                                                 {{3, 4}, material(TownMaterial::wave_front)},
                                                             }});

    // Every tile's top lies at height 0; its block reaches down to -0.9. Spawned by kind (inner
    // tops, ring tops, blocks) so that each kind is drawn as one run of one mesh and material.
    const auto each_tile = [](auto&& spawn) {
        for (int x = -island_reach; x <= island_reach; ++x)
            for (int z = -island_reach; z <= island_reach; ++z)
                spawn(glm::vec3(static_cast<float>(x), 0, static_cast<float>(z)),
                      std::abs(x) <= inner_reach && std::abs(z) <= inner_reach);
    };
    for (const bool tops_of_inner : {true, false})
        each_tile([&](glm::vec3 at, bool inner) {
            if (inner != tops_of_inner) return;
            world.spawn(engine::Mesh3d{slab},
                        engine::StandardMaterial3d{material(inner ? TownMaterial::inner_top : TownMaterial::ring_top)},
                        engine::Transform::from_translation(at + glm::vec3(0, -0.05f, 0)));
        });
    each_tile([&](glm::vec3 at, bool) {
        world.spawn(engine::Mesh3d{block}, engine::StandardMaterial3d{material(TownMaterial::block)},
                    engine::Transform::from_translation(at + glm::vec3(0, -0.5f, 0)));
    });

    // The water: one flat sheet, which its shader lays at the swell's highest and under which it
    // finds the swelling surface pixel by pixel.
    world.spawn(engine::Mesh3d{meshes.add(engine::plane(sea_half, 0))}, engine::CustomMaterial3d{tints.sea},
                engine::Transform{});

    for (std::uint32_t seed = 0; seed < wave_count; ++seed) {
        engine::Transform transform;
        transform.rotation = wave_turn;
        const engine::Entity streak = world.spawn(Wave{seed}, transform, engine::Visibility::hidden);
        for (const WavePart& part : wave) {
            const engine::Entity child =
                world.spawn(engine::Mesh3d{part.mesh}, engine::StandardMaterial3d{part.material});
            world.set_parent(child, streak);
        }
    }
}

} // namespace velmor_client::town

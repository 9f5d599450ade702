/*
 * Pins down the streak mesh, the integer hash and the placing of waves over time. The mesh is
 * built from a range of profile rows, while a wave's place, size and pose follow from its seed and
 * the time alone, so fixed inputs can be held against fixed numbers. The hash sets where in its
 * cycle each seed starts, and two tests repeat that formula to reach a chosen moment of a cycle.
 * They must change together with wave_cycle.
 */
#include "town/waves.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace velmor_client::town {
namespace {

struct MeshCase {
    int first, last;
    std::size_t vertices, triangles;
};

TEST(WaveMesh, SizesOfTheThreeStreakPartsAndOfDegenerateRanges) {
    // Each row has 15 vertices and each gap between two rows 14 quads of two triangles. Rows 0 to
    // 2 give 3 × 15 = 45 vertices and 2 × 14 × 2 = 56 triangles.
    const MeshCase cases[] = {
        {0, 2, 45, 56},  {2, 3, 30, 28}, {3, 4, 30, 28},
        {0, 4, 75, 112}, {2, 2, 15, 0}, // one row: a line of vertices, no strip
        {3, 2, 0, 0},                   // no rows at all
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rows " << c.first << " to " << c.last);
        const engine::MeshData mesh = wave_mesh(c.first, c.last);
        EXPECT_EQ(mesh.positions.size(), c.vertices);
        EXPECT_EQ(mesh.normals.size(), c.vertices);
        EXPECT_EQ(mesh.indices.size(), 3 * c.triangles);
        for (std::uint32_t index : mesh.indices) EXPECT_LT(index, mesh.positions.size());
        for (const glm::vec3& n : mesh.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    }
}

TEST(WaveMesh, TapersToNothingAtBothEndsAndBendsBack) {
    const engine::MeshData mesh = wave_mesh(0, 2);
    const std::size_t rows = 3;
    for (std::size_t r = 0; r < rows; ++r) {
        // Vertices are stored column by column, so the first `rows` entries are the left end and
        // the last `rows` entries the right end.
        const glm::vec3 first = mesh.positions[r];
        const glm::vec3 last = mesh.positions[mesh.positions.size() - rows + r];
        EXPECT_FLOAT_EQ(first.x, -1.0f);
        EXPECT_FLOAT_EQ(first.y, 0.0f);
        EXPECT_FLOAT_EQ(last.x, 1.0f);
        EXPECT_FLOAT_EQ(last.y, 0.0f);
    }
    // The ends bend back by 0.85 and keep 0.3 of the profile's depth: row 0 lies at z = -0.42.
    EXPECT_NEAR(mesh.positions[0].z, 0.3f * -0.42f - 0.85f, 1e-5);
    // The middle column (7) has the full profile: row 2 is the crest at (0.08, 0.20).
    const glm::vec3 crest = mesh.positions[7 * rows + 2];
    // Index 7 * 3 + 2 = 23. Column 7 is the middle of columns 0 to 14, hence x = 0, and there is
    // no bend here to add to z.
    EXPECT_NEAR(crest.x, 0.0f, 1e-6);
    EXPECT_NEAR(crest.y, 0.20f, 1e-6);
    EXPECT_NEAR(crest.z, 0.08f, 1e-6);
}

TEST(WaveMesh, TrianglesFaceUp) {
    const engine::MeshData mesh = wave_mesh(0, 2);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[t]];
        const glm::vec3 b = mesh.positions[mesh.indices[t + 1]];
        const glm::vec3 c = mesh.positions[mesh.indices[t + 2]];
        const glm::vec3 e1 = b - a, e2 = c - a;
        // Strictly above zero, so a triangle with no area seen from above fails as well as one
        // wound the wrong way.
        EXPECT_GT(e1.z * e2.x - e1.x * e2.z, 0.0f) << "triangle " << t / 3; // y of the cross product
    }
}

TEST(WaveMeshDeathTest, RowsOutsideTheProfileStop) {
    EXPECT_DEATH(wave_mesh(3, 5), "outside the wave profile");
    // A range one short of a single row, such as (3, 2), is an empty mesh; one that runs further
    // backwards, as here, stops the program.
    EXPECT_DEATH(wave_mesh(4, 2), "outside the wave profile");
    EXPECT_DEATH(wave_mesh(-1, 2), "outside the wave profile");
}

TEST(WaveHash, KnownValuesWrapAroundIn32Bits) {
    EXPECT_EQ(wave_hash(0), 0u);
    // The shifted part is 0x8565, so the expected value is 0xAE35 ^ 0x8565 = 0x2B50.
    EXPECT_EQ(wave_hash(1), 0xAE35u ^ ((0xC2B2AE35u >> 15) & 0xFFFFu));
    EXPECT_NEAR(wave_unit(0x17AF29ACu), 0.0263828f, 1e-6);
    // The upper bound is inclusive: 1.0 itself is allowed, so an offset of 8 * wave_unit may reach
    // 8.
    EXPECT_LE(wave_unit(0xFFFFFFFFu), 1.0f);
}

// Worked out independently, with the same 32-bit float steps.
struct CycleCase {
    std::uint32_t seed;
    float time;
    std::uint32_t number;
    float phase, x, z, size;
    bool hidden;
};

TEST(WaveCycle, PlaceSizeAndVisibilityFollowFromSeedAndTime) {
    // The number and the phase are the whole and the fractional part of the seed's offset plus the
    // elapsed cycles. Seed 0 has offset 0.21106, and a cycle takes 7 seconds, so at 30 s the sum
    // is 0.21106 + 4.28571 = 4.49677: number 4, phase 0.49677.
    const CycleCase cases[] = {
        {0, 0.0f, 0, 0.2110628f, -23.683589f, -23.367178f, 1.5743420f, false},
        {0, 30.0f, 4, 0.4967771f, 6.607644f, -4.827832f, 2.0773632f, true},
        {1, 0.0f, 1, 0.4469215f, -5.749965f, -6.146213f, 1.6182650f, true},
        {17, 12.25f, 7, 0.8355422f, -14.586770f, -6.806135f, 2.6244221f, false},
        {29, 3.5f, 0, 0.7524452f, 8.982925f, 9.803982f, 1.7371023f, false},
        {53, 100.5f, 21, 0.8344288f, -0.688853f, 12.314764f, 2.9174182f, false},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << " at " << c.time);
        const WaveCycle cycle = wave_cycle(c.seed, c.time);
        EXPECT_EQ(cycle.number, c.number);
        EXPECT_NEAR(cycle.phase, c.phase, 1e-5);
        EXPECT_NEAR(cycle.x, c.x, 1e-4);
        EXPECT_NEAR(cycle.z, c.z, 1e-4);
        EXPECT_NEAR(cycle.size, c.size, 1e-5);
        EXPECT_EQ(wave_pose(c.seed, c.time).hidden, c.hidden);
    }
}

TEST(WaveCycle, EveryWaveInEveryCycleHasItsOwnPlace) {
    std::set<std::pair<float, float>> places;
    for (std::uint32_t seed = 0; seed < wave_count; ++seed)
        for (int cycle = 0; cycle < 20; ++cycle) {
            // Step each wave to the middle of its own cycles.
            const float offset = 8.0f * wave_unit((seed * 0x9E3779B1u) ^ 0x17AF29ACu);
            // Adding the offset back gives floor(offset) + cycle + 1.5, a phase of one half. The
            // extra whole cycle keeps the time positive: for seed 0 with offset 0.211 the first
            // time is 1.289 cycles, where 0.5 alone could fall before zero for other offsets.
            const float time = (std::floor(offset) + cycle + 1.5f - offset) * wave_cycle_seconds;
            const WaveCycle c = wave_cycle(seed, time);
            places.insert({c.x, c.z});
        }
    // The set keeps equal places once, so a smaller size means that two waves or two cycles shared
    // a place.
    EXPECT_EQ(places.size(), wave_count * 20);
}

struct HiddenCase {
    float x, z, size;
    bool hidden;
};

TEST(WaveHidden, OverOrNearTheIslandOnly) {
    // At size 2 the limit along an axis lies between 8.8 and 8.81. It grows with the size: (-3,
    // -9) is clear at size 2, yet (-9, 9), farther out, is hidden at size 3.
    const HiddenCase cases[] = {
        {5, 0, 2, true},     {10, 0, 2, false},  {8.8f, 0, 2, true}, {8.81f, 0, 2, false},
        {0, -8.8f, 2, true}, {-3, -9, 2, false}, {-9, 9, 3, true},   {0, 0, 1.5f, true},
    };
    for (const HiddenCase& c : cases)
        EXPECT_EQ(wave_hidden(c.x, c.z, c.size), c.hidden) << c.x << "," << c.z << " size " << c.size;
}

TEST(WavePose, DriftsAlongItsTravelAndSwellsOverTheCycle) {
    const WavePose pose = wave_pose(29, 3.5f);
    // wave_cycle puts this wave at (8.982925, 9.803982) for the same seed and time; the pose has
    // drifted on from there by about (0.3625, 0.5471).
    EXPECT_NEAR(pose.translation.x, 9.345432f, 1e-4);
    EXPECT_FLOAT_EQ(pose.translation.y, -0.5f);
    EXPECT_NEAR(pose.translation.z, 10.351121f, 1e-4);
    EXPECT_NEAR(pose.scale.x, 1.5873985f, 1e-4);
    EXPECT_NEAR(pose.scale.y, 0.8084885f, 1e-4);
    EXPECT_NEAR(pose.scale.z, 0.6521221f, 1e-4);

    // At the turn of a cycle the wave is flat but never of zero height.
    const float offset = 8.0f * wave_unit((29 * 0x9E3779B1u) ^ 0x17AF29ACu);
    // The part of a cycle left until the next whole number, in seconds. Seed 29 has offset
    // 0.25245, so its turn comes after 0.74755 cycles, about 5.23 s.
    const float turn = (std::ceil(offset) - offset) * wave_cycle_seconds;
    const WavePose flat = wave_pose(29, turn);
    // The tolerance leaves room for float rounding to land just before or just after the turn.
    EXPECT_NEAR(flat.scale.y, 0.001f, 0.02f);
    EXPECT_GT(flat.scale.y, 0.0f);
}

} // namespace
} // namespace velmor_client::town

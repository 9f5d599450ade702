// What needs no GL: mesh building, projections, hierarchy propagation, colour curves.
#include <engine/render/color.hpp>
#include <engine/render/mesh.hpp>
#include <engine/render/projection.hpp>
#include <engine/render/texture_cache.hpp>
#include <engine/render/transform.hpp>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MeshBuilders, CuboidPlaneAndTriangleList) {
    // The arguments are full edge lengths, so a height of 0.1 puts corners at ±0.05. Each of the 6
    // faces has its own 4 vertices, because corners shared between faces could not carry different
    // normals; two triangles per face give 36 indices.
    const MeshData box = cuboid({1, 0.1f, 1});
    EXPECT_EQ(box.positions.size(), 24u);
    EXPECT_EQ(box.indices.size(), 36u);
    for (std::size_t i = 0; i < box.positions.size(); ++i) {
        EXPECT_FLOAT_EQ(std::abs(box.positions[i].y), 0.05f);
        // Every corner lies on the side its normal points to.
        EXPECT_GT(glm::dot(box.positions[i], box.normals[i]), 0.0f);
    }

    // The first argument is half the edge length and the second the number of subdivisions: 139
    // cuts make 140 cells and 141 vertices along each side, with 6 indices per cell. With no cuts
    // only the 4 corners remain.
    const MeshData sheet = plane(28, 139);
    EXPECT_EQ(sheet.positions.size(), 141u * 141u);
    EXPECT_EQ(sheet.indices.size(), 140u * 140u * 6u);
    EXPECT_FLOAT_EQ(sheet.positions.front().x, -28);
    EXPECT_FLOAT_EQ(sheet.positions.back().z, 28);
    EXPECT_EQ(plane(400, 0).positions.size(), 4u);

    struct Case {
        std::size_t normals;
        std::vector<std::uint32_t> indices;
        const char* says; // empty: accepted
    };
    const Case cases[] = {
        {3, {0, 1, 2}, ""},
        {2, {0, 1, 2}, "3 positions but 2 normals"},
        {3, {0, 1}, "not a whole number of triangles"},
        {3, {0, 1, 3}, "index 3 lies beyond its 3 vertices"},
    };
    for (const Case& c : cases) {
        // The three positions are the same in each case, so only the number of normals or the
        // indices can cause a refusal.
        auto mesh =
            triangle_list({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, std::vector<glm::vec3>(c.normals, {0, 0, 1}), c.indices);
        if (std::string(c.says).empty()) {
            EXPECT_TRUE(mesh);
        } else {
            ASSERT_FALSE(mesh);
            EXPECT_NE(mesh.error().find(c.says), std::string::npos) << mesh.error();
        }
    }
}

TEST(Projection, OrthographicExtentByScalingMode) {
    struct Case {
        ScalingMode mode;
        glm::vec2 view;
        glm::vec2 extent;
    };
    // AutoMin shows at least 19 × 13: a 1180 × 780 view is wider than that shape, so the height
    // stays 13 and the width grows to about 19.67, while 400 × 780 keeps the width and grows the
    // height to 37.05. AutoMax shows at most that area, so the first view keeps 19 and shrinks the
    // height to about 12.56.
    const Case cases[] = {
        {scaling::WindowSize{2}, {100, 50}, {50, 25}},
        {scaling::Fixed{3, 4}, {100, 50}, {3, 4}},
        {scaling::AutoMin{19, 13}, {1180, 780}, {13.0f * 1180 / 780, 13}},
        {scaling::AutoMin{19, 13}, {400, 780}, {19, 19.0f * 780 / 400}},
        {scaling::AutoMax{19, 13}, {1180, 780}, {19, 19.0f * 780 / 1180}},
        {scaling::FixedVertical{13}, {1180, 780}, {13.0f * 1180 / 780, 13}},
        {scaling::FixedHorizontal{10}, {200, 100}, {10, 5}},
        {scaling::FixedVertical{2}, {0, 0}, {2, 2}}, // an empty view still gives a finite area
    };
    for (const Case& c : cases) {
        const glm::vec2 got = orthographic_extent(Orthographic{.scaling_mode = c.mode}, c.view);
        EXPECT_NEAR(got.x, c.extent.x, 1e-4) << c.mode.index();
        EXPECT_NEAR(got.y, c.extent.y, 1e-4) << c.mode.index();
    }
    // The viewport origin and scale place the camera in the picture.
    Orthographic corner{
        .near = 0, .far = 10, .viewport_origin = {0, 0}, .scaling_mode = scaling::Fixed{4, 2}, .scale = 2};
    const glm::vec4 top_right = projection_matrix(corner, {10, 10}) * glm::vec4(8, 4, -1, 1);
    EXPECT_NEAR(top_right.x, 1, 1e-5);
    EXPECT_NEAR(top_right.y, 1, 1e-5);
}

TEST(Hierarchy, TransformsComposeAndVisibilityIsInherited) {
    // Node 3 hangs under node 1, and nodes 1 and 2 under the root, node 0. The root's scale also
    // stretches its children's offsets: node 3 ends at 10 + 2 × 1 = 12. Nodes 1 and 3 set no
    // visibility and inherit the hidden root's, while node 2 asks to be visible and overrides it.
    std::vector<HierarchyNode> nodes(4);
    nodes[0].local = Transform::from_translation({10, 0, 0});
    nodes[0].local.scale = {2, 2, 2};
    nodes[0].visibility = Visibility::hidden;
    nodes[1].local = Transform::from_translation({1, 0, 0});
    nodes[1].parent = 0;
    nodes[2].parent = 0;
    nodes[2].visibility = Visibility::visible;
    nodes[3].parent = 1;
    const auto out = propagate(nodes);
    EXPECT_NEAR((out[3].world * glm::vec4(0, 0, 0, 1)).x, 12, 1e-5);
    EXPECT_FALSE(out[0].visible);
    EXPECT_FALSE(out[1].visible);
    EXPECT_TRUE(out[2].visible);
    EXPECT_FALSE(out[3].visible);

    const Transform eye =
        Transform::from_translation({118.60593f, 108.92781f, 118.60593f}).looking_at({0, 0, 0}, {0, 1, 0});
    // Seen from the eye, the origin lies in the direction of the negated translation. With +y as
    // the up hint, the right axis must stay level.
    EXPECT_NEAR(glm::length(eye.forward() - glm::normalize(-eye.translation)), 0, 1e-5);
    EXPECT_NEAR(eye.right().y, 0, 1e-5);
    EXPECT_GT(eye.up().y, 0);
}

TEST(Colour, SrgbCurvesRoundTripAndMipLevels) {
    // The samples fall on both sides of the point near 0.04045 where the curve changes from a
    // straight line to a power.
    for (float c : {0.0f, 0.002f, 0.04f, 0.2f, 0.5f, 1.0f}) EXPECT_NEAR(linear_to_srgb(srgb_to_linear(c)), c, 1e-5);
    EXPECT_NEAR(srgb_to_linear(0.5f), 0.21404f, 1e-4);
    const Color c = Color::srgb_hex(0xFF8000);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, srgb_to_linear(128 / 255.0f), 1e-6);
    EXPECT_FLOAT_EQ(c.b, 0);
    struct Case {
        int w, h, levels;
    };
    // The shorter side is halved until it reaches 1, and 8 is the cap: 60, 30, 15, 7, 3, 1 makes 6
    // levels, while 1080 would make 11 and stops at 8.
    for (Case m : {Case{100, 60, 6}, Case{1920, 1080, 8}, Case{128, 128, 8}, Case{127, 500, 7}, Case{1, 50, 1}})
        EXPECT_EQ(mip_levels_for(m.w, m.h, 8), m.levels) << m.w << "x" << m.h;
}

} // namespace
} // namespace engine

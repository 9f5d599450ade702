// Each layer kind as the record the shader reads: kind, parameters scaled by the node's scale,
// angles in radians, the glass below for backdrop layers.
#include "glass/paint/layer_quad.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace velmor_client::glass::paint;

// One degree in radians, so the expected angles can be written in the degrees the layers take: 60
// * deg is about 1.0472.
constexpr float deg = 0.017453292f;
const Color red{1, 0, 0, 0.5f};
const Color blue{0, 0, 1, 1};

// Compares component by component with a non-fatal check, so one wrong value does not hide the
// other three. The tolerance of 1e-4 absorbs the float rounding of angle conversions and square
// roots; the index in the message runs from 0 for x to 3 for w.
void expect_vec(const glm::vec4& got, const glm::vec4& want, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " [" << i << "]";
}

// A 100 × 40 px node at (200, 100) with scale 2, clipped, at opacity 0.75.
const Geometry node{{200, 100}, {50, 20}, {4, 5, 6, 7}, {0, 0, 300, 150}};

// Each row goes through layer_quad with the same node, scale 2 and opacity 0.75, so a failing row
// points at the layer's own parameters. At scale 2 a length doubles while a ratio, an angle or a
// colour stays as given, which tells the two sorts apart.
TEST(LayerQuad, EveryKind) {
    const Under none{};
    // A blur of 10 has to come out as 20 in the record, while saturation, brightness and the tint
    // pass through unchanged.
    const Under frost_below{true, {10, 1.5f, 0.9f, 1}, {1, 1, 1, 0.5f}};
    // The rows fill this by position, so the order of the members matters. `under` is the input
    // handed to layer_quad; `under_record` is what the quad must hold afterwards.
    struct Case {
        const char* what;
        Layer layer;
        Under under;
        glm::vec4 color, p, q, under_record, under_tint, optics;
    };
    // With its centre at the middle of the top edge, the farthest corners of the 100 × 40 node are
    // the bottom ones, 50 across and 40 down: hypot(50, 40) is about 64.03.
    const float glint_far = std::hypot(50.0f, 40.0f); // centre (0.5, 0): 50 across, 20 + 20 down
    const Case cases[] = {
        {"frost alone",
         Frost{.blur = 8, .saturation = 1.5f, .brightness = 1.1f, .tint = red},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Frost), 16, 1.5f, 1.1f},
         {0, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"frost over frost",
         Frost{.blur = 8, .tint = red},
         frost_below,
         {1, 0, 0, 0.5f},
         {float(Kind::Frost), 16, 1, 1},
         {0, 0, 0, 0.75f},
         {20, 1.5f, 0.9f, 1},
         {1, 1, 1, 0.5f},
         {0, 0, 0, 0}},
        {"frost ignores optics",
         Frost{.amount = 1, .index = 1.5f, .shine = 1},
         none,
         {0, 0, 0, 0},
         {float(Kind::Frost), 0, 1, 1},
         {0, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"glass",
         Glass{.amount = 0.6f,
               .index = 1.5f,
               .dispersion = 0.01f,
               .shine = 0.4f,
               .desaturation = 0.2f,
               .blur = 14,
               .saturation = 1.85f,
               .brightness = 1.12f},
         none,
         {0, 0, 0, 0},
         {float(Kind::Glass), 28, 1.85f, 1.12f},
         {0, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0.2f, 0.01f, 0.4f, 0.2f}},
        {"glass of index 0 bends nothing",
         Glass{.amount = 0.6f, .index = 0},
         none,
         {0, 0, 0, 0},
         {float(Kind::Glass), 0, 1, 1},
         {0, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"fill",
         Fill{blue},
         frost_below,
         {0, 0, 1, 1},
         {float(Kind::Fill), 0, 0, 0},
         {0, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"shadow",
         Shadow{red, 1, 2, 16, -3},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Shadow), 2, 4, 32},
         {-6, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"inset",
         Inset{red, 1, -1, 4, 2, 3},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Inset), 2, -2, 8},
         {4, 6, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"ring",
         Ring{red, 90, 60, 1.5f, 1, 0.75f},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Ring), 60 * deg, 60 * deg, 3},
         {1, 0.75f, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"gradient",
         Gradient{red, blue, 90, 0.5f},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Gradient), 1, 0, 0.5f},
         {0, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 1, 1},
         {0, 0, 0, 0}},
        {"gradient upwards",
         Gradient{red, blue, 0, 1},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Gradient), 0, -1, 1},
         {0, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 1, 1},
         {0, 0, 0, 0}},
        {"glint to the farthest corner",
         Glint{
             .sized = 0, .radius_x = 9, .radius_y = 9, .centre_x = 0.5f, .centre_y = 0, .falloff = 0.8f, .color = red},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Glint), 0, -20, glint_far},
         {glint_far, 0.8f, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"sized glint",
         Glint{.sized = 0xFFFFFFFF,
               .radius_x = 0.5f,
               .radius_y = 10,
               .centre_x = 0.25f,
               .centre_y = 1,
               .falloff = 1,
               .color = red},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Glint), -25, 20, 50},
         {20, 1, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"glint with only a high bit",
         Glint{.sized = 2, .radius_x = 0.5f, .radius_y = 10, .centre_x = 0.5f, .centre_y = 0.5f, .falloff = 1},
         none,
         {0, 0, 0, 0},
         {float(Kind::Glint), 0, 0, std::hypot(50.0f, 20.0f)},
         {std::hypot(50.0f, 20.0f), 1, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"arc",
         Arc{red, 180, 90, 2},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Arc), 180 * deg, 45 * deg, 4},
         {0, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"dashes",
         Dashes{red, 1, 6, 4},
         none,
         {1, 0, 0, 0.5f},
         {float(Kind::Dashes), 12, 8, 2},
         {0, 0, 0, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Quad quad = layer_quad(c.layer, node, c.under, 2, 0.75f);
        // The geometry is already in final pixels, so the scale of 2 must leave the rectangle and
        // the radii alone.
        expect_vec(quad.rect, {200, 100, 50, 20}, c.what);
        expect_vec(quad.radii, {4, 5, 6, 7}, c.what);
        expect_vec(quad.clip, {0, 0, 300, 150}, c.what);
        expect_vec(quad.color, c.color, std::string(c.what) + " color");
        // p.x holds the kind and the rest depends on it. A shadow's offsets and blur 1, 2, 16
        // become 2, 4, 32. An arc's 90 degree sweep is stored halved, as 45. A gradient's angle
        // becomes a direction with y down: 90 gives (1, 0) and 0 gives (0, -1), which is upwards.
        expect_vec(quad.p, c.p, std::string(c.what) + " p");
        // q.w carries the opacity for every kind. In the sized glint, radius 0.5 is a share of the
        // 100 pixel width and gives 50, while radius 10 is a length and doubles to 20. Only the
        // lowest bit of `sized` counts: with the value 2 the radii are ignored and the distance to
        // the farthest corner is used.
        expect_vec(quad.q, c.q, std::string(c.what) + " q");
        // Only layers that show the backdrop record the glass below: the fill is given frost_below
        // too, yet its record stays zero.
        expect_vec(quad.under, c.under_record, std::string(c.what) + " under");
        // For a gradient this slot holds the second colour instead, here blue.
        expect_vec(quad.under_tint, c.under_tint, std::string(c.what) + " under_tint");
        // The first component for glass agrees with amount × (1 - 1 / index): 0.6 × (1 - 1 / 1.5)
        // = 0.2. Index 0, where that would divide by zero, must give 0. Frost leaves all four at
        // zero even when its optical fields are set.
        expect_vec(quad.optics, c.optics, std::string(c.what) + " optics");
    }
}

} // namespace

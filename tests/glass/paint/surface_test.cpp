// The layer kinds' tags and equality, and the byte layout of the quad record the shader reads.
#include "glass/paint/quad.hpp"
#include "glass/paint/surface.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace velmor_client::glass::paint;

// The array states the expected order: kind() must give Frost 0, Glass 1, Fill 2 and so on up to 9
// for Dashes. Moving a layer kind without changing this list fails here.
TEST(Surface, KindTagsAreTheLayerIndices) {
    const Layer layers[] = {Frost{}, Glass{}, Fill{}, Shadow{}, Inset{}, Ring{}, Gradient{}, Glint{}, Arc{}, Dashes{}};
    for (std::uint32_t tag = 0; tag < 10; ++tag) EXPECT_EQ(static_cast<std::uint32_t>(kind(layers[tag])), tag);
    // Tags 0 and 1, Frost and Glass, are the backdrop kinds; the loop checks that tags 2 to 9 are
    // not.
    EXPECT_TRUE(is_backdrop(layers[0]));
    EXPECT_TRUE(is_backdrop(layers[1]));
    for (int i = 2; i < 10; ++i) EXPECT_FALSE(is_backdrop(layers[i])) << i;
}

TEST(Surface, EqualityIsKindThenFields) {
    const Color white{1, 1, 1, 1};
    struct Case {
        const char* what;
        Surface a, b;
        bool equal;
    };
    // Each surface is written as its layers, then its opacity. An unequal pair differs in a single
    // respect, so a failure names the part that the comparison missed.
    const Case cases[] = {
        {"same layers",
         {{Fill{white}, Shadow{white, 0, 2, 8, 0}}, 1},
         {{Fill{white}, Shadow{white, 0, 2, 8, 0}}, 1},
         true},
        {"Frost is not Glass", {{Frost{.blur = 3}}, 1}, {{Glass{.blur = 3}}, 1}, false},
        {"one field", {{Shadow{white, 0, 2, 8, 0}}, 1}, {{Shadow{white, 0, 2, 8, 1}}, 1}, false},
        {"order", {{Fill{white}, Frost{}}, 1}, {{Frost{}, Fill{white}}, 1}, false},
        {"length", {{Fill{white}}, 1}, {{Fill{white}, Fill{white}}, 1}, false},
        {"opacity", {{Fill{white}}, 1}, {{Fill{white}}, 0}, false},
        {"empty", {}, {}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(Surface{}.opacity, 1.0f);
}

// What the GPU sees: 36 floats, group by group in the record's order.
TEST(Quad, ByteLayout) {
    Quad quad;
    glm::vec4* groups[] = {&quad.rect, &quad.radii, &quad.clip,       &quad.color, &quad.p,
                           &quad.q,    &quad.under, &quad.under_tint, &quad.optics};
    // Component c of group g gets g * 4 + c, so p, group 4, holds 16 to 19. Every float then
    // equals its own index in the record, and a moved group or added padding shows up as the first
    // index that differs.
    for (int g = 0; g < 9; ++g) *groups[g] = glm::vec4(g * 4 + 0, g * 4 + 1, g * 4 + 2, g * 4 + 3);
    ASSERT_EQ(sizeof(Quad), 144u);
    float bytes[36];
    std::memcpy(bytes, &quad, sizeof bytes);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(bytes[i], float(i)) << "float " << i;
}

} // namespace

// The compiled-in fonts, icons and app mark: what the program can reach without any file.
#include "assets/assets.hpp"

#include <engine/text/layout.hpp>
#include <engine/ui/layout.hpp>
#include <engine/ui/tree.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

using namespace velmor_client;
using engine::text::FontId;

// The environment variable has to be set before the test runs, because a string can't be built
// from the null pointer that getenv otherwise returns. A file that can't be opened gives an empty
// string, which the caller checks for.
std::string codepoints_json() {
    std::ifstream in(std::string(std::getenv("VELMOR_SOURCE_DIR")) +
                     "/assets/node_modules/lucide-static/font/codepoints.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A name has to match exactly: a prefix ("arrow"), another case ("Plus") and a trailing space ("x
// ") all find nothing.
TEST(Icons, NamesResolveToTheFontsCharacters) {
    struct Case {
        const char* name;
        std::optional<char32_t> character;
    };
    // The values of the icon font's own codepoints list.
    const Case cases[] = {
        {"arrow-up", char32_t{57418}},
        {"plus", char32_t{57661}},
        {"x", char32_t{57778}},
        {"a-arrow-down", char32_t{0xe585}}, // the first name in byte order
        {"", std::nullopt},
        {"arrow", std::nullopt},
        {"Plus", std::nullopt},
        {"x ", std::nullopt},
        {"zzzz-not-an-icon", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assets::icon(c.name), c.character) << c.name;
        // The text form is empty exactly when there is no character, so callers may test either
        // one.
        EXPECT_EQ(assets::icon_text(c.name).empty(), !c.character) << c.name;
    }
    // 57661 is 0xE13D, which takes three bytes in UTF-8: 0xEE, 0x84 and 0xBD.
    EXPECT_EQ(assets::icon_text("plus"), "\xEE\x84\xBD"); // U+E13D as UTF-8
}

// Compares the compiled-in table with the list it should mirror, in both directions: each listed
// name is looked up, and the equal counts at the end rule out extra entries.
TEST(Icons, EveryNameOfTheListIsInTheTable) {
    const std::string json = codepoints_json();
    ASSERT_FALSE(json.empty());
    // The first group captures the quoted name, the second its decimal value.
    const std::regex pair("\"([^\"]+)\"\\s*:\\s*([0-9]+)");
    std::size_t names = 0;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pair); it != std::sregex_iterator(); ++it) {
        ++names;
        const auto found = assets::icon((*it)[1].str());
        // Has to stop the test on a miss, since the next line reads the value.
        ASSERT_TRUE(found) << (*it)[1].str();
        EXPECT_EQ(*found, static_cast<char32_t>(std::stoul((*it)[2].str()))) << (*it)[1].str();
    }
    // Guards against a pattern that matches hardly anything, in which case the loop would prove
    // very little.
    EXPECT_GT(names, 1000u);
    EXPECT_EQ(assets::icon_count(), names);
}

// Each test gets its own text system with the faces added afresh. The font ids are only meaningful
// together with that system's font collection.
struct Faces : ::testing::Test {
    engine::text::TextSystem text;
    assets::Faces faces{};
    void SetUp() override {
        auto added = assets::add_faces(text.fonts());
        ASSERT_TRUE(added) << added.error();
        faces = *added;
    }
    // The face each glyph of a shaped text came from.
    std::vector<std::uint32_t> faces_of(const std::string& s, FontId font) {
        // Lays the text out with the given font and records the font index of each glyph, which
        // shows where a fallback stepped in.
        engine::text::LayoutRequest r;
        r.font.font = font;
        std::vector<std::uint32_t> out;
        for (const auto& g : text.layout(s, r).glyphs) out.push_back(g.font.index);
        return out;
    }
};

// Every chain has to end in the default face, so that a character none of the earlier fonts has
// still gets a last try there.
TEST_F(Faces, TheDefaultFaceComesFirstAndEndsEveryChain) {
    EXPECT_EQ(faces.fallback, text.fonts().default_font());
    for (FontId f : {faces.text, faces.display, faces.icons}) {
        // Checked first because back() on an empty list is undefined.
        ASSERT_FALSE(text.fonts().fallbacks(f).empty());
        EXPECT_EQ(text.fonts().fallbacks(f).back(), faces.fallback);
    }
    // The text face's script subsets stand between it and the default face.
    EXPECT_EQ(text.fonts().fallbacks(faces.text).size(), 5u);
    // The sizes count the default face too, so the display face has two others before it and the
    // text face four.
    EXPECT_EQ(text.fonts().fallbacks(faces.display).size(), 3u);
}

TEST_F(Faces, WeightsAreValuesOnTheAxisOfTheTextFace) {
    const auto& text_face = text.fonts().metrics(faces.text);
    EXPECT_TRUE(text_face.variable_weight);
    EXPECT_FLOAT_EQ(text_face.weight_min, 200);
    EXPECT_FLOAT_EQ(text_face.weight_max, 1000);
    EXPECT_FALSE(text.fonts().metrics(faces.display).variable_weight);

    // Measures the same words at the same size each time, so only the font and the weight can
    // change the width.
    auto width = [&](FontId font, float weight) {
        engine::text::LayoutRequest r;
        r.font.font = font;
        r.font.size = 20;
        r.font.weight = weight;
        return text.measure("Bold words widen", r).width;
    };
    // Between the ends the width follows the weight; past them it is clamped.
    EXPECT_LT(width(faces.text, 400), width(faces.text, 650));
    EXPECT_LT(width(faces.text, 650), width(faces.text, 750));
    // 4000 lies above the axis maximum of 1000 and 1 lies below the minimum of 200, so each has to
    // measure like the nearest end.
    EXPECT_FLOAT_EQ(width(faces.text, 1000), width(faces.text, 4000));
    EXPECT_FLOAT_EQ(width(faces.text, 200), width(faces.text, 1));
    // The display face has one weight, whatever is asked.
    EXPECT_FLOAT_EQ(width(faces.display, 300), width(faces.display, 900));
}

TEST_F(Faces, MissingGlyphsComeFromTheChain) {
    // Glyphs report only an index, so the faces are compared by index too.
    const std::uint32_t t = faces.text.index, dv = faces.fallback.index;
    // Arrows and the em dash are not in the text face; Cyrillic is, in its own subset file.
    const auto arrows = faces_of("a↑↓", faces.text);
    ASSERT_EQ(arrows.size(), 3u);
    EXPECT_EQ(arrows[0], t);
    EXPECT_EQ(arrows[1], dv);
    EXPECT_EQ(arrows[2], dv);
    EXPECT_FALSE(text.fonts().has_glyph(faces.text, U'↑'));
    // The face is neither the text face nor the default one, which leaves one of the subsets in
    // between.
    const auto cyrillic = faces_of("Жж", faces.text);
    ASSERT_EQ(cyrillic.size(), 2u);
    EXPECT_NE(cyrillic[0], t);
    EXPECT_NE(cyrillic[0], dv);
    // The icon font draws its icons itself.
    const std::string plus = assets::icon_text("plus");
    // Asks the icon font directly, as the chain could otherwise hide a missing icon behind a
    // fallback glyph.
    EXPECT_TRUE(text.fonts().has_glyph(faces.icons, *assets::icon("plus")));
    EXPECT_EQ(faces_of(plus, faces.icons), std::vector<std::uint32_t>{faces.icons.index});
}

// When the collection already has a font, that one stays the default and ends the new chains. The
// test needs the font file to be installed at this path.
TEST_F(Faces, AddedAfterAnotherDefaultFaceKeepIt) {
    engine::text::Fonts fonts;
    const std::string other = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    ASSERT_TRUE(fonts.add_file(other));
    auto added = assets::add_faces(fonts);
    ASSERT_TRUE(added);
    // Id 0 is the font added first, here the one loaded from the file.
    EXPECT_EQ(added->fallback, FontId{0});
    EXPECT_EQ(fonts.fallbacks(added->text).back(), FontId{0});
}

TEST(AppMark, DecodesToItsSizeWithAMarkOnAClearGround) {
    auto mark = assets::app_mark();
    ASSERT_TRUE(mark) << mark.error();
    EXPECT_EQ(mark->width, assets::app_mark_width);
    EXPECT_EQ(mark->height, assets::app_mark_height);
    // Width to height is 4 to 3, checked by multiplying so that no rounding can hide a small
    // difference: 224 × 3 and 168 × 4 are both 672.
    EXPECT_EQ(mark->width * 3, mark->height * 4);
    // Corners are clear; the middle of the V's point is painted.
    EXPECT_EQ(mark->at(0, 0)[3], 0);
    // The opposite corner: the last column and row of a 224 by 168 image.
    EXPECT_EQ(mark->at(223, 167)[3], 0);
    EXPECT_GT(mark->at(112, 112)[3], 200);
    // Counts the pixels that are more than half opaque. Over a tenth of the image has to be
    // painted, so a nearly empty picture fails even if the sampled point is right.
    long painted = 0;
    for (int y = 0; y < mark->height; ++y)
        for (int x = 0; x < mark->width; ++x) painted += mark->at(x, y)[3] > 128;
    EXPECT_GT(painted, mark->width * mark->height / 10);
}

// With one side given, the other follows from the aspect ratio: 42 high gives 42 × 4 / 3 = 56
// wide, which is 112 by 84 physical pixels at scale 2. With both given, the ratio is ignored.
TEST(AppMark, AnImageNodeTakesItsSizeOrItsAspectRatio) {
    engine::ui::UiTree tree;
    // The scale of 2 makes a mix-up of logical and physical pixels show in every row.
    tree.add_camera(engine::ui::Camera{.physical_size = {800, 600}, .scale_factor = 2, .default_ui = true});
    const std::uint32_t handle = tree.images.add(*assets::app_mark());
    struct Case {
        engine::ui::Val width, height;
        glm::vec2 expected; // physical px at scale 2
    };
    using engine::ui::Val;
    const Case cases[] = {
        {Val::auto_(), Val::auto_(), {448, 336}},
        {Val::auto_(), Val::px(42), {112, 84}}, // the sign-in head: 42 high, 56 wide
        {Val::px(112), Val::auto_(), {224, 168}},
        {Val::px(10), Val::px(10), {20, 20}},
    };
    for (const Case& c : cases) {
        engine::ui::Style s;
        // Takes the node out of the normal flow, so its size depends on its own style and image
        // and not on how a parent would stretch it.
        s.position = engine::ui::Position::Absolute;
        s.width = c.width;
        s.height = c.height;
        const auto node = tree.spawn(s);
        tree.get(node).image = engine::ui::ImageRef{handle};
        // The computed size is only filled in by a layout pass, so this has to come after the
        // image is set and before the size is read.
        engine::ui::update_layout(tree);
        EXPECT_EQ(tree.get(node).computed.size, c.expected);
        // Leaves the tree empty for the next case.
        tree.despawn(node);
    }
}

} // namespace

// Both looks' palettes slot by slot, the glass grades, the status-kind colours, and which palette
// the dark flag selects.
#include "theme/palette.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace velmor_client::theme;

// Maps 0 to 0 and 255 to exactly 1; 0x80 gives 128 / 255, about 0.502.
constexpr float byte(unsigned v) { return static_cast<float>(v) / 255.0f; }

// From the hex of sRGB bytes, written out here rather than through the code under test.
Color rgba(unsigned rgb, float a = 1) { return {byte(rgb >> 16 & 0xFF), byte(rgb >> 8 & 0xFF), byte(rgb & 0xFF), a}; }

// One step of a byte is 1 / 255, about 0.0039, so a tolerance of 1e-6 lets rounding through but
// catches a colour that is off by a single byte value.
void expect_near(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-6) << what;
    EXPECT_NEAR(got.g, want.g, 1e-6) << what;
    EXPECT_NEAR(got.b, want.b, 1e-6) << what;
    EXPECT_NEAR(got.a, want.a, 1e-6) << what;
}

// offsetof needs a member's name, while the tables hold pointers to members, so the distance in
// bytes is measured on a real object. Any Palette would do, as the layout is the same for both
// looks.
template <class T> std::size_t offset_of(T Palette::*member) {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&(LIGHT_PALETTE.*member)) -
                                    reinterpret_cast<const char*>(&LIGHT_PALETTE));
}

// One row ties a field to its expected colour in each look. The name serves only the failure
// messages.
struct ColorSlot {
    const char* name;
    Color Palette::*member;
    Color light, dark;
};

// The order of the rows matters: a row's index is its slot number, counted from 0. `ink` is row 6
// and `frost_tint_clear` row 8, and the tests below rely on both the count and the positions. A
// field added to Palette needs its row at the same place here.
const std::vector<ColorSlot>& color_slots() {
    static const std::vector<ColorSlot> slots{
        {"sheet_shadow_near", &Palette::sheet_shadow_near, rgba(0x141C28, 0.05f), rgba(0x000000, 0.16f)},
        {"sheet_shadow_far", &Palette::sheet_shadow_far, rgba(0x141C28, 0.2f), rgba(0x000000, 0.42f)},
        {"panel_shadow_near", &Palette::panel_shadow_near, rgba(0x18202C, 0.07f), rgba(0x000000, 0.18f)},
        {"panel_shadow_far", &Palette::panel_shadow_far, rgba(0x18202C, 0.2f), rgba(0x000000, 0.4f)},
        {"raised_shadow_near", &Palette::raised_shadow_near, rgba(0x18202C, 0.06f), rgba(0x000000, 0.16f)},
        {"raised_shadow_far", &Palette::raised_shadow_far, rgba(0x18202C, 0.3f), rgba(0x000000, 0.58f)},
        {"ink", &Palette::ink, rgba(0x111315), rgba(0xF7F6F1)},
        {"ink_muted", &Palette::ink_muted, rgba(0x4B514D), rgba(0xBEC2BD)},
        {"frost_tint_clear", &Palette::frost_tint_clear, rgba(0xFFFFFF, 0.45f), rgba(0x101218, 0.22f)},
        {"frost_tint_regular", &Palette::frost_tint_regular, rgba(0xFFFFFF, 0.5f), rgba(0x101218, 0.36f)},
        {"frost_tint_frosted", &Palette::frost_tint_frosted, rgba(0xFAFAFC, 0.7f), rgba(0x101218, 0.55f)},
        {"rim", &Palette::rim, rgba(0x18202C, 0.1f), rgba(0xFFFFFF, 0.14f)},
        {"accent", &Palette::accent, rgba(0x151719), rgba(0xF4F3EE)},
        {"on_accent", &Palette::on_accent, rgba(0xF9F8F3), rgba(0x101214)},
        {"danger", &Palette::danger, rgba(0xB93630), rgba(0xFF8176)},
        {"success", &Palette::success, rgba(0x15734D), rgba(0x58D79E)},
        {"warning", &Palette::warning, rgba(0x855A00), rgba(0xF1C75B)},
        {"control_tint", &Palette::control_tint, rgba(0xFFFFFF, 0.52f), rgba(0xFFFFFF, 0.1f)},
        {"control_tint_hover", &Palette::control_tint_hover, rgba(0xFFFFFF, 0.7f), rgba(0xFFFFFF, 0.16f)},
        {"control_tint_pressed", &Palette::control_tint_pressed, rgba(0xFFFFFF, 0.82f), rgba(0xFFFFFF, 0.22f)},
        {"popover_tint", &Palette::popover_tint, rgba(0xFAFAFC, 0.62f), rgba(0x16181E, 0.62f)},
        {"haze", &Palette::haze, rgba(0xE6EAF0, 0.3f), rgba(0x06080C, 0.34f)},
        {"card_tint", &Palette::card_tint, rgba(0xFFFFFF, 0.52f), rgba(0x101218, 0.42f)},
        {"avatar_fill", &Palette::avatar_fill, {0.605f, 0.606f, 0.6f, 1}, {0.433f, 0.438f, 0.435f, 1}},
        {"avatar_outline", &Palette::avatar_outline, {0.984f, 0.98f, 0.964f, 0.7f}, {0.054f, 0.066f, 0.074f, 0.7f}},
        {"well_fill", &Palette::well_fill, rgba(0x18202C, 0.075f), rgba(0x000000, 0.22f)},
        {"well_shade", &Palette::well_shade, rgba(0x18202C, 0.12f), rgba(0x000000, 0.3f)},
        {"well_shade_soft", &Palette::well_shade_soft, rgba(0x18202C, 0.06f), rgba(0xFFFFFF, 0.07f)},
        {"well_lip", &Palette::well_lip, rgba(0xFFFFFF, 0.6f), rgba(0xFFFFFF, 0.07f)},
        {"line", &Palette::line, rgba(0x18202C, 0.1f), rgba(0xFFFFFF, 0.12f)},
        {"solid_fill", &Palette::solid_fill, rgba(0xFFFFFF, 0.94f), rgba(0xFFFFFF, 0.2f)},
        {"placeholder", &Palette::placeholder, rgba(0x757575), rgba(0x757575)},
        {"knob_outline", &Palette::knob_outline, rgba(0x18202C, 0.08f), rgba(0x000000, 0.12f)},
        {"knob_shadow_near", &Palette::knob_shadow_near, rgba(0x18202C, 0.14f), rgba(0x000000, 0.28f)},
        {"knob_shadow_far", &Palette::knob_shadow_far, rgba(0x18202C, 0.14f), rgba(0x000000, 0.26f)},
    };
    return slots;
}

struct ScalarSlot {
    const char* name;
    float Palette::*member;
    float light, dark;
};

// These rows continue the numbering after the 35 colours, so row r is slot 35 + r: `backdrop_luma`
// is 35 and `frost_brightness_clear`, row 1, is 36.
const std::vector<ScalarSlot>& scalar_slots() {
    static const std::vector<ScalarSlot> slots{
        {"backdrop_luma", &Palette::backdrop_luma, 0.9f, 0.12f},
        {"frost_brightness_clear", &Palette::frost_brightness_clear, 1.25f, 0.46f},
        {"frost_brightness_regular", &Palette::frost_brightness_regular, 1.12f, 0.56f},
        {"frost_brightness_frosted", &Palette::frost_brightness_frosted, 1.08f, 0.56f},
        {"sheet_sheen", &Palette::sheet_sheen, 0.6f, 0.24f},
        {"inner_glow", &Palette::inner_glow, 0.3f, 0.05f},
        {"rim_spec", &Palette::rim_spec, 1.0f, 0.85f},
        {"rim_counter", &Palette::rim_counter, 0.75f, 0.3f},
        {"control_brightness", &Palette::control_brightness, 1.1f, 0.66f},
        {"sheen", &Palette::sheen, 0.7f, 0.24f},
        {"popover_brightness", &Palette::popover_brightness, 1.06f, 0.6f},
    };
    return slots;
}

TEST(Palette, EverySlotInBothLooks) {
    for (const auto& slot : color_slots()) {
        expect_near(LIGHT_PALETTE.*slot.member, slot.light, std::string("light ") + slot.name);
        expect_near(DARK_PALETTE.*slot.member, slot.dark, std::string("dark ") + slot.name);
    }
    for (const auto& slot : scalar_slots()) {
        // EXPECT_FLOAT_EQ allows 4 units in the last place, so the literals here have to match the
        // palette's own almost to the bit.
        EXPECT_FLOAT_EQ(LIGHT_PALETTE.*slot.member, slot.light) << "light " << slot.name;
        EXPECT_FLOAT_EQ(DARK_PALETTE.*slot.member, slot.dark) << "dark " << slot.name;
    }
}

// Slots are also named by number (6 is the main ink, 36 + grade the grade's brightness): the 35
// colours come first and the 11 scalars after them, each in the order of the tables above.
TEST(Palette, SlotsKeepTheirNumbers) {
    // The counts are asserted first, because the literals 35 and 11 in the offsets below hold only
    // for tables of this size.
    ASSERT_EQ(color_slots().size(), 35u);
    ASSERT_EQ(scalar_slots().size(), 11u);
    // Each row must sit at its index times the size of a colour. Two fields swapped in Palette
    // fail here even if their values are equal, which the test of the values can't notice.
    for (std::size_t i = 0; i < color_slots().size(); ++i)
        EXPECT_EQ(offset_of(color_slots()[i].member), i * sizeof(Color)) << color_slots()[i].name;
    // Scalars start right after the last colour: row 2, `frost_brightness_regular`, is expected at
    // 35 colours plus 2 floats.
    for (std::size_t i = 0; i < scalar_slots().size(); ++i)
        EXPECT_EQ(offset_of(scalar_slots()[i].member), 35 * sizeof(Color) + i * sizeof(float))
            << scalar_slots()[i].name;
    // An extra field at the end or padding would leave the offsets above intact, but not the total
    // size.
    EXPECT_EQ(sizeof(Palette), 35 * sizeof(Color) + 11 * sizeof(float));
}

TEST(Palette, GlassGradesAndTheFieldsTheySelect) {
    // One row for each grade, with the columns in the order in which `got` lists the fields below.
    // The two orders have to be changed together.
    const float rows[3][8] = {
        {3, 1.9f, 14, 0.78f, 1.5f, 0.018f, 0.54f, 0.04f},
        {14, 1.85f, 16, 0.62f, 1.46f, 0.012f, 0.46f, 0.24f},
        {30, 1.7f, 20, 0.44f, 1.4f, 0.006f, 0.36f, 0.66f},
    };
    // A ninth float in GlassGrade stops the build here, so a new field can't go untested.
    static_assert(sizeof(GlassGrade) == 8 * sizeof(float));
    ASSERT_EQ(GLASS_GRADES.size(), 3u);
    for (std::uint8_t g = 0; g < 3; ++g) {
        const auto& grade = GLASS_GRADES[g];
        const float got[8] = {grade.blur,  grade.saturation, grade.far_shadow_y, grade.amount,
                              grade.index, grade.dispersion, grade.shine,        grade.desaturation};
        for (int c = 0; c < 8; ++c) EXPECT_FLOAT_EQ(got[c], rows[g][c]) << "grade " << int(g) << " column " << c;
        for (const Palette* p : {&LIGHT_PALETTE, &DARK_PALETTE}) {
            // Tint slot 8 + grade, brightness slot 36 + grade.
            EXPECT_EQ(frost_tint(*p, g), p->*color_slots()[8 + g].member);
            // The index is g + 1 because row 0 of the scalars is `backdrop_luma`: grade 2 reads
            // row 3, `frost_brightness_frosted`.
            EXPECT_EQ(frost_brightness(*p, g), p->*scalar_slots()[g + 1].member);
        }
    }
    EXPECT_STREQ(GLASS_GRADE_NAMES[0], "Clear");
    EXPECT_STREQ(GLASS_GRADE_NAMES[1], "Regular");
    EXPECT_STREQ(GLASS_GRADE_NAMES[2], "Frosted");
}

// Kinds 0 to 3 have colours of their own, and the others share one set. That is tried at 4, the
// first value past the known kinds, at 9, and at 255, the largest a std::uint8_t holds.
TEST(Palette, StatusKindColours) {
    const Color fill_other_light{0.17f, 0.18f, 0.23f, 0.5044f}, fill_other_dark{0.78f, 0.83f, 0.96f, 0.42f};
    const Color ink_other_light{0.17f, 0.18f, 0.23f, 0.652f}, ink_other_dark{0.78f, 0.83f, 0.96f, 0.6f};
    struct Case {
        std::uint8_t kind;
        Color fill_light, fill_dark, ink_light, ink_dark;
    };
    // Some equal values are intended: kind 3 has its own fill but the ink of kind 0, and in the
    // dark look kinds 1 and 2 use one colour for both fill and ink.
    const Case cases[] = {
        {0, rgba(0x3FB25C), rgba(0x5FD07A), rgba(0x2A8545), rgba(0x7FDC97)},
        {1, rgba(0xF0A51E), rgba(0xF7BC4A), rgba(0xA96C06), rgba(0xF7BC4A)},
        {2, rgba(0xF26B4A), rgba(0xF78A6E), rgba(0xCB4B2B), rgba(0xF78A6E)},
        {3, rgba(0x8CCF9C), rgba(0x8FD8A6), rgba(0x2A8545), rgba(0x7FDC97)},
        {4, fill_other_light, fill_other_dark, ink_other_light, ink_other_dark},
        {9, fill_other_light, fill_other_dark, ink_other_light, ink_other_dark},
        {255, fill_other_light, fill_other_dark, ink_other_light, ink_other_dark},
    };
    for (const auto& c : cases) {
        const std::string k = "kind " + std::to_string(c.kind);
        // The look is passed as an argument here, so the loop leaves the shared DARK flag alone.
        // The forms that follow the flag are covered by the last test.
        expect_near(kind_fill(c.kind, false), c.fill_light, k + " fill light");
        expect_near(kind_fill(c.kind, true), c.fill_dark, k + " fill dark");
        expect_near(kind_ink(c.kind, false), c.ink_light, k + " ink light");
        expect_near(kind_ink(c.kind, true), c.ink_dark, k + " ink dark");
    }
}

TEST(Palette, ClearAndHairlineColours) {
    // rgba() fills in an alpha of 1, so the clear colours are expected to be opaque, while the
    // hairlines are faint: 0.072 in the light look and 0.04 in the dark.
    expect_near(clear_color(false), rgba(0xF4F4F5), "clear light");
    expect_near(clear_color(true), rgba(0x141833), "clear dark");
    expect_near(hairline_color(false), {0.12f, 0.14f, 0.26f, 0.072f}, "hairline light");
    expect_near(hairline_color(true), {0.72f, 0.80f, 1.00f, 0.04f}, "hairline dark");
}

// Any non-zero value of the flag is dark, for the palette and the kind colours alike.
TEST(Palette, TheDarkFlagSelects) {
    // DARK is shared by the whole process, so its value is put back at the end for the tests that
    // run after this one. The checks in between are EXPECTs, which carry on after a failure; an
    // ASSERT would return early and skip the restore.
    const std::uint8_t before = DARK.load();
    // A test for equality with 1 would miss 2 and 255, and a test of the lowest bit alone would
    // miss 2.
    for (const std::uint8_t flag : {0, 1, 2, 255}) {
        DARK.store(flag);
        const bool dark = flag != 0;
        // Addresses are compared, not values: palette() has to return a reference to the constant
        // itself, and a copy with equal colours would fail.
        EXPECT_EQ(&palette(), dark ? &DARK_PALETTE : &LIGHT_PALETTE) << int(flag);
        // Without a second argument the look comes from DARK, so the short form must agree with
        // the long one for each flag.
        EXPECT_EQ(kind_fill(0), kind_fill(0, dark)) << int(flag);
        EXPECT_EQ(kind_ink(2), kind_ink(2, dark)) << int(flag);
    }
    DARK.store(before);
}

} // namespace

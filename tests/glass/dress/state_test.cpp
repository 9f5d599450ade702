/*
 * Checks how the flags of an element become one state code and a checked mark. state_code applies
 * a fixed precedence, state_checked is independent of it, and known_state maps a raw byte to a
 * code from 0 to 3.
 */
#include "glass/dress/state.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dress = velmor_client::glass::dress;

namespace {

struct Case {
    std::string name;
    dress::PartState source;
    std::uint8_t code;
    bool checked;
};

// An empty explicit_state means none was set, which differs from 0: an explicit 0 forces rest on a
// pressed element.
dress::PartState source(bool found, bool hovered = false, bool pressed = false, bool disabled = false,
                        bool checked = false, std::optional<std::uint8_t> explicit_state = std::nullopt) {
    return {found, hovered, pressed, disabled, checked, explicit_state};
}

// An explicit code wins even when it is unknown: explicit 4 on a disabled, pressed element gives 0
// and does not fall through to 3. Without a source, the other fields are ignored, checked
// included.
TEST(DressState, PrecedenceIsExplicitThenDisabledThenPressedThenHovered) {
    const Case cases[] = {
        {"no state source rests, never checked", source(false, true, true, true, true, 2), 0, false},
        {"nothing applies", source(true), 0, false},
        {"hovered", source(true, true), 1, false},
        {"pressed and hovered", source(true, true, true), 2, false},
        {"disabled, pressed and hovered", source(true, true, true, true), 3, false},
        {"explicit hovered on a disabled element", source(true, false, false, true, false, 1), 1, false},
        {"explicit rest on a pressed element", source(true, true, true, false, false, 0), 0, false},
        {"explicit 3", source(true, false, false, false, false, 3), 3, false},
        {"explicit 4 rests", source(true, true, true, true, false, 4), 0, false},
        {"explicit 255 rests", source(true, true, false, false, true, 255), 0, true},
        {"checked beside a state", source(true, true, false, false, true), 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dress::state_code(c.source), c.code) << c.name;
        EXPECT_EQ(dress::state_checked(c.source), c.checked) << c.name;
    }
}

TEST(DressState, UnknownCodesRestSoTablesStayInRange) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code < 256; ++code) {
        const auto k = dress::known_state(static_cast<std::uint8_t>(code));
        EXPECT_LT(k, 4) << code;
        if (code < 4) EXPECT_EQ(k, code);
        else EXPECT_EQ(k, dress::REST) << code;
    }
}

} // namespace

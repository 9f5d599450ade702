/*
 * Puts the part types listed in dress::AllParts through look() with both palettes, both checked
 * values and state codes 0 to 7, and tests rules that hold for any look rather than exact colours.
 * check_all unpacks the type list into one check_part call per type. check_part takes a rest look
 * for each palette and checked value, then holds the looks of that same pair against it.
 */
#include "glass/dress/parts.hpp"
#include "look_checks.hpp"

#include <cmath>
#include <cstring>
#include <typeinfo>

namespace {

// NaN fails every comparison, so the range is tested in its negated form: !(v >= 0 && v <= 1)
// rejects NaN, while v < 0 || v > 1 would let it through.
bool colour_ok(Color c) {
    for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0 && v <= 1)) return false;
    return true;
}

bool layer_ok(const paint::Layer& l) {
    return std::visit(
        [](const auto& x) {
            // Every field of every kind is a float (colours are four), or the sized word whose 0 or 1
            // reads as a tiny finite float.
            const auto* f = reinterpret_cast<const unsigned char*>(&x);
            bool ok = true;
            // The walk goes by bytes, not by fields, so a new layer kind with padding or a field
            // that is not float-sized would have those bytes read as floats too.
            for (std::size_t at = 0; at + sizeof(float) <= sizeof(x); at += sizeof(float)) {
                float v;
                std::memcpy(&v, f + at, sizeof v);
                if (!std::isfinite(v)) ok = false;
            }
            return ok;
        },
        l);
}

// Every part type: a bounded list, finite values, colours in range, and any code past disabled
// looks as rest.
template <class P> void check_part() {
    const std::string name = typeid(P).name();
    for (const dress::Palette* p : {&LIGHT, &DARK}) {
        for (bool checked : {false, true}) {
            const Look rest = look(P{}, 0, checked, *p);
            for (int state = 0; state < 8; ++state) {
                const Look l = look(P{}, static_cast<std::uint8_t>(state), checked, *p);
                EXPECT_LE(l.layers.size(), dress::MAX_LOOK_LAYERS) << name;
                EXPECT_TRUE(l.opacity >= 0 && l.opacity <= 1) << name;
                EXPECT_TRUE(colour_ok(l.text)) << name;
                for (int lane = 0; lane < 4; ++lane) EXPECT_TRUE(std::isfinite(l.lanes[lane])) << name;
                for (const paint::Layer& layer : l.layers) {
                    EXPECT_TRUE(layer_ok(layer)) << name;
                    std::visit(
                        [&](const auto& x) {
                            using T = std::decay_t<decltype(x)>;
                            if constexpr (requires { x.color; }) {
                                EXPECT_TRUE(colour_ok(x.color)) << name;
                            }
                            if constexpr (requires { x.tint; }) {
                                EXPECT_TRUE(colour_ok(x.tint)) << name;
                            }
                            if constexpr (std::is_same_v<T, paint::Gradient>) {
                                EXPECT_TRUE(colour_ok(x.from) && colour_ok(x.to)) << name;
                            }
                        },
                        layer);
                }
                // Code 3 is disabled, so codes 4 to 7 must fall back to rest.
                if (state >= 4) {
                    EXPECT_TRUE(same_look(l, rest)) << name << " in state " << state;
                }
                // The same inputs give the same look.
                EXPECT_TRUE(same_look(l, look(P{}, static_cast<std::uint8_t>(state), checked, *p))) << name;
            }
        }
    }
}

// The argument only lets the compiler deduce Ps; the comma fold then checks the types in list
// order.
template <class... Ps> void check_all(dress::PartList<Ps...>) { (check_part<Ps>(), ...); }

TEST(AllLooks, EveryPartTypeGivesABoundedFiniteLookAndRestsOnUnknownCodes) { check_all(dress::AllParts{}); }

} // namespace

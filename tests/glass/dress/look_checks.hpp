#pragma once
// What the look tests share: both palettes, the kinds of a look's layers, and colour checks.
#include "glass/dress/colour.hpp"
#include "glass/dress/ease.hpp"
#include "glass/dress/look.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace dress = velmor_client::glass::dress;
namespace paint = velmor_client::glass::paint;
namespace theme = velmor_client::theme;
using dress::Color;
using dress::Look;
using paint::Kind;

inline const dress::Palette& LIGHT = theme::LIGHT_PALETTE;
inline const dress::Palette& DARK = theme::DARK_PALETTE;

inline std::vector<Kind> kinds(const Look& look) {
    std::vector<Kind> out;
    for (const paint::Layer& l : look.layers) out.push_back(paint::kind(l));
    return out;
}

// The layer at i as kind T; a test fails (and gets a default) when it is another kind.
template <class T> T layer(const Look& look, std::size_t i) {
    if (i >= look.layers.size()) {
        ADD_FAILURE() << "no layer " << i;
        return T{};
    }
    if (const T* t = std::get_if<T>(&look.layers[i])) return *t;
    ADD_FAILURE() << "layer " << i << " is of another kind";
    return T{};
}

inline void expect_colour(Color got, Color want, const std::string& what, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what << " red";
    EXPECT_NEAR(got.g, want.g, tolerance) << what << " green";
    EXPECT_NEAR(got.b, want.b, tolerance) << what << " blue";
    EXPECT_NEAR(got.a, want.a, tolerance) << what << " alpha";
}

inline Color alpha_of(Color c, float a) { return {c.r, c.g, c.b, a}; }

inline bool same_look(const Look& a, const Look& b) {
    return dress::layers_equal(a.layers, b.layers) && a.opacity == b.opacity && a.text == b.text && a.lanes == b.lanes;
}

#pragma once
// What a look function returns for a part: the target layers and opacity of its Surface, the
// colour of its direct children's text, and its transform lanes. Looks are built for every part
// every frame, so the few layers live inline.
#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"
#include "theme/palette.hpp"

#include <array>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace velmor_client::glass::dress {

using theme::Color;
using theme::Palette;

// The most layers any look has (the plate and the text-field well).
inline constexpr std::size_t MAX_LOOK_LAYERS = 8;

class LookLayers {
public:
    LookLayers() = default;
    LookLayers(std::initializer_list<paint::Layer> layers) {
        for (const paint::Layer& l : layers) push(l);
    }
    void push(const paint::Layer& layer) {
        assert(count_ < MAX_LOOK_LAYERS);
        if (count_ < MAX_LOOK_LAYERS) items_[count_++] = layer;
    }
    void append(std::span<const paint::Layer> layers) {
        for (const paint::Layer& l : layers) push(l);
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const paint::Layer& operator[](std::size_t i) const { return items_[i]; }
    paint::Layer& operator[](std::size_t i) { return items_[i]; }
    const paint::Layer* begin() const { return items_.data(); }
    const paint::Layer* end() const { return items_.data() + count_; }
    std::span<const paint::Layer> view() const { return {items_.data(), count_}; }
    operator std::span<const paint::Layer>() const { return view(); }

private:
    std::array<paint::Layer, MAX_LOOK_LAYERS> items_{};
    std::uint8_t count_ = 0;
};

struct Look {
    LookLayers layers;
    float opacity = 1;
    Color text{};
    Lanes lanes = REST_LANES;
};

} // namespace velmor_client::glass::dress

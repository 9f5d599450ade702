#pragma once
// What a look function returns for a part: the target layers and opacity of its Surface, the
// colour of its direct children's text, and its transform lanes. Looks are built for every part
// every frame, so the few layers live inline.
#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"
#include "theme/palette.hpp"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>

namespace velmor_client::glass::dress {

using theme::Color;
using theme::Palette;

// The most layers any look has (the plate and the text-field well).
inline constexpr std::size_t MAX_LOOK_LAYERS = 8;

class LookLayers {
public:
    LookLayers() {}
    // Each layer is built in its slot: `out.layers = {shadow, fill, ring}`.
    template <class... Ts>
    requires(sizeof...(Ts) > 0 && sizeof...(Ts) <= MAX_LOOK_LAYERS &&
             (std::is_constructible_v<paint::Layer, const Ts&> && ...) &&
             (!std::is_same_v<std::remove_cvref_t<Ts>, LookLayers> && ...)) LookLayers(const Ts&... layers) {
        (std::construct_at(&store_.items[count_++], layers), ...);
    }
    LookLayers(const LookLayers& o) { copy_from(o); }
    LookLayers& operator=(const LookLayers& o) {
        if (this != &o) copy_from(o);
        return *this;
    }
    void push(const paint::Layer& layer) {
        assert(count_ < MAX_LOOK_LAYERS);
        if (count_ < MAX_LOOK_LAYERS) std::construct_at(&store_.items[count_++], layer);
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const paint::Layer& operator[](std::size_t i) const { return store_.items[i]; }
    paint::Layer& operator[](std::size_t i) { return store_.items[i]; }
    const paint::Layer* begin() const { return store_.items; }
    const paint::Layer* end() const { return store_.items + count_; }
    std::span<const paint::Layer> view() const { return {store_.items, count_}; }
    operator std::span<const paint::Layer>() const { return view(); }

private:
    // Only the first count_ entries are ever constructed: a look need not fill eight layers it
    // does not have, every frame, for every part.
    static_assert(std::is_trivially_copyable_v<paint::Layer> && std::is_trivially_destructible_v<paint::Layer>);
    union Store {
        Store() {}
        paint::Layer items[MAX_LOOK_LAYERS];
    };
    void copy_from(const LookLayers& o) {
        count_ = o.count_;
        std::memcpy(static_cast<void*>(store_.items), static_cast<const void*>(o.store_.items),
                    count_ * sizeof(paint::Layer));
    }
    Store store_;
    std::uint8_t count_ = 0;
};

struct Look {
    LookLayers layers;
    float opacity = 1;
    Color text{};
    Lanes lanes = REST_LANES;
};

} // namespace velmor_client::glass::dress

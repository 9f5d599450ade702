/*
 * Works out one surface per frame from the clock and copies it to every skeleton, which is why
 * they all shimmer in phase and hold no timing state of their own. Elapsed time becomes a phase,
 * ease_in_out bends it and highlight_centre turns it into a position.
 */
#include "glass/skeleton/skeleton.hpp"

#include "glass/paint/surface.hpp"
#include "theme/palette.hpp"

#include <engine/app/time.hpp>
#include <engine/ecs/query.hpp>

#include <cmath>

namespace velmor_client::glass::skeleton {

namespace {

// The ease-in-out timing curve through (0, 0), (0.42, 0), (0.58, 1), (1, 1): the curve parameter
// whose x is p, found by sixteen halvings, then its y.
float ease_in_out(float p) {
    // x never falls as s goes from 0 to 1, which the halving relies on to pick a side.
    auto x = [](float s) { return 3 * (1 - s) * (1 - s) * s * 0.42f + 3 * (1 - s) * s * s * 0.58f + s * s * s; };
    float lo = 0, hi = 1;
    for (int i = 0; i < 16; ++i) {
        const float mid = (lo + hi) / 2;
        if (x(mid) < p) lo = mid;
        else hi = mid;
    }
    const float s = (lo + hi) / 2;
    // The control points' y values are 0 and 1, so the first middle term drops out.
    return 3 * (1 - s) * s * s + s * s * s;
}

} // namespace

// Halfway, p = 0.5 eases to 0.5 and gives (1.8 - 1.2 + 0.5) × 0.45 = 0.495, close to the node's
// middle.
float highlight_centre(float p) { return (ease_in_out(p) * 3.6f - 1.2f + 0.5f) * 0.45f; }

void shimmer_skeletons(engine::World& world) {
    const engine::Time* time = world.try_resource<engine::Time>();
    const float t = time ? time->elapsed_f32() : 0.0f;
    const float sweeps = t / SWEEP_SECONDS;
    // Keeps the fraction of the current sweep: 3.5 s is 2.5 sweeps, so p = 0.5.
    const float p = sweeps - std::trunc(sweeps);
    const theme::Palette& palette = theme::palette();
    const paint::Surface surface{{paint::Fill{palette.well_fill}, paint::Glint{.sized = 1,
                                                                               .radius_x = 0.225f,
                                                                               .radius_y = 10000,
                                                                               .centre_x = highlight_centre(p),
                                                                               .centre_y = 0.5f,
                                                                               .falloff = 1,
                                                                               .color = {1, 1, 1, 0.18f}}},
                                 1};
    world.query<const Skeleton, paint::Surface>().each([&](const Skeleton&, paint::Surface& s) { s = surface; });
}

} // namespace velmor_client::glass::skeleton

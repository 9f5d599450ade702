#pragma once
// The loading placeholder: a well whose painted highlight sweeps across it every 1.4 s, eased, the
// same phase for all.
#include <engine/ecs/world.hpp>

namespace velmor_client::glass::skeleton {

// A node whose Surface is the skeleton.
struct Skeleton {
    bool operator==(const Skeleton&) const = default;
};

inline constexpr float SWEEP_SECONDS = 1.4f;

// The highlight's centre as a fraction of the node's width at the sweep's phase p (0 to 1): eased
// in and out, from -0.315 (outside on the left) to 1.305 (outside on the right).
float highlight_centre(float p);

// Every frame: every skeleton's Surface is the well and the highlight at the clock's phase.
void shimmer_skeletons(engine::World& world);
inline constexpr const char* shimmer_skeletons_system = "skeleton::shimmer_skeletons";

} // namespace velmor_client::glass::skeleton

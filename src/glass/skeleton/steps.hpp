#pragma once
// The skeleton's steps.
#include "glass/skeleton/skeleton.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::skeleton {

using Steps = Widget<In<Pass::Lift, System<shimmer_skeletons, shimmer_skeletons_system>>>;

} // namespace velmor_client::glass::skeleton

#pragma once
// The banner's steps.
#include "glass/banner/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::banner {

using Steps = Widget<In<Pass::Lift, Dress<Banner>, Dress<Flare>>>;

} // namespace velmor_client::glass::banner

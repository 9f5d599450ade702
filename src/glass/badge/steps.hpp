#pragma once
// The badge's steps.
#include "glass/badge/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::badge {

using Steps = Widget<In<Pass::Lift, Dress<Badge>>>;

} // namespace velmor_client::glass::badge

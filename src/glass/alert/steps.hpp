#pragma once
// The alert's steps.
#include "glass/alert/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::alert {

using Steps = Widget<In<Pass::Lift, Dress<Alert>, Dress<Signal>, Dress<Close>>>;

} // namespace velmor_client::glass::alert

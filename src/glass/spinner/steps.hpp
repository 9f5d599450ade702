#pragma once
// The spinner's steps.
#include "glass/spinner/spinner.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::spinner {

using Steps = Widget<In<Pass::Lift, System<spin_spinners, spin_spinners_system>>>;

} // namespace velmor_client::glass::spinner

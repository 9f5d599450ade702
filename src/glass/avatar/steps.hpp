#pragma once
// The avatar's steps: dressed, then stacked.
#include "glass/avatar/avatar.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::avatar {

using Steps = Widget<In<Pass::Lift, Dress<Avatar>, System<stack_avatars, stack_avatars_system>>>;

} // namespace velmor_client::glass::avatar

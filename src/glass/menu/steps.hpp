#pragma once
// The menu's steps.
#include "glass/menu/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::menu {

using Steps = Widget<In<Pass::Open, Dress<MenuItem>>>;

} // namespace velmor_client::glass::menu

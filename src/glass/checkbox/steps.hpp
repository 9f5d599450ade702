#pragma once
// The check box's steps.
#include "glass/checkbox/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::checkbox {

using Steps = Widget<In<Pass::Arrange, Dress<Tick>>>;

} // namespace velmor_client::glass::checkbox

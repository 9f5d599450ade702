#pragma once
// The dock's steps.
#include "glass/dock/dock.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::dock {

using Steps = Widget<In<Pass::Arrange, System<arrange_buttons, arrange_buttons_system>>>;

} // namespace velmor_client::glass::dock

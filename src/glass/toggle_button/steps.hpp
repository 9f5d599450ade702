#pragma once
// The toggle button's steps.
#include "glass/steps.hpp"
#include "glass/toggle_button/look.hpp"

namespace velmor_client::glass::toggle_button {

using Steps = Widget<In<Pass::Arrange, Dress<ToggleButton>>>;

} // namespace velmor_client::glass::toggle_button

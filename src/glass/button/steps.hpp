#pragma once
// The button's steps.
#include "glass/button/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::button {

using Steps = Widget<In<Pass::Arrange, Dress<Button>>>;

} // namespace velmor_client::glass::button

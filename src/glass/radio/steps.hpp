#pragma once
// The radio button's steps.
#include "glass/radio/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::radio {

using Steps = Widget<In<Pass::Arrange, Dress<Dot>>>;

} // namespace velmor_client::glass::radio

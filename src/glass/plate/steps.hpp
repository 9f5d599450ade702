#pragma once
// The plate's steps.
#include "glass/plate/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::plate {

using Steps = Widget<In<Pass::Arrange, Dress<Plate>>>;

} // namespace velmor_client::glass::plate

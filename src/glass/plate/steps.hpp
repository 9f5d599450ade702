#pragma once
// The plate's steps; a plate may be spawned bare.
#include "glass/plate/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::plate {

using Steps = Widget<In<Pass::Arrange, Dress<Plate>>, Bare<Plate>>;

} // namespace velmor_client::glass::plate

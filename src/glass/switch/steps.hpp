#pragma once
// The switch's steps: its track, then its knob.
#include "glass/steps.hpp"
#include "glass/switch/look.hpp"

namespace velmor_client::glass::switch_ {

using Steps = Widget<In<Pass::Arrange, Dress<Track>, Dress<Knob>>>;

} // namespace velmor_client::glass::switch_

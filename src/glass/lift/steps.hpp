#pragma once
// The lift's steps: lifted layers swept, following their anchors and placed beside them, and the
// lift cameras aimed, as the parts are arranged; what is to be lifted is reparented after the
// sheets are seated. The lift cameras are made at start-up.
#include "glass/lift/lift.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::lift {

// Named by the steps that must run before it.
using Reparent = System<reparent_lifted, reparent_lifted_system>;

using Steps =
    Widget<In<Pass::Arrange, System<sweep_tied, sweep_tied_system>, System<follow_anchor, follow_anchor_system>,
              System<place_beside, place_beside_system>, System<aim_lift_cameras, aim_lift_cameras_system>>,
           In<Pass::Lift, Reparent>, Startup<spawn_lift_cameras, spawn_lift_cameras_system>>;

} // namespace velmor_client::glass::lift

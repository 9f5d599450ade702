#pragma once
// The disclosure's steps: its sheets sprung and dressed with the other things that open; seated
// before the lift reparents, so a sheet seated in a frame is lifted in that frame. A press outside
// an open sheet closes it.
#include "glass/disclosure/disclosure.hpp"
#include "glass/lift/steps.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::disclosure {

using Steps = Widget<In<Pass::Open, System<spring_disclosures, spring_disclosures_system>, Dress<Sheet>>,
                     In<Pass::Lift, System<seat_disclosures, seat_disclosures_system, lift::Reparent>>,
                     Observer<engine::ui::Press, close_on_outside_press>>;

} // namespace velmor_client::glass::disclosure

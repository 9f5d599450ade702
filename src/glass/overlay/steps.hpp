#pragma once
// The overlay's steps: placed, opened or closed, then its scrim, panel and shut button dressed.
#include "glass/overlay/overlay.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::overlay {

using Steps = Widget<In<Pass::Open, System<place_overlays, place_overlays_system>,
                        System<open_close, open_close_system>, Dress<Scrim>, Dress<Panel>, Dress<Shut>>,
                     Resource<EscapeKeys>>;

} // namespace velmor_client::glass::overlay

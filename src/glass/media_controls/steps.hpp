#pragma once
// The media controls' steps: the state shown, then a moved slider seeks.
#include "glass/media_controls/media_controls.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::media_controls {

using Steps = Widget<In<Pass::Lift, System<show_media_state, show_media_state_system>,
                        System<seek_from_slider, seek_from_slider_system>>>;

} // namespace velmor_client::glass::media_controls

#pragma once
// The icon button's steps: a changed icon's glyph written, before the notices are dressed.
#include "glass/icon_button/icon_button.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::icon_button {

using Steps = Widget<In<Pass::Lift, System<draw_icon_buttons, draw_icon_buttons_system>>>;

} // namespace velmor_client::glass::icon_button

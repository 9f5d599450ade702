#pragma once
// The widgets of the kit: the one list their systems and part types come from. A frame runs the
// passes in order and, within a pass, the widgets in this order (glass/steps.hpp); the order is the
// frame order the kit has always run in, and the kit's assembly test holds the relations in it that
// matter.
#include "glass/accordion/steps.hpp"
#include "glass/alert/steps.hpp"
#include "glass/avatar/steps.hpp"
#include "glass/badge/steps.hpp"
#include "glass/banner/steps.hpp"
#include "glass/breadcrumbs/steps.hpp"
#include "glass/button/steps.hpp"
#include "glass/card/steps.hpp"
#include "glass/checkbox/steps.hpp"
#include "glass/disclosure/steps.hpp"
#include "glass/dock/steps.hpp"
#include "glass/dropzone/steps.hpp"
#include "glass/field/steps.hpp"
#include "glass/icon_button/steps.hpp"
#include "glass/lift/steps.hpp"
#include "glass/media_controls/steps.hpp"
#include "glass/menu/steps.hpp"
#include "glass/overlay/steps.hpp"
#include "glass/pagination/steps.hpp"
#include "glass/pane/steps.hpp"
#include "glass/plate/steps.hpp"
#include "glass/progress/steps.hpp"
#include "glass/radio/steps.hpp"
#include "glass/row/steps.hpp"
#include "glass/segmented/steps.hpp"
#include "glass/select/steps.hpp"
#include "glass/skeleton/steps.hpp"
#include "glass/slider/steps.hpp"
#include "glass/spinner/steps.hpp"
#include "glass/stepper/steps.hpp"
#include "glass/switch/steps.hpp"
#include "glass/tabs/steps.hpp"
#include "glass/toast/steps.hpp"
#include "glass/toggle_button/steps.hpp"
#include "glass/tooltip/steps.hpp"

namespace velmor_client::glass {

using Widgets = Kit<button::Steps, toggle_button::Steps, switch_::Steps, checkbox::Steps, radio::Steps,
                    segmented::Steps, pane::Steps, row::Steps, plate::Steps, field::Steps, select::Steps, slider::Steps,
                    dropzone::Steps, dock::Steps, tabs::Steps, breadcrumbs::Steps, pagination::Steps, stepper::Steps,
                    accordion::Steps, disclosure::Steps, menu::Steps, tooltip::Steps, overlay::Steps, lift::Steps,
                    icon_button::Steps, alert::Steps, banner::Steps, toast::Steps, media_controls::Steps, badge::Steps,
                    avatar::Steps, card::Steps, progress::Steps, spinner::Steps, skeleton::Steps>;

} // namespace velmor_client::glass

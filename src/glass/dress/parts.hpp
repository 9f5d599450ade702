#pragma once
// Every part type the dress system runs on, in the kit's registration order.
#include "glass/dress/avatar.hpp"
#include "glass/dress/bars.hpp"
#include "glass/dress/buttons.hpp"
#include "glass/dress/inputs.hpp"
#include "glass/dress/layers.hpp"
#include "glass/dress/notices.hpp"
#include "glass/dress/progress.hpp"

#include <tuple>

namespace velmor_client::glass::dress {

template <class... Ps> struct PartList { static constexpr std::size_t size = sizeof...(Ps); };

using AllParts =
    PartList<button::Button, toggle_button::ToggleButton, switch_::Track, switch_::Knob, checkbox::Tick, radio::Dot,
             segmented::SegmentedControl, segmented::Segment, segmented::Thumb, row::Row, plate::Plate, field::Well,
             slider::Knob, dropzone::Dropzone, breadcrumbs::Crumb, pagination::Pagination, pagination::Turn,
             stepper::Disc, stepper::Line, accordion::Accordion, disclosure::Sheet, menu::MenuItem, tooltip::Bubble,
             overlay::Scrim, overlay::Panel, overlay::Shut, alert::Alert, alert::Signal, alert::Close, banner::Banner,
             banner::Flare, toast::Toast, toast::Mark, badge::Badge, avatar::Avatar, card::Card, card::Foot,
             progress::Groove, progress::Bar>;

static_assert(AllParts::size == 39);

} // namespace velmor_client::glass::dress

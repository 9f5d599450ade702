#pragma once
// Every part type the dress system runs on: the one list its systems are made from.
#include "glass/card/look.hpp"
#include "glass/dress/avatar.hpp"
#include "glass/dress/bars.hpp"
#include "glass/dress/buttons.hpp"
#include "glass/dress/dress_system.hpp"
#include "glass/dress/inputs.hpp"
#include "glass/dress/layers.hpp"
#include "glass/dress/notices.hpp"
#include "glass/dress/progress.hpp"
#include "glass/plate/look.hpp"

#include <cstddef>
#include <type_traits>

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

// Where P stands in the list; a type the list does not hold does not compile.
template <class P, class... Ps> consteval std::size_t index_in(PartList<Ps...>) {
    constexpr bool found[] = {std::is_same_v<P, Ps>...};
    for (std::size_t i = 0; i < sizeof...(Ps); ++i)
        if (found[i]) return i;
    throw "not a part type of the list";
}

// The dress system of part type P.
template <class P> const DressSystem& dress_system_of() { return dress_systems()[index_in<P>(AllParts{})]; }

} // namespace velmor_client::glass::dress

#pragma once
// Every part type the dress system runs on: the one list its systems are made from.
#include "glass/accordion/look.hpp"
#include "glass/alert/look.hpp"
#include "glass/avatar/look.hpp"
#include "glass/badge/look.hpp"
#include "glass/banner/look.hpp"
#include "glass/breadcrumbs/look.hpp"
#include "glass/button/look.hpp"
#include "glass/card/look.hpp"
#include "glass/checkbox/look.hpp"
#include "glass/disclosure/look.hpp"
#include "glass/dress/dress_system.hpp"
#include "glass/dropzone/look.hpp"
#include "glass/field/look.hpp"
#include "glass/menu/look.hpp"
#include "glass/overlay/look.hpp"
#include "glass/pagination/look.hpp"
#include "glass/plate/look.hpp"
#include "glass/progress/look.hpp"
#include "glass/radio/look.hpp"
#include "glass/row/look.hpp"
#include "glass/segmented/look.hpp"
#include "glass/slider/look.hpp"
#include "glass/stepper/look.hpp"
#include "glass/switch/look.hpp"
#include "glass/toast/look.hpp"
#include "glass/toggle_button/look.hpp"
#include "glass/tooltip/look.hpp"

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

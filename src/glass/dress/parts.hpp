#pragma once
// Every part type the dress system runs on, taken from the kit's list of widgets in the order a
// frame dresses them: the one list the dress systems are made from.
#include "glass/dress/dress_system.hpp"
#include "glass/widgets.hpp"

#include <cstddef>
#include <type_traits>

namespace velmor_client::glass::dress {

template <class... Ps> struct PartList { static constexpr std::size_t size = sizeof...(Ps); };

namespace detail {
template <class Step> struct PartOf { using type = PartList<>; };
template <class P> struct PartOf<Dress<P>> { using type = PartList<P>; };
template <class... Ls> struct Join;
template <> struct Join<> { using type = PartList<>; };
template <class... Ps> struct Join<PartList<Ps...>> { using type = PartList<Ps...>; };
template <class... As, class... Bs, class... Rest> struct Join<PartList<As...>, PartList<Bs...>, Rest...> {
    using type = typename Join<PartList<As..., Bs...>, Rest...>::type;
};
template <class Steps> struct PartsOf;
template <class... Steps> struct PartsOf<steps::List<Steps...>> {
    using type = typename Join<typename PartOf<Steps>::type...>::type;
};
} // namespace detail

using AllParts = detail::PartsOf<FrameSteps<Widgets>>::type;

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

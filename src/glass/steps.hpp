#pragma once
// What a widget of the kit runs: its entry names, by type, the dress systems of its part types and
// its own systems, in the order they run each frame, and what it registers once (observers,
// start-up systems, resources). The kit's list of entries (widgets.hpp) is the one place the kit's
// systems and part types come from.
#include <engine/ecs/world.hpp>

namespace velmor_client::glass {

// The kit runs in three passes, one after the other; within a pass, the widgets in the list's
// order, and each widget's steps in its entry's order.
enum class Pass : unsigned char {
    Arrange, // parts are made, laid out and dressed; lifted layers follow their anchors
    Open,    // what opens over the rest: option sheets, disclosures, menus, tooltips, overlays
    Lift,    // sheets are seated and lifted, then the notices and figures
};

// The dress system of part type P.
template <class P> struct Dress {};

// A system of the widget's own, under the name the schedule knows it by; it runs before each of
// the steps `Before` names.
template <void (*Run)(engine::World&), const char* const& Name, class... Before> struct System {};

// The steps a widget runs in one pass, in order.
template <Pass P, class... Steps> struct In {};

// Once, when the kit is built: an observer of E, a start-up system, a resource made default.
template <class E, void (*Run)(engine::World&, engine::On<E>&)> struct Observer {};
template <void (*Run)(engine::World&), const char* const& Name> struct Startup {};
template <class R> struct Resource {};

// One widget's entry: its `In` passes and its once-only items.
template <class... Items> struct Widget {};

// The kit: its widgets' entries, in frame order within each pass.
template <class... Widgets> struct Kit {};

namespace steps {

template <class... Ts> struct List {};

template <class... Ls> struct Concat;
template <> struct Concat<> { using type = List<>; };
template <class... As> struct Concat<List<As...>> { using type = List<As...>; };
template <class... As, class... Bs, class... Rest> struct Concat<List<As...>, List<Bs...>, Rest...> {
    using type = typename Concat<List<As..., Bs...>, Rest...>::type;
};

// What one item of an entry runs in pass P.
template <Pass P, class Item> struct InPass { using type = List<>; };
template <Pass P, class... Steps> struct InPass<P, In<P, Steps...>> { using type = List<Steps...>; };

// What one item of an entry registers once.
template <class Item> struct Once { using type = List<Item>; };
template <Pass P, class... Steps> struct Once<In<P, Steps...>> { using type = List<>; };

template <Pass P, class W> struct WidgetInPass;
template <Pass P, class... Items> struct WidgetInPass<P, Widget<Items...>> {
    using type = typename Concat<typename InPass<P, Items>::type...>::type;
};
template <class W> struct WidgetOnce;
template <class... Items> struct WidgetOnce<Widget<Items...>> {
    using type = typename Concat<typename Once<Items>::type...>::type;
};

template <Pass P, class K> struct KitInPass;
template <Pass P, class... Ws> struct KitInPass<P, Kit<Ws...>> {
    using type = typename Concat<typename WidgetInPass<P, Ws>::type...>::type;
};
template <class K> struct KitOnce;
template <class... Ws> struct KitOnce<Kit<Ws...>> {
    using type = typename Concat<typename WidgetOnce<Ws>::type...>::type;
};

} // namespace steps

// Every step of kit K in the order a frame runs them.
template <class K>
using FrameSteps = typename steps::Concat<typename steps::KitInPass<Pass::Arrange, K>::type,
                                          typename steps::KitInPass<Pass::Open, K>::type,
                                          typename steps::KitInPass<Pass::Lift, K>::type>::type;

// Every once-only item of kit K, in the list's order.
template <class K> using OnceItems = typename steps::KitOnce<K>::type;

} // namespace velmor_client::glass

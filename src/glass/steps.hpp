#pragma once
// What a widget of the kit runs: its entry names, by type, the dress systems of its part types and
// its own systems, in the order they run each frame, the part types that may be spawned bare, and
// what it registers once (observers, start-up systems, resources). The kit's list of entries
// (widgets.hpp) is the one place the kit's systems and part types come from.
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

// A part type that may be spawned bare (a plate, a card on its own): inserting it brings the
// Surface, Spring and node transform its dress system runs on. The world learns this before
// anything else of the kit is registered.
template <class P> struct Bare {};

// One widget's entry: its `In` passes, its bare parts and its once-only items.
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
template <class P> struct Once<Bare<P>> { using type = List<>; };

// The part type one item of an entry lets be spawned bare.
template <class Item> struct BarePart { using type = List<>; };
template <class P> struct BarePart<Bare<P>> { using type = List<P>; };

template <Pass P, class W> struct WidgetInPass;
template <Pass P, class... Items> struct WidgetInPass<P, Widget<Items...>> {
    using type = typename Concat<typename InPass<P, Items>::type...>::type;
};
// What `Pick` takes from each item of an entry, and of a kit's entries, in the list's order.
template <template <class> class Pick, class W> struct WidgetPicks;
template <template <class> class Pick, class... Items> struct WidgetPicks<Pick, Widget<Items...>> {
    using type = typename Concat<typename Pick<Items>::type...>::type;
};

template <Pass P, class K> struct KitInPass;
template <Pass P, class... Ws> struct KitInPass<P, Kit<Ws...>> {
    using type = typename Concat<typename WidgetInPass<P, Ws>::type...>::type;
};
template <template <class> class Pick, class K> struct KitPicks;
template <template <class> class Pick, class... Ws> struct KitPicks<Pick, Kit<Ws...>> {
    using type = typename Concat<typename WidgetPicks<Pick, Ws>::type...>::type;
};

} // namespace steps

// Every step of kit K in the order a frame runs them.
template <class K>
using FrameSteps = typename steps::Concat<typename steps::KitInPass<Pass::Arrange, K>::type,
                                          typename steps::KitInPass<Pass::Open, K>::type,
                                          typename steps::KitInPass<Pass::Lift, K>::type>::type;

// Every once-only item of kit K, in the list's order.
template <class K> using OnceItems = typename steps::KitPicks<steps::Once, K>::type;

// Every part type of kit K that may be spawned bare, in the list's order.
template <class K> using BareParts = typename steps::KitPicks<steps::BarePart, K>::type;

} // namespace velmor_client::glass

// One frame of every dress system over 2,000 parts of a busy screen: at rest (nothing to write)
// and with every part easing (the palette flips each frame, hover toggles the springs).
#include "glass/card/look.hpp"
#include "glass/dress/dress_system.hpp"
#include "glass/dress/parts.hpp"
#include "glass/plate/look.hpp"

#include <engine/app/time.hpp>
#include <engine/ecs/query.hpp>
#include <engine/ui/entities.hpp>

#include <benchmark/benchmark.h>

namespace glass = velmor_client::glass;
namespace dress = velmor_client::glass::dress;
namespace paint = velmor_client::glass::paint;
namespace ui = engine::ui;
using engine::Entity;
using engine::World;

namespace {

// Every dress system runs over a World that build fills through part and label. frame calls the
// systems directly, in the order dress_systems() lists them, so no app or schedule adds to the
// time. One benchmark lets the springs settle before it starts timing. The other changes the
// inputs ahead of each frame: the HoverFlag components in the World, and theme::DARK, which lives
// outside it.
template <class P> Entity part(World& w, P p, bool hover_flag = true) {
    Entity e = w.spawn(std::move(p), paint::Surface{}, dress::Spring{}, ui::NodeTransform{});
    if (hover_flag) w.insert(e, ui::HoverFlag{false});
    return e;
}

void label(World& w, Entity parent) {
    ui::TextBlock t;
    t.text = "Label";
    Entity e = w.spawn(std::move(t));
    w.set_parent(e, parent);
}

// 2,000 parts: buttons and toggles with labels, rows, plates, wells, cards, avatars, badges,
// progress grooves with their bars.
void build(World& w) {
    w.insert_resource(engine::Time{1.0 / 60.0, 0, 0});
    // The two button values move together: i = 0 to 3 gives (0,0), (1,1), (0,2), (1,3), then
    // repeats. Labels are extra entities, 1,200 in all, and are not among the 2,000 parts.
    for (int i = 0; i < 400; ++i)
        label(w, part(w, glass::button::Button{static_cast<std::uint8_t>(i & 1), static_cast<std::uint8_t>(i % 4)}));
    for (int i = 0; i < 200; ++i) label(w, part(w, glass::toggle_button::ToggleButton{}));
    for (int i = 0; i < 300; ++i) label(w, part(w, glass::row::Row{i % 7 == 0}));
    for (int i = 0; i < 150; ++i) part(w, glass::plate::Plate{});
    for (int i = 0; i < 150; ++i) part(w, glass::field::Well{i % 3 == 0, i % 5 == 0}, false);
    for (int i = 0; i < 200; ++i) label(w, part(w, glass::card::Card{true}));
    for (int i = 0; i < 200; ++i) part(w, glass::avatar::Avatar{std::nullopt, i % 2 == 0}, false);
    for (int i = 0; i < 100; ++i) label(w, part(w, glass::badge::Badge{static_cast<glass::alert::Tone>(i % 5)}, false));
    for (int i = 0; i < 150; ++i) {
        const Entity groove = part(w, glass::progress::Groove{}, false);
        const Entity bar = part(w, glass::progress::Bar{}, false);
        w.set_parent(bar, groove);
    }
}

void frame(World& w) {
    for (const dress::DressSystem& s : dress::dress_systems()) s.run(w);
}

void BM_DressFrameAtRest(benchmark::State& state) {
    World w;
    build(w);
    // 120 steps of 1/60 s give the springs two seconds.
    for (int i = 0; i < 120; ++i) frame(w); // everything settles
    for (auto _ : state) frame(w);
    state.counters["parts"] = 2000;
}
BENCHMARK(BM_DressFrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_DressFrameAllEasing(benchmark::State& state) {
    World w;
    build(w);
    frame(w);
    // Collected once, outside the timed loop: the 1,250 parts spawned with a HoverFlag. The other
    // 750 ease by the palette alone.
    std::vector<Entity> hover_sources = w.query<const ui::HoverFlag>().entities();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        velmor_client::theme::DARK.store(flip ? 1 : 0);
        for (Entity e : hover_sources) w.get_mut<ui::HoverFlag>(e)->hovered = flip;
        frame(w);
    }
    // DARK outlives this World, and an odd number of iterations would leave it at 1 for the next
    // benchmark.
    velmor_client::theme::DARK.store(0);
    state.counters["parts"] = 2000;
}
BENCHMARK(BM_DressFrameAllEasing)->Unit(benchmark::kMicrosecond);

} // namespace

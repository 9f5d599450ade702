/*
 * Turns the compile-time list of widgets into registrations on the app. GlassPlugin::build sets up
 * the icon font, the painter and the part components, then unpacks two type lists: items
 * registered once (observers, start-up systems, resources) and steps run each Update. The list
 * entries are empty tag types, and overloads of add_once and add_step choose the registration by
 * the tag's type.
 */
#include "glass/glass_plugin.hpp"

#include "glass/dress/parts.hpp"
#include "glass/paint/paint_plugin.hpp"
#include "glass/widgets.hpp"
#include "glass/words/words.hpp"

#include <string>

namespace velmor_client::glass {

namespace {

using engine::Schedule;

// Both overloads give the name a step is registered under, so a `before` constraint can point at
// either kind of step.
template <class P> std::string step_name(Dress<P>) { return std::string(dress::dress_system_of<P>().name); }
template <void (*Run)(engine::World&), const char* const& Name, class... Before>
std::string step_name(System<Run, Name, Before...>) {
    return Name;
}

template <class P> void add_step(engine::App& app, Dress<P>) {
    const dress::DressSystem& dress = dress::dress_system_of<P>();
    app.add_systems(Schedule::Update,
                    engine::system(std::string(dress.name), dress.run).in_set(std::string(GLASS_SYSTEMS)));
}
// Each type in Before is itself a step, turned into a constraint by its name: listing
// lift::Reparent there adds before("lift::reparent_lifted"). With no such types the fold does
// nothing.
template <void (*Run)(engine::World&), const char* const& Name, class... Before>
void add_step(engine::App& app, System<Run, Name, Before...>) {
    engine::SystemConfig config = engine::system(Name, Run).in_set(std::string(GLASS_SYSTEMS));
    (config.before(step_name(Before{})), ...);
    app.add_systems(Schedule::Update, std::move(config));
}

template <class E, void (*Run)(engine::World&, engine::On<E>&)> void add_once(engine::App& app, Observer<E, Run>) {
    app.add_observer<E>(Run);
}
template <void (*Run)(engine::World&), const char* const& Name> void add_once(engine::App& app, Startup<Run, Name>) {
    app.add_systems(Schedule::Startup, engine::system(Name, Run));
}
template <class R> void add_once(engine::App& app, Resource<R>) { app.init_resource<R>(); }

// The comma fold runs left to right, so entries are registered in list order.
template <class... Items> void add_all_once(engine::App& app, steps::List<Items...>) { (add_once(app, Items{}), ...); }
template <class... Steps> void add_all_steps(engine::App& app, steps::List<Steps...>) { (add_step(app, Steps{}), ...); }

} // namespace

void GlassPlugin::build(engine::App& app) {
    words::register_icon_font(app.world());
    app.add_plugin(paint::PaintPlugin{});
    dress::require_part_components(app.world());
    add_all_once(app, OnceItems<Widgets>{});
    add_all_steps(app, FrameSteps<Widgets>{});
}

} // namespace velmor_client::glass

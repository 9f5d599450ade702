#include "glass/glass_plugin.hpp"

#include "glass/disclosure/disclosure.hpp"
#include "glass/lift/lift.hpp"
#include "glass/overlay/overlay.hpp"
#include "glass/paint/paint_plugin.hpp"
#include "glass/pane/pane.hpp"
#include "glass/select/select.hpp"
#include "glass/tooltip/tooltip.hpp"

namespace velmor_client::glass {

namespace {

void add(engine::App& app, const char* name, void (*fn)(engine::World&), const char* group) {
    app.add_systems(engine::Schedule::Update, engine::system(name, fn).in_set(group));
}

} // namespace

// The widgets' systems join here as they are built.
void GlassPlugin::build(engine::App& app) {
    app.add_plugin(paint::PaintPlugin{});

    add(app, pane::paint_panes_system, pane::paint_panes, "glass_config_b");
    add(app, select::show_choice_system, select::show_choice, "glass_config_b");

    app.world().add_observer<engine::ui::Press>(disclosure::close_on_outside_press);

    app.add_systems(engine::Schedule::Startup, engine::system(lift::spawn_lift_cameras_system, lift::spawn_lift_cameras));
    add(app, lift::reparent_lifted_system, lift::reparent_lifted, "lift_config");
    add(app, lift::sweep_tied_system, lift::sweep_tied, "lift_config");
    add(app, lift::follow_anchor_system, lift::follow_anchor, "lift_config");
    add(app, lift::place_beside_system, lift::place_beside, "lift_config");
    add(app, lift::aim_lift_cameras_system, lift::aim_lift_cameras, "lift_config");

    add(app, select::fill_option_sheet_system, select::fill_option_sheet, "glass_config_f");
    add(app, disclosure::spring_disclosures_system, disclosure::spring_disclosures, "glass_config_f");
    add(app, tooltip::place_bubbles_system, tooltip::place_bubbles, "glass_config_f");
    add(app, overlay::place_overlays_system, overlay::place_overlays, "glass_config_f");
    add(app, overlay::open_close_system, overlay::open_close, "glass_config_f");
    app.add_systems(engine::Schedule::Update,
                    engine::system(disclosure::seat_disclosures_system, disclosure::seat_disclosures)
                        .in_set("glass_config_f")
                        .before(lift::reparent_lifted_system));
    app.init_resource<overlay::EscapeKeys>();
}

} // namespace velmor_client::glass

#include "glass/glass_plugin.hpp"

#include "glass/accordion/accordion.hpp"
#include "glass/avatar/avatar.hpp"
#include "glass/breadcrumbs/breadcrumbs.hpp"
#include "glass/card/look.hpp"
#include "glass/disclosure/disclosure.hpp"
#include "glass/dock/dock.hpp"
#include "glass/dress/parts.hpp"
#include "glass/dropzone/dropzone.hpp"
#include "glass/field/field.hpp"
#include "glass/icon_button/icon_button.hpp"
#include "glass/lift/lift.hpp"
#include "glass/media_controls/media_controls.hpp"
#include "glass/overlay/overlay.hpp"
#include "glass/pagination/pagination.hpp"
#include "glass/paint/paint_plugin.hpp"
#include "glass/pane/pane.hpp"
#include "glass/plate/look.hpp"
#include "glass/progress/progress.hpp"
#include "glass/segmented/segmented.hpp"
#include "glass/select/select.hpp"
#include "glass/skeleton/skeleton.hpp"
#include "glass/slider/slider.hpp"
#include "glass/spinner/spinner.hpp"
#include "glass/stepper/stepper.hpp"
#include "glass/tabs/tabs.hpp"
#include "glass/toast/toast.hpp"
#include "glass/tooltip/tooltip.hpp"
#include "glass/words/words.hpp"

#include <string>

namespace velmor_client::glass {

namespace {

using engine::Schedule;

void add(engine::App& app, std::string_view group, std::string name, engine::SystemFn run) {
    app.add_systems(Schedule::Update, engine::system(std::move(name), std::move(run)).in_set(std::string(group)));
}

// The dress system of one part type, into a group.
template <class P> void add_dress(engine::App& app, std::string_view group) {
    const dress::DressSystem& dress = dress::dress_system_of<P>();
    add(app, group, std::string(dress.name), dress.run);
}

void group(engine::App& app, std::string_view name) {
    app.configure_set(Schedule::Update, engine::system_set(std::string(name)).in_set(std::string(GLASS_SYSTEMS)));
}

} // namespace

// Each group's members in registration order. Widget systems join their group where its list
// names them, in that order.
void GlassPlugin::build(engine::App& app) {
    words::register_icon_font(app.world());
    app.add_plugin(paint::PaintPlugin{});
    dress::require_part_components(app.world());

    group(app, GLASS_CONFIG_A);
    add_dress<button::Button>(app, GLASS_CONFIG_A);
    add_dress<toggle_button::ToggleButton>(app, GLASS_CONFIG_A);
    add_dress<switch_::Track>(app, GLASS_CONFIG_A);
    add_dress<switch_::Knob>(app, GLASS_CONFIG_A);
    add_dress<checkbox::Tick>(app, GLASS_CONFIG_A);
    add_dress<radio::Dot>(app, GLASS_CONFIG_A);
    add_dress<segmented::SegmentedControl>(app, GLASS_CONFIG_A);
    add_dress<segmented::Segment>(app, GLASS_CONFIG_A);
    add_dress<segmented::Thumb>(app, GLASS_CONFIG_A);
    add(app, GLASS_CONFIG_A, "segmented::slide_segment_thumb", segmented::slide_segment_thumb);

    group(app, GLASS_CONFIG_B);
    add(app, GLASS_CONFIG_B, pane::paint_panes_system, pane::paint_panes);
    add_dress<row::Row>(app, GLASS_CONFIG_B);
    add_dress<plate::Plate>(app, GLASS_CONFIG_B);
    add_dress<field::Well>(app, GLASS_CONFIG_B);
    add(app, GLASS_CONFIG_B, "field::update_wells", field::update_wells);
    add(app, GLASS_CONFIG_B, "field::show_when", field::show_when);
    add(app, GLASS_CONFIG_B, select::show_choice_system, select::show_choice);
    add_dress<slider::Knob>(app, GLASS_CONFIG_B);
    add(app, GLASS_CONFIG_B, "slider::place_knob", slider::place_knob);
    add(app, GLASS_CONFIG_B, "slider::drag_slider", slider::drag_slider);
    add(app, GLASS_CONFIG_B, "slider::disable_ranges", slider::disable_ranges);
    add_dress<dropzone::Dropzone>(app, GLASS_CONFIG_B);
    add(app, GLASS_CONFIG_B, "dropzone::update_dropzone", dropzone::update_dropzone);

    group(app, GLASS_CONFIG_C);
    add(app, GLASS_CONFIG_C, "dock::arrange_buttons", dock::arrange_buttons);
    add(app, GLASS_CONFIG_C, "tabs::select_tabs", tabs::select_tabs);
    add(app, GLASS_CONFIG_C, "tabs::show_tab_panes", tabs::show_tab_panes);
    add(app, GLASS_CONFIG_C, "breadcrumbs::rebuild_breadcrumbs", breadcrumbs::rebuild_breadcrumbs);
    add_dress<breadcrumbs::Crumb>(app, GLASS_CONFIG_C);
    add(app, GLASS_CONFIG_C, "pagination::rebuild_pagination", pagination::rebuild_pagination);
    add_dress<pagination::Pagination>(app, GLASS_CONFIG_C);
    add_dress<pagination::Turn>(app, GLASS_CONFIG_C);
    add(app, GLASS_CONFIG_C, "stepper::draw_steppers", stepper::draw_steppers);
    add_dress<stepper::Disc>(app, GLASS_CONFIG_C);
    add_dress<stepper::Line>(app, GLASS_CONFIG_C);
    add(app, GLASS_CONFIG_C, "accordion::refresh_accordion_items", accordion::refresh_accordion_items);
    add(app, GLASS_CONFIG_C, "accordion::animate_accordions", accordion::animate_accordions);
    add_dress<accordion::Accordion>(app, GLASS_CONFIG_C);

    // The global observers: toast::show_toast, then the outside press.
    app.add_observer<toast::Post>(toast::show_toast);
    app.add_observer<engine::ui::Press>(disclosure::close_on_outside_press);

    app.add_systems(Schedule::Startup, engine::system(lift::spawn_lift_cameras_system, lift::spawn_lift_cameras));
    group(app, LIFT_CONFIG);
    add(app, LIFT_CONFIG, lift::reparent_lifted_system, lift::reparent_lifted);
    add(app, LIFT_CONFIG, lift::sweep_tied_system, lift::sweep_tied);
    add(app, LIFT_CONFIG, lift::follow_anchor_system, lift::follow_anchor);
    add(app, LIFT_CONFIG, lift::place_beside_system, lift::place_beside);
    add(app, LIFT_CONFIG, lift::aim_lift_cameras_system, lift::aim_lift_cameras);

    group(app, GLASS_CONFIG_F);
    add(app, GLASS_CONFIG_F, select::fill_option_sheet_system, select::fill_option_sheet);
    add(app, GLASS_CONFIG_F, disclosure::spring_disclosures_system, disclosure::spring_disclosures);
    add_dress<disclosure::Sheet>(app, GLASS_CONFIG_F);
    add_dress<menu::MenuItem>(app, GLASS_CONFIG_F);
    add(app, GLASS_CONFIG_F, tooltip::place_bubbles_system, tooltip::place_bubbles);
    add_dress<tooltip::Bubble>(app, GLASS_CONFIG_F);
    add(app, GLASS_CONFIG_F, overlay::place_overlays_system, overlay::place_overlays);
    add(app, GLASS_CONFIG_F, overlay::open_close_system, overlay::open_close);
    app.init_resource<overlay::EscapeKeys>();
    add_dress<overlay::Scrim>(app, GLASS_CONFIG_F);
    add_dress<overlay::Panel>(app, GLASS_CONFIG_F);
    add_dress<overlay::Shut>(app, GLASS_CONFIG_F);
    // With this group: the seats before the lift's reparenting (a sheet seated in a frame is lifted
    // in that frame).
    app.add_systems(Schedule::Update, engine::system(disclosure::seat_disclosures_system, disclosure::seat_disclosures)
                                          .in_set(std::string(GLASS_CONFIG_F))
                                          .before(lift::reparent_lifted_system));

    group(app, GLASS_CONFIG_D);
    add(app, GLASS_CONFIG_D, "icon_button::draw_icon_buttons", icon_button::draw_icon_buttons);
    add_dress<alert::Alert>(app, GLASS_CONFIG_D);
    add_dress<alert::Signal>(app, GLASS_CONFIG_D);
    add_dress<alert::Close>(app, GLASS_CONFIG_D);
    add_dress<banner::Banner>(app, GLASS_CONFIG_D);
    add_dress<banner::Flare>(app, GLASS_CONFIG_D);
    add(app, GLASS_CONFIG_D, toast::expire_toasts_system, toast::expire_toasts);
    add(app, GLASS_CONFIG_D, toast::stack_toasts_system, toast::stack_toasts);
    add_dress<toast::Toast>(app, GLASS_CONFIG_D);
    add_dress<toast::Mark>(app, GLASS_CONFIG_D);
    add(app, GLASS_CONFIG_D, media_controls::show_media_state_system, media_controls::show_media_state);
    add(app, GLASS_CONFIG_D, media_controls::seek_from_slider_system, media_controls::seek_from_slider);

    group(app, GLASS_CONFIG_E);
    add_dress<badge::Badge>(app, GLASS_CONFIG_E);
    add_dress<avatar::Avatar>(app, GLASS_CONFIG_E);
    add(app, GLASS_CONFIG_E, avatar::stack_avatars_system, avatar::stack_avatars);
    add_dress<card::Card>(app, GLASS_CONFIG_E);
    add_dress<card::Foot>(app, GLASS_CONFIG_E);
    add_dress<progress::Groove>(app, GLASS_CONFIG_E);
    add_dress<progress::Bar>(app, GLASS_CONFIG_E);
    add(app, GLASS_CONFIG_E, progress::show_progress_system, progress::show_progress);
    add(app, GLASS_CONFIG_E, "spinner::spin_spinners", spinner::spin_spinners);
    add(app, GLASS_CONFIG_E, "skeleton::shimmer_skeletons", skeleton::shimmer_skeletons);
}

} // namespace velmor_client::glass

#include "glass/glass_plugin.hpp"

#include "glass/dropzone/dropzone.hpp"
#include "glass/field/field.hpp"
#include "glass/paint/paint_plugin.hpp"
#include "glass/skeleton/skeleton.hpp"
#include "glass/slider/slider.hpp"
#include "glass/spinner/spinner.hpp"
#include "glass/stepper/stepper.hpp"

namespace velmor_client::glass {

// The widgets' systems join here as they are built.
void GlassPlugin::build(engine::App& app) {
    app.add_plugin(paint::PaintPlugin{});
    using engine::Schedule;
    using engine::system;
    app.add_systems(Schedule::Update, system("field::update_wells", field::update_wells));
    app.add_systems(Schedule::Update, system("field::show_when", field::show_when));
    app.add_systems(Schedule::Update, system("slider::place_knob", slider::place_knob));
    app.add_systems(Schedule::Update, system("slider::drag_slider", slider::drag_slider));
    app.add_systems(Schedule::Update, system("slider::disable_ranges", slider::disable_ranges));
    app.add_systems(Schedule::Update, system("dropzone::update_dropzone", dropzone::update_dropzone));
    app.add_systems(Schedule::Update, system("stepper::draw_steppers", stepper::draw_steppers));
    app.add_systems(Schedule::Update, system("spinner::spin_spinners", spinner::spin_spinners));
    app.add_systems(Schedule::Update, system("skeleton::shimmer_skeletons", skeleton::shimmer_skeletons));
}

} // namespace velmor_client::glass

/*
 * Paints spinner rings from the app clock. The elapsed time becomes an angle, one Surface is built
 * from it, and that same value is written to each Spinner entity, so spinners started at different
 * moments still turn together. The scene builder supplies the node with an unfilled Surface for
 * that write to land on.
 */
#include "glass/spinner/spinner.hpp"

#include "glass/paint/surface.hpp"
#include "theme/palette.hpp"

#include <engine/app/time.hpp>
#include <engine/ecs/query.hpp>
#include <engine/ui/entities.hpp>

#include <cmath>

namespace velmor_client::glass::spinner {

namespace ui = engine::ui;

float arc_angle(float elapsed) {
    const float turns = elapsed / TURN_SECONDS;
    // Only the fraction of a turn is kept: 0.875 s is 1.25 turns, which gives 0.25 × 360 = 90
    // degrees.
    return (turns - std::trunc(turns)) * 360.0f;
}

void spin_spinners(engine::World& world) {
    const engine::Time* time = world.try_resource<engine::Time>();
    // Without a Time resource the arc rests at angle 0.
    const float t = time ? time->elapsed_f32() : 0.0f;
    const theme::Palette& p = theme::palette();
    const paint::Surface surface{
        {paint::Inset{p.well_fill, 0, 0, 0, 2.5f, 0}, paint::Arc{p.accent, arc_angle(t), 90, 2.5f}}, 1};
    world.query<const Spinner, paint::Surface>().each([&](const Spinner&, paint::Surface& s) { s = surface; });
}

} // namespace velmor_client::glass::spinner

namespace velmor_client::glass {

engine::Scene resolve_spinner_scene(SpinnerScene value) {
    engine::Scene scene;
    scene.insert(engine::ui::UiNode{})
        .patch<engine::ui::Style>([value](engine::ui::Style& s) {
            s.width = engine::ui::Val::px(value.width);
            s.height = engine::ui::Val::px(value.height);
            s.flex_shrink = 0;
            s.border_radius = engine::ui::Corners::all(engine::ui::Val::px(value.radius));
        })
        .patch<spinner::Spinner>([](spinner::Spinner&) {})
        .patch<paint::Surface>([](paint::Surface&) {});
    return scene;
}

} // namespace velmor_client::glass

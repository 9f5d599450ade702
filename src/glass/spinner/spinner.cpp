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
    return (turns - std::trunc(turns)) * 360.0f;
}

engine::Scene spinner_scene(float width, float height, float radius) {
    ui::Style style;
    style.width = ui::Val::px(width);
    style.height = ui::Val::px(height);
    style.flex_shrink = 0;
    style.border_radius = ui::Corners::all(ui::Val::px(radius));
    return engine::Scene().insert(ui::UiNode{}).insert(style).insert(Spinner{}).insert(paint::Surface{});
}

void spin_spinners(engine::World& world) {
    const engine::Time* time = world.try_resource<engine::Time>();
    const float t = time ? time->elapsed_f32() : 0.0f;
    const theme::Palette& p = theme::palette();
    const paint::Surface surface{{paint::Inset{p.well_fill, 0, 0, 0, 2.5f, 0},
                                  paint::Arc{p.accent, arc_angle(t), 90, 2.5f}},
                                 1};
    world.query<const Spinner, paint::Surface>().each(
        [&](const Spinner&, paint::Surface& s) { s = surface; });
}

} // namespace velmor_client::glass::spinner

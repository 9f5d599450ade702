/*
 * Builds component sets by patching with functions that leave each component at its default, apart
 * from the tab index, which is written as 0; both return the scene they were given, so calls can
 * be chained.
 */
#include "glass/scenes/parts.hpp"

#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass {

namespace ui = engine::ui;

engine::Scene& glass_part(engine::Scene& scene) {
    return scene.patch<paint::Surface>([](paint::Surface&) {})
        .patch<dress::Spring>([](dress::Spring&) {})
        .patch<ui::NodeTransform>([](ui::NodeTransform&) {});
}

engine::Scene& pressable(engine::Scene& scene) {
    return scene.patch<ui::Button>([](ui::Button&) {})
        .patch<ui::HoverFlag>([](ui::HoverFlag&) {})
        .patch<ui::TabIndex>([](ui::TabIndex& t) { t.value = 0; });
}

} // namespace velmor_client::glass

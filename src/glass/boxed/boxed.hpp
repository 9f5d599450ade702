#pragma once
// The boxed scenes the gallery and the views build their menus and overlays on (the panel one,
// `gallery_boxed_scene_a`, is with the shared scenes), and the root every overlay and dialog sits
// in.
#include <engine/ecs/scene.hpp>
#include <engine/ui/style.hpp>

#include <vector>

namespace velmor_client::glass {

// A disclosure host: open or shut, its children seated into its sheet.
engine::Scene gallery_boxed_scene_b(bool open, std::vector<engine::Scene> children);

// An overlay root: absolute at the given offsets, open or shut, lifted, its children seated into
// its panel.
struct OverlayBox {
    engine::ui::Val left = engine::ui::Val::px(0), right = engine::ui::Val::px(0);
    engine::ui::Val top = engine::ui::Val::px(0), bottom = engine::ui::Val::px(0);
    bool open = false;
};
engine::Scene overlay_box_scene(OverlayBox box, std::vector<engine::Scene> children);

// A menu row with its own measures (the gallery's samples), `label` its one child.
struct RowBox {
    float min_height = 0;
    engine::ui::Edges padding = engine::ui::zero_edges;
    float radius = 0;
    bool danger = false;
};
engine::Scene gallery_menu_scene(RowBox box, engine::Scene label);

} // namespace velmor_client::glass

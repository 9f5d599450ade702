/*
 * Builds the shared roots for disclosures, overlays and sized menu rows by combining a style with
 * the parts other widgets act on.
 */
#include "glass/boxed/boxed.hpp"

#include "glass/disclosure/disclosure.hpp"
#include "glass/lift/lift.hpp"
#include "glass/menu/menu.hpp"
#include "glass/overlay/overlay.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass {

using engine::Scene;
namespace ui = engine::ui;

// The open flag is only the starting value of the Disclosure part.
Scene gallery_boxed_scene_b(bool open, std::vector<Scene> children) {
    return Scene()
        .insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style&) {})
        .insert(disclosure::Disclosure{open})
        .insert(disclosure::Host{})
        .children(std::move(children));
}

// All four offsets are set, so with the default zeros the root covers its containing box.
Scene overlay_box_scene(OverlayBox box, std::vector<Scene> children) {
    return Scene()
        .insert(ui::UiNode{})
        .patch<ui::Style>([box](ui::Style& s) {
            s.position = ui::Position::Absolute;
            s.left = box.left;
            s.right = box.right;
            s.top = box.top;
            s.bottom = box.bottom;
        })
        .insert(overlay::Overlay{box.open})
        .insert(disclosure::Host{})
        .insert(lift::Lifted{})
        .children(std::move(children));
}

// The patch goes on top of the finished menu row and replaces just these three measures; danger is
// passed to the row itself.
Scene gallery_menu_scene(RowBox box, Scene label) {
    return menu::menu_row_scene(std::move(label), box.danger).patch<ui::Style>([box](ui::Style& s) {
        s.min_height = ui::Val::px(box.min_height);
        s.padding = box.padding;
        s.border_radius = ui::Corners::all(ui::Val::px(box.radius));
    });
}

} // namespace velmor_client::glass

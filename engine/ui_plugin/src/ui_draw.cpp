// The UI drawn in the render plugin's frame: one pass in the ui phase of every camera view, which
// paints the UI camera whose view it is, so each UI camera's nodes lie over what its own and every
// earlier camera drew on the target (and its glass), and under every later camera's.
#include <engine/ui_plugin/ui_plugin.hpp>

#include <engine/ui/painter.hpp>

#include <cstdio>
#include <memory>

namespace engine {

namespace {

// What the hook tells the pass for the frame being drawn.
struct PassInput {
    const ui::UiTree* tree = nullptr;
    bool caret_visible = true;
};

} // namespace

FrameHook ui_frame_hook() {
    auto input = std::make_shared<PassInput>();
    // The painter lives in the pass, so it goes with the renderer, while the GL context is there. It
    // is made when the pass first prepares, which software GL does while it draws the first meshes.
    return [input, installed = false](World& world, Renderer& renderer, Frame&) mutable {
        if (!installed) {
            auto painter =
                made_once<ui::UiPainter>([cache = renderer.program_cache()] { return ui::UiPainter::create(cache); });
            renderer.add_view_pass(
                PassPhase::ui, "ui",
                [input, painter](ViewContext& view) {
                    if (!input->tree) return;
                    const auto camera = input->tree->camera_of(view.camera.id);
                    if (!camera || !input->tree->camera(*camera).active) return;
                    ui::UiPainter* made = painter();
                    if (!made) return;
                    made->caret_visible = input->caret_visible;
                    made->paint(*input->tree, *camera, view);
                },
                [painter](ViewContext&) { painter(); }, PassTarget::own);
            installed = true;
        }
        input->tree = world.try_resource<ui::UiTree>();
        const UiView* ui_view = world.try_resource<UiView>();
        input->caret_visible = !ui_view || (ui_view->focused && ui_view->caret_shown);
    };
}

} // namespace engine

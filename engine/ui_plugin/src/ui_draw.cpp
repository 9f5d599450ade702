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
    // The painter lives in the pass, so it goes with the renderer, while the GL context is there.
    return [input, installed = false, failed = false](World& world, Renderer& renderer, Frame&) mutable {
        if (failed) return;
        if (!installed) {
            auto made = ui::UiPainter::create(renderer.program_cache());
            if (!made) {
                std::fprintf(stderr, "%s\n", made.error().c_str());
                failed = true;
                return;
            }
            std::shared_ptr<ui::UiPainter> painter = std::move(*made);
            renderer.add_view_pass(PassPhase::ui, "ui", [input, painter](ViewContext& view) {
                if (!input->tree) return;
                const auto camera = input->tree->camera_of(view.camera.id);
                if (!camera || !input->tree->camera(*camera).active) return;
                painter->caret_visible = input->caret_visible;
                painter->paint(*input->tree, *camera, view);
            });
            installed = true;
        }
        input->tree = world.try_resource<ui::UiTree>();
        const UiView* ui_view = world.try_resource<UiView>();
        input->caret_visible = !ui_view || (ui_view->focused && ui_view->caret_shown);
    };
}

} // namespace engine

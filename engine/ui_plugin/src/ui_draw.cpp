// The UI drawn in the render plugin's frame: one overlay pass, over the topmost camera that draws
// on the window, so the UI lies above every 3D view.
#include <engine/ui_plugin/ui_plugin.hpp>

#include <engine/ui/painter.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

namespace {

// The name of the view the UI adds when no camera draws on the window; no entity has it.
constexpr std::uint64_t ui_only_view = std::numeric_limits<std::uint64_t>::max();

// What the hook tells the pass for the frame being drawn.
struct PassInput {
    const ui::UiTree* tree = nullptr;
    std::optional<std::uint64_t> view;
    bool caret_visible = true;
};

// The topmost active camera on the window (the last of equals), or a view of the UI's own.
std::uint64_t window_view(Frame& frame) {
    const CameraView* top = nullptr;
    for (const CameraView& camera : frame.cameras)
        if (camera.active && !camera.target.image && (!top || camera.order >= top->order)) top = &camera;
    if (top) return top->id;
    CameraView own;
    own.id = ui_only_view;
    own.order = std::numeric_limits<int>::max();
    own.layers = 0; // no meshes: only the clear and the UI
    frame.cameras.push_back(own);
    return ui_only_view;
}

void paint_all(ui::UiPainter& painter, const ui::UiTree& tree, ViewContext& view) {
    std::vector<ui::CameraId> cameras;
    for (std::uint32_t i = 0; i < tree.camera_count(); ++i)
        if (tree.camera(ui::CameraId{i}).active) cameras.push_back(ui::CameraId{i});
    std::stable_sort(cameras.begin(), cameras.end(), [&](ui::CameraId a, ui::CameraId b) {
        return tree.camera(a).order < tree.camera(b).order;
    });
    for (ui::CameraId camera : cameras) painter.paint(tree, camera, view);
}

} // namespace

FrameHook ui_frame_hook() {
    auto input = std::make_shared<PassInput>();
    // The painter lives in the pass, so it goes with the renderer, while the GL context is there.
    return [input, installed = false, failed = false](World& world, Renderer& renderer, Frame& frame) mutable {
        if (failed) return;
        if (!installed) {
            auto made = ui::UiPainter::create();
            if (!made) {
                std::fprintf(stderr, "%s\n", made.error().c_str());
                failed = true;
                return;
            }
            std::shared_ptr<ui::UiPainter> painter = std::move(*made);
            renderer.add_view_pass(PassPhase::overlay, "ui", [input, painter](ViewContext& view) {
                if (!input->tree || input->view != view.camera.id) return;
                painter->caret_visible = input->caret_visible;
                paint_all(*painter, *input->tree, view);
            });
            installed = true;
        }
        input->tree = world.try_resource<ui::UiTree>();
        const UiView* ui_view = world.try_resource<UiView>();
        input->caret_visible = !ui_view || (ui_view->focused && ui_view->caret_shown);
        input->view = input->tree ? std::optional<std::uint64_t>(window_view(frame)) : std::nullopt;
    };
}

} // namespace engine

#pragma once
// Draws every frame, in Last, what the world's cameras see of its meshes, through engine_render,
// and shows it in the primary window. Adds the TransformPlugin. Add it after the WindowPlugin:
// the renderer is made for the window before Startup, so start-up systems can add meshes and
// materials through `renderer(world)`. Without a window (or when the renderer cannot start, which
// prints its sentence and ends the app with code 1) the systems still run and draw nothing. Other
// plugins take part in each frame's drawing through FrameHooks.
#include <engine/app/app.hpp>
#include <engine/render/renderer.hpp>
#include <engine/render_plugin/components.hpp>
#include <engine/window/window.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

inline constexpr const char* render_frame_system = "render_frame";

struct RenderContext {
    std::shared_ptr<Window> window; // kept open until the renderer's GL objects are gone
    std::unique_ptr<Renderer> renderer;
};

// Runs inside the render system once the frame is collected, just before it is drawn and
// presented, with the renderer's GL context current: the place for other plugins to add their view
// passes once and views of their own (e.g. one for an overlay when no camera draws on the window).
using FrameHook = std::function<void(World&, Renderer&, Frame&)>;
struct FrameHooks {
    std::vector<FrameHook> hooks; // in the order added
};

class RenderPlugin : public Plugin {
public:
    explicit RenderPlugin(RenderSettings settings = {}) : settings_(settings) {}
    void build(App& app) override;
    void finish(App& app) override;

private:
    RenderSettings settings_;
};

// The app's renderer, or null when there is none.
Renderer* renderer(World& world);

// The frame the render plugin would draw now: active cameras with their placement, and the
// visible meshes. Needs no GL.
Frame collect_frame(World& world);

} // namespace engine

/*
 * Opens the window while the app is built, then drains its events each frame, updating
 * PrimaryWindow and the settings before passing each event on. If opening fails, no PrimaryWindow
 * and no event system are added, only WindowFailed and the exit message.
 */
#include <engine/render_plugin/window_plugin.hpp>

#include <engine/app/idle.hpp>
#include <engine/ecs.hpp>

#include <cstdio>

namespace engine {

namespace {

void window_events(World& world) {
    PrimaryWindow* primary = world.try_resource_mut<PrimaryWindow>();
    if (!primary || !primary->window) return;
    const double now = world.resource<Time>().elapsed_seconds;
    for (WindowEvent& event : pump_events(*primary->window)) {
        if (IdlePacing* idle = world.try_resource_mut<IdlePacing>()) idle->last_event_seconds = now;
        if (std::holds_alternative<CloseRequested>(event)) {
            world.send(AppExit{0});
        } else if (const auto* focus = std::get_if<FocusChanged>(&event)) {
            primary->focused = focus->focused;
            world.resource_mut<UpdateSettings>().is_focused = focus->focused;
        } else if (const auto* resized = std::get_if<Resized>(&event)) {
            primary->size = {resized->width, resized->height};
            primary->scale_factor = resized->scale_factor;
        }
        // Last, because `focus` and `resized` point into the event that is moved from here.
        world.send(std::move(event));
    }
}

} // namespace

double frame_limit_seconds(bool vsync, int refresh_hz) {
    // At 60 Hz this gives 0.015 s against a period of about 0.0167 s.
    if (vsync && refresh_hz > 0) return 0.9 / refresh_hz;
    return 1.0 / 60.0;
}

void WindowPlugin::build(App& app) {
    // Registered before opening, so systems that read WindowEvent find it even when the window
    // fails.
    app.add_message<WindowEvent>();
    auto opened = open_window(desc_);
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.error().c_str());
        app.insert_resource(WindowFailed{opened.error()});
        app.world().send(AppExit{1});
        return;
    }
    PrimaryWindow primary;
    primary.window = std::make_shared<Window>(std::move(*opened));
    primary.size = primary.window->physical_size();
    primary.scale_factor = primary.window->scale_factor();
    // Taken now, as `primary` is moved from on the next line.
    const double limit = frame_limit_seconds(primary.window->vsync(), primary.window->refresh_rate());
    app.insert_resource(std::move(primary));
    app.add_systems(Schedule::PreUpdate, system(window_events_system, window_events));
    app.set_waiter([](std::chrono::milliseconds wait) { wait_for_events(wait); });
    app.world().resource_mut<UpdateSettings>().min_frame_seconds = limit;
}

} // namespace engine

#pragma once
// The primary window as a resource of the App. Its events arrive as WindowEvent messages in
// PreUpdate; closing the window sends AppExit (code 0), so the app ends after that frame and the
// window closes with the app. Between frames in reactive mode the loop waits for window events.
// A window that cannot open prints its sentence on standard error and ends the app with code 1.
#include <engine/app/app.hpp>
#include <engine/window/events.hpp>
#include <engine/window/window.hpp>

#include <memory>
#include <string>

namespace engine {

inline constexpr const char* window_events_system = "window_events";

struct PrimaryWindow {
    std::shared_ptr<Window> window; // shared with the renderer, which must go first
    PhysicalSize size;
    float scale_factor = 1;
    bool focused = true;
};

// Set instead of PrimaryWindow when the window could not open.
struct WindowFailed {
    std::string sentence;
};

// The shortest frame for a window: with a swap that waits for the display, a little under its
// refresh period (the wait paces, the limit only catches a swap that does not wait); otherwise, or
// when the rate is unknown, a 60th of a second.
double frame_limit_seconds(bool vsync, int refresh_hz);

class WindowPlugin : public Plugin {
public:
    explicit WindowPlugin(WindowDesc desc = {}) : desc_(std::move(desc)) {}
    void build(App& app) override;

private:
    WindowDesc desc_;
};

} // namespace engine

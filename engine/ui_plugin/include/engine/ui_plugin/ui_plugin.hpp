#pragma once
// The UI layer inside an App. The UiTree is a resource; each frame, in PreUpdate, the window's
// messages (pointer, wheel, keys, text, composition, resizes) become its input, so picking, hover,
// presses and activation, focus and editable text work at the last frame's layout; in PostUpdate
// the UI cameras are sized and the layout runs. A UI camera is a render camera: an entity with
// `Camera` and `UiCamera`, drawn in camera order like any other, its UI nodes in the ui phase of its
// own view (after its 3D content and glass passes). The plugin spawns the default UI camera (order
// 0), which draws the roots that name no camera. Without a window, input and layout still run:
// window cameras keep the settings' size until a Resized message says otherwise, so tests drive it
// with messages. Add it with (after) the WindowPlugin and RenderPlugin, or alone for headless use.
#include <engine/app/app.hpp>
#include <engine/render_plugin/render_plugin.hpp>
#include <engine/text/layout.hpp>
#include <engine/ui/tree.hpp>
#include <engine/window/events.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

inline constexpr const char* ui_input_system = "ui_input";
inline constexpr const char* ui_layout_system = "ui_layout";

// Makes a render camera (`Camera`, which it brings, with no render layers: it draws no meshes) a
// UI camera: its view shows the UI nodes of the roots that name it, and with `default_ui` those of
// the roots that name no camera. It is sized from its target: its viewport, else the window (every
// window UI camera follows the window's size and scale), else its image.
struct UiCamera {
    bool default_ui = false;
    friend bool operator==(const UiCamera&, const UiCamera&) = default;
};

// The UI camera the plugin spawned (order 0, default_ui).
struct DefaultUiCamera {
    Entity entity;
};

struct UiSettings {
    // The view without a window, in physical pixels, until a Resized message arrives.
    int headless_width = 1280;
    int headless_height = 720;
    float headless_scale = 1;
    float wheel_line_px = 40; // logical px scrolled per wheel line
    // A font file loaded first, so it is the default font; empty: the DejaVu Sans compiled into the
    // program. A file that cannot be read is reported, and the compiled-in face is used instead.
    std::string default_font;
};

// What the UI measures and draws its text with; add faces through `system->fonts()`. The tree's
// text pointer follows this resource every frame.
struct UiText {
    std::shared_ptr<text::TextSystem> system;
};

// The size the UI's default camera follows: the primary window's drawable, else the last Resized.
struct UiView {
    PhysicalSize size;
    float scale_factor = 1;
    bool focused = true;     // the window has the keyboard; the caret shows only then
    bool caret_shown = true; // the caret's blink (ui::CaretBlink on the Time resource's clock)
};

class UiPlugin : public Plugin {
public:
    explicit UiPlugin(UiSettings settings = {}) : settings_(std::move(settings)) {}
    void build(App& app) override;
    void finish(App& app) override;

private:
    UiSettings settings_;
};

// Whether Tab and Shift+Tab move the UI's input focus (through its tab order and groups). The
// TabNavigationPlugin inserts it; without it the keys reach the UI's Key observers unhandled.
struct TabNavigation {
    bool enabled = true;
};

class TabNavigationPlugin : public Plugin {
public:
    void build(App& app) override;
};

// A frame's window messages without the key presses that the program's shortcuts took (`taken`,
// in order; see TakenKeys), and without the text typed by a taken key or by a key pressed with
// Ctrl: a key that does something else types nothing.
std::vector<WindowEvent> pass_over_taken(std::vector<WindowEvent> events, const std::vector<KeyInput>& taken);

// The window's messages as UI input, for one tree: resizes set `view`, the rest is fed.
void feed_ui(ui::UiTree& tree, UiView& view, const std::vector<WindowEvent>& events, float wheel_line_px);

// Sizes the tree's cameras that no entity drives from `view` and runs the UI's frame (queued
// edits, layout, hover).
void layout_ui(ui::UiTree& tree, const UiView& view);

// Brings the tree's cameras in step with the UI camera entities: one tree camera per entity, its
// order, active flag, place and size; the camera of an entity gone (or no longer a UI camera)
// turns inactive and is used again for the next new one.
void sync_ui_cameras(World& world);

// The hook that draws the UI in the render plugin's frame (added by UiPlugin).
FrameHook ui_frame_hook();

} // namespace engine

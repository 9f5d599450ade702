#pragma once
// The glass painter in the frame: the UI's default camera paints glass from start-up on;
// gathering after the UI's layout, and in the renderer's glass phase of the view the UI is drawn
// on, the passes over what that view drew so far.
#include <engine/app/app.hpp>

#include <optional>
#include <string>

namespace velmor_client::glass::paint {

inline constexpr const char* paint_default_ui_camera_system = "paint::paint_default_ui_camera";

class PaintPlugin : public engine::Plugin {
public:
    // `shader`: the shader's text, when not the embedded paint.glsl.
    explicit PaintPlugin(std::optional<std::string> shader = std::nullopt) : shader_(std::move(shader)) {}
    void build(engine::App& app) override;

private:
    std::optional<std::string> shader_;
};

} // namespace velmor_client::glass::paint

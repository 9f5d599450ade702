#pragma once
// `--out`: a picture of the window at `--at` seconds, then the end of the program. The program
// ends only once the picture is saved (status 0), or with status 1 and the reason on standard
// error when it could not be saved, or was still not saved `save_limit` seconds after the request.
#include <engine/app/app.hpp>
#include <engine/render/renderer.hpp>

#include <filesystem>
#include <functional>

namespace velmor_client::main {

inline constexpr const char* screenshot_system = "main::screenshot_then_quit";
inline constexpr float save_limit = 5.0f;

// Asks for the picture; `done` learns the outcome later. False when nothing draws the window, so
// there is nothing to take.
using AskPicture =
    std::function<bool(engine::World& world, const std::filesystem::path& path, engine::ScreenshotDone done)>;

// Through the renderer of the primary window.
bool window_picture(engine::World& world, const std::filesystem::path& path, engine::ScreenshotDone done);

// The Update system; reads the Args resource and the frame clock.
engine::SystemConfig screenshot_then_quit(AskPicture ask = window_picture);

} // namespace velmor_client::main

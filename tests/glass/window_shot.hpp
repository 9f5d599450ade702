#pragma once
// The in-process picture tests' one way to take the window's picture: a frame to lay out and
// draw, then one that saves it (a PNG copy is left in $VELMOR_TEST_PICTURES when set, to look at).
#include <engine/app/app.hpp>
#include <engine/render_plugin/render_plugin.hpp>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace velmor_test {

inline SDL_Surface* shoot_window(engine::App& app, const std::filesystem::path& dir, const std::string& name) {
    if (!engine::run_headless(app, 1)) return nullptr;
    engine::Renderer* r = engine::renderer(app.world());
    if (!r) return nullptr;
    const auto path = dir / (name + ".bmp");
    std::optional<bool> saved;
    r->request_screenshot(engine::RenderTarget::window(), path, [&](auto done) { saved = bool(done); });
    if (const char* keep = std::getenv("VELMOR_TEST_PICTURES"))
        r->request_screenshot(engine::RenderTarget::window(), std::filesystem::path(keep) / (name + ".png"),
                              [](auto) {});
    if (!engine::run_headless(app, 1) || !saved || !*saved) return nullptr;
    return SDL_LoadBMP(path.c_str());
}

} // namespace velmor_test

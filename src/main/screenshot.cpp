/*
 * Saves one picture of the window and then ends the app, with exit code 0 if it was saved and 1 if
 * not. The system runs over many frames and keeps its progress in Memory: it waits for the
 * requested time, asks once, then checks the shared outcome until the callback has filled it or
 * the time limit has passed.
 */
#include "main/screenshot.hpp"

#include "app/args.hpp"

#include <engine/render_plugin/render_plugin.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace velmor_client::main {

namespace {

using Outcome = engine::expected<void, std::string>;

// What the system keeps across frames.
struct Memory {
    // Set once, when the picture is asked for: it both prevents a second request and starts the
    // save limit.
    std::optional<float> asked_at;
    // Filled by the renderer's callback, which runs later in the frame that took the picture.
    std::shared_ptr<std::optional<Outcome>> outcome = std::make_shared<std::optional<Outcome>>();
    std::optional<int> code;
};

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

void run(engine::World& world, Memory& memory, const AskPicture& ask) {
    const auto* args = world.try_resource<app::Args>();
    if (!args || !args->out) return;
    const float now = world.resource<engine::Time>().elapsed_f32();

    if (!memory.asked_at) {
        // NaN would never be reached; it can only have meant "at once".
        const float at = std::isnan(args->at) ? 0.0f : args->at;
        if (now < at) return;
        memory.asked_at = now;
        // The callback holds its own share of the outcome, so it can still write there whatever
        // becomes of Memory.
        auto outcome = memory.outcome;
        const bool asked = ask(world, *args->out, [outcome](Outcome result) { *outcome = std::move(result); });
        if (!asked)
            *memory.outcome =
                engine::unexpected("The picture " + quoted(*args->out) + " cannot be taken: nothing draws the window.");
    }

    if (!memory.code) {
        // Empty means no answer yet; a filled one holds either success or the error text. A
        // request refused above is already filled in and so is reported in this same frame.
        if (const auto& outcome = *memory.outcome) {
            if (outcome->has_value()) {
                memory.code = 0;
            } else {
                std::fprintf(stderr, "%s\n", outcome->error().c_str());
                memory.code = 1;
            }
        } else if (now > *memory.asked_at + save_limit) {
            std::fprintf(stderr, "The picture %s was not saved within %g seconds.\n", quoted(*args->out).c_str(),
                         double(save_limit));
            memory.code = 1;
        }
    }
    // Sent again on each later run, since the code stays set.
    if (memory.code) world.send(engine::AppExit{*memory.code});
}

} // namespace

// On false, `done` is never called, so the caller has to record the failure itself, as run does.
bool window_picture(engine::World& world, const std::filesystem::path& path, engine::ScreenshotDone done) {
    engine::Renderer* renderer = engine::renderer(world);
    if (!renderer) return false;
    renderer->request_screenshot(engine::RenderTarget::window(), path, std::move(done));
    return true;
}

engine::SystemConfig screenshot_then_quit(AskPicture ask) {
    // The lambda owns Memory and is mutable so that changes last from one run to the next.
    return engine::system(screenshot_system, [memory = Memory{}, ask = std::move(ask)](engine::World& world) mutable {
        run(world, memory, ask);
    });
}

} // namespace velmor_client::main

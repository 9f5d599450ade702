/*
 * Carries UI activations into the application state. An observer queues the Tap of an activated
 * entity in Presses, and three chained Update systems then apply the workers' replies, run the
 * queued taps through `act` and serve a pending attention request. AppState and Presses are the
 * state they share, and a system that finds no AppState returns at once.
 */
#include "app/shell_plugin.hpp"

#include "app/act.hpp"
#include "app/replies.hpp"
#include "theme/dark.hpp"

#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>
#include <engine/window/clipboard.hpp>
#include <engine/window/window.hpp>

#include <SDL.h>

namespace velmor_client::app {

Form form_of(engine::World& world) { return Form(&world); }

void on_tap(const engine::World& world, Presses& presses, engine::Entity target) {
    // The innermost Tap wins: activating a label without one inside a button that has one queues
    // the button's. The walk ends at the root's null parent or at an entity that is no longer
    // alive.
    for (engine::Entity at = target; at && world.alive(at); at = world.parent(at))
        if (const Tap* tap = world.get<Tap>(at)) {
            presses.taps.push_back(*tap);
            return;
        }
}

void watch_taps(engine::World& world) {
    world.add_observer<engine::ui::Activate>([](engine::World& w, engine::On<engine::ui::Activate>& on) {
        if (auto* presses = w.try_resource_mut<Presses>()) on_tap(w, *presses, on.original_target());
    });
}

void ask_attention(AppState& s, engine::Window* window) {
    // The exchange clears the flag even when there is no window, so such a request is dropped, not
    // kept for a later one.
    if (!std::exchange(s.attention, false) || !window) return;
    if (SDL_Window* native = window->native()) SDL_RaiseWindow(native);
    window->request_attention();
}

namespace {

void replies_system(engine::World& world, RepliesMemory& memory) {
    auto* state = world.try_resource_mut<AppState>();
    if (!state) return;
    Form form = form_of(world);
    apply_replies(*state, world.resource<engine::Time>().elapsed_f32(), memory, form);
}

void act_on_presses(engine::World& world) {
    auto* state = world.try_resource_mut<AppState>();
    auto* presses = world.try_resource_mut<Presses>();
    if (!state || !presses) return;
    // Empties the queue before `act` runs, so no tap is handled twice. The follow-ups go into the
    // fresh queue below and wait for this system's next run.
    std::vector<Tap> taps = std::exchange(presses->taps, {});
    const auto* clipboard = world.try_resource<ClipboardWriter>();
    // The choice is written back only when an action changed it: its readers take a change of it
    // for a switch of the palette, which rebuilds every region.
    const auto* chosen = world.try_resource<theme::ThemeChoice>();
    std::optional<theme::ThemeChoice> choice = chosen ? std::optional<theme::ThemeChoice>(*chosen) : std::nullopt;
    // `env` points at the local `choice` and at the clipboard resource, so both must outlive the
    // call to `act`.
    ActEnv env{world.resource<engine::Time>().elapsed_f32(), form_of(world), choice ? &*choice : nullptr,
               clipboard ? &clipboard->write : nullptr};
    std::vector<Tap> later = act(*state, std::move(taps), env);
    if (choice) world.set_resource(*choice);
    // The follow-ups come after anything that was pressed in between.
    auto& queue = world.resource_mut<Presses>().taps;
    queue.insert(queue.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
}

void attention_system(engine::World& world) {
    auto* state = world.try_resource_mut<AppState>();
    if (!state || !state->attention) return;
    auto* primary = world.try_resource_mut<engine::PrimaryWindow>();
    ask_attention(*state, primary ? primary->window.get() : nullptr);
}

// Where there is a window there is the desktop's clipboard for the copy action.
void find_clipboard(engine::World& world) {
    // A writer inserted before start-up is kept, and without a window the copy action gets a null
    // pointer.
    if (!world.has_resource<engine::PrimaryWindow>() || world.has_resource<ClipboardWriter>()) return;
    world.insert_resource(ClipboardWriter{[](const std::string& text) { return engine::set_clipboard_text(text); }});
}

} // namespace

void ShellPlugin::build(engine::App& app) {
    app.init_resource<Presses>();
    engine::ui::install_bridge(app.world());
    watch_taps(app.world());
    app.add_systems(engine::Schedule::Startup, engine::system("app::find_clipboard", find_clipboard));
    // The order matters: taps act on a state that already holds the latest replies, and an
    // attention flag raised by either earlier system is served in the same run. The lambda owns
    // the RepliesMemory, which therefore lasts from frame to frame.
    app.add_systems(
        engine::Schedule::Update,
        engine::chain(
            {engine::system(apply_replies_system,
                            [memory = RepliesMemory{}](engine::World& w) mutable { replies_system(w, memory); }),
             engine::system(act_system, act_on_presses), engine::system(ask_attention_system, attention_system)}));
}

} // namespace velmor_client::app

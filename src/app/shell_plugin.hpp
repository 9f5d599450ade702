#pragma once
// The shell's systems in the world: the replies, the actions and the attention request, chained
// in that order in Update, and the observer that turns the activation of a Tap entity into a Tap.
#include "app/form.hpp"
#include "app/state.hpp"
#include "app/tap.hpp"

#include <engine/app/app.hpp>

namespace engine {
class Window;
}

namespace velmor_client::app {

inline constexpr const char* apply_replies_system = "app::apply_replies";
inline constexpr const char* act_system = "app::act";
inline constexpr const char* ask_attention_system = "app::ask_attention";

// Inserts Presses, connects the UI tree to the entities (when nothing has yet), adds the chain and
// `on_tap` for the UI's activations. AppState (and ThemeChoice) are start-up's to insert; without
// them the systems do nothing.
class ShellPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

// The Form over the world's field entities.
Form form_of(engine::World& world);

// An entity was activated: the Tap it carries, else the one of its nearest ancestor that carries
// one, joins the presses (one Tap per activation at most).
void on_tap(const engine::World& world, Presses& presses, engine::Entity target);
// Registers `on_tap` as a global observer of the UI's Activate events.
void watch_taps(engine::World& world);

// Takes the attention flag; when it was set and there is a window, brings the window forward and
// flashes it briefly (an informational request, never an urgent one).
void ask_attention(AppState& state, engine::Window* window);

} // namespace velmor_client::app

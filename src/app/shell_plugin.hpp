#pragma once
// The shell's systems in the world: the replies, the actions and the attention request, chained
// in that order in Update, and the observer that turns a press on a tagged node into a Tap.
#include "app/form.hpp"
#include "app/state.hpp"
#include "app/tap.hpp"

#include <engine/app/app.hpp>

namespace engine { class Window; }

namespace velmor_client::app {

inline constexpr const char* apply_replies_system = "app::apply_replies";
inline constexpr const char* act_system = "app::act";
inline constexpr const char* ask_attention_system = "app::ask_attention";

// Inserts Presses and NodeTags, adds the chain and, at Startup, `on_tap` on the UI tree when the
// world has one. AppState (and ThemeChoice) are start-up's to insert; without them the systems
// do nothing.
class ShellPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

// The Form over the world's UI tree and tags (an empty form without them).
Form form_of(engine::World& world);

// A node was activated: its Tap, when it carries one, joins the presses.
void on_tap(const NodeTags& tags, Presses& presses, engine::ui::NodeId node);
// Registers `on_tap` for the Activate events of the world's UI tree.
void watch_taps(engine::World& world);

// Takes the attention flag; when it was set and there is a window, brings the window forward and
// flashes it briefly (an informational request, never an urgent one).
void ask_attention(AppState& state, engine::Window* window);

} // namespace velmor_client::app

#pragma once
// The keyboard's way into the actions: each key press of the window is looked up in the shortcut
// table with the held modifiers and the context, and the matching row's Tap joins the presses.
#include "app/field.hpp"
#include "app/state.hpp"
#include "app/tap.hpp"

#include <engine/app/app.hpp>
#include <engine/window/events.hpp>

#include <optional>
#include <vector>

namespace velmor_client::keys {

inline constexpr const char* on_key_system = "keys::on_key";
inline constexpr const char* palette_arrows_system = "keys::palette_arrows";

// Adds `on_key` to PreUpdate, where it takes the keys of the shortcuts before the UI sees them
// (so that such a key types nothing), and `palette_arrows` to Update, before the actions run.
class KeysPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

// One key event: the first matching shortcut's Tap is appended, and the key is taken (true).
// `focused` is the Field of the node with the input focus. Releases, repeats (but of Up and Down)
// and unknown keys add nothing; Super never takes part.
bool on_key(const engine::KeyInput& key, const app::AppState& state, std::optional<app::Field> focused,
            app::Presses& presses);

// While the palette is open, the arrow keys pressed in this frame (not repeats) move its
// selection: up first, then down.
void palette_arrows(const std::vector<engine::KeyInput>& keys, const app::AppState& state, app::Presses& presses);

} // namespace velmor_client::keys

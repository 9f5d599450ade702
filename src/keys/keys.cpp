#include "keys/keys.hpp"

#include "app/form.hpp"
#include "app/shell_plugin.hpp"
#include "app/shortcuts.hpp"

#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <algorithm>

namespace velmor_client::keys {

namespace {

// USB usage codes of the arrow keys, wherever the layout puts its characters.
constexpr std::uint32_t kUsageDown = 81;
constexpr std::uint32_t kUsageUp = 82;

std::vector<engine::KeyInput> read_keys(engine::World& world, engine::MessageReader<engine::WindowEvent>& reader) {
    std::vector<engine::KeyInput> keys;
    reader.read(world, [&](const engine::WindowEvent& event) {
        if (const auto* key = std::get_if<engine::KeyInput>(&event)) keys.push_back(*key);
    });
    return keys;
}

// Before the UI sees the frame's keys: each press that a shortcut takes becomes its Tap, and the
// UI is told to pass over it.
void take_shortcuts(engine::World& world, engine::MessageReader<engine::WindowEvent>& reader) {
    const std::vector<engine::KeyInput> keys = read_keys(world, reader);
    const auto* state = world.try_resource<app::AppState>();
    auto* presses = world.try_resource_mut<app::Presses>();
    if (keys.empty() || !state || !presses) return;
    const std::optional<app::Field> focused = app::form_of(world).focused();
    auto& taken = world.init_resource<engine::TakenKeys>().keys;
    for (const auto& key : keys)
        if (on_key(key, *state, focused, *presses)) taken.push_back(key);
}

void arrows(engine::World& world, engine::MessageReader<engine::WindowEvent>& reader) {
    const std::vector<engine::KeyInput> keys = read_keys(world, reader);
    const auto* state = world.try_resource<app::AppState>();
    auto* presses = world.try_resource_mut<app::Presses>();
    if (!keys.empty() && state && presses) palette_arrows(keys, *state, *presses);
}

} // namespace

bool on_key(const engine::KeyInput& input, const app::AppState& state, std::optional<app::Field> focused,
            app::Presses& presses) {
    const std::optional<app::Key> key = app::identify_key(input);
    if (!key) return false;
    const app::KeyContext context{state.ledger.me.has_value(), state.dialog.has_value(),
                                  state.dialog && state.dialog->is<app::Dialog::SignIn>(), focused};
    const auto& m = input.modifiers;
    auto tap = app::match_shortcut(*key, m.ctrl, m.shift, m.alt, context);
    if (!tap) return false;
    presses.taps.push_back(std::move(*tap));
    return true;
}

void palette_arrows(const std::vector<engine::KeyInput>& keys, const app::AppState& state, app::Presses& presses) {
    if (!state.dialog || !state.dialog->is<app::Dialog::Palette>()) return;
    auto pressed = [&](std::uint32_t usage) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const auto& k) { return k.pressed && !k.repeat && k.physical == usage; });
    };
    if (pressed(kUsageUp)) presses.taps.push_back(app::Tap::Move{-1});
    if (pressed(kUsageDown)) presses.taps.push_back(app::Tap::Move{+1});
}

void KeysPlugin::build(engine::App& app) {
    app.add_message<engine::WindowEvent>();
    app.init_resource<app::Presses>();
    app.init_resource<engine::TakenKeys>();
    // Shortcuts take their keys after the window's events arrive and before the UI feeds them to
    // the focused node; the arrows are read before the shell performs the taps. Without the window,
    // the UI or the shell (in tests) the labels name empty sets.
    app.configure_set(engine::Schedule::PreUpdate, engine::system_set(engine::window_events_system));
    app.configure_set(engine::Schedule::PreUpdate, engine::system_set(engine::ui_input_system));
    app.configure_set(engine::Schedule::Update, engine::system_set(app::act_system));
    app.add_systems(engine::Schedule::PreUpdate,
                    engine::system(on_key_system, [reader = engine::MessageReader<engine::WindowEvent>{}](
                                                      engine::World& w) mutable { take_shortcuts(w, reader); })
                        .after(engine::window_events_system)
                        .before(engine::ui_input_system));
    app.add_systems(engine::Schedule::Update,
                    engine::system(palette_arrows_system, [reader = engine::MessageReader<engine::WindowEvent>{}](
                                                              engine::World& w) mutable { arrows(w, reader); })
                        .before(app::act_system));
}

} // namespace velmor_client::keys

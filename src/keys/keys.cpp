#include "keys/keys.hpp"

#include "app/form.hpp"
#include "app/shell_plugin.hpp"
#include "app/shortcuts.hpp"

#include <algorithm>

namespace velmor_client::keys {

namespace {

// USB usage codes of the arrow keys, wherever the layout puts its characters.
constexpr std::uint32_t kUsageDown = 81;
constexpr std::uint32_t kUsageUp = 82;

void read_keys(engine::World& world, engine::MessageReader<engine::WindowEvent>& reader, bool arrows) {
    std::vector<engine::KeyInput> keys;
    reader.read(world, [&](const engine::WindowEvent& event) {
        if (const auto* key = std::get_if<engine::KeyInput>(&event)) keys.push_back(*key);
    });
    const auto* state = world.try_resource<app::AppState>();
    auto* presses = world.try_resource_mut<app::Presses>();
    if (keys.empty() || !state || !presses) return;
    if (arrows) {
        palette_arrows(keys, *state, *presses);
        return;
    }
    const std::optional<app::Field> focused = app::form_of(world).focused();
    for (const auto& key : keys) on_key(key, *state, focused, *presses);
}

} // namespace

void on_key(const engine::KeyInput& input, const app::AppState& state, std::optional<app::Field> focused,
            app::Presses& presses) {
    const std::optional<app::Key> key = app::identify_key(input);
    if (!key) return;
    const app::KeyContext context{state.ledger.me.has_value(), state.dialog.has_value(),
                                  state.dialog && state.dialog->is<app::Dialog::SignIn>(), focused};
    const auto& m = input.modifiers;
    if (auto tap = app::match_shortcut(*key, m.ctrl, m.shift, m.alt, context)) presses.taps.push_back(std::move(*tap));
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
    // Keys become taps before the shell performs them; without the shell (in tests) the label
    // names this empty set.
    app.configure_set(engine::Schedule::Update, engine::system_set(app::act_system));
    app.add_systems(engine::Schedule::Update,
                    engine::system(on_key_system, [reader = engine::MessageReader<engine::WindowEvent>{}](
                                                      engine::World& w) mutable {
                        read_keys(w, reader, false);
                    }).before(app::act_system));
    app.add_systems(engine::Schedule::Update,
                    engine::system(palette_arrows_system, [reader = engine::MessageReader<engine::WindowEvent>{}](
                                                              engine::World& w) mutable {
                        read_keys(w, reader, true);
                    }).before(app::act_system));
}

} // namespace velmor_client::keys

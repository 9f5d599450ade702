/*
 * Two things can change the look: the desktop's answer, polled each frame from the watcher's cell,
 * and a choice made elsewhere. Both end in ThemeChoice, and its change drives the clear colour and
 * the hairlines. Building starts the watcher, and finishing may then wait on it.
 */
#include "theme/theme_plugin.hpp"

#include "theme/faces.hpp"
#include "theme/hairline.hpp"
#include "theme/palette.hpp"
#include "theme/pulse.hpp"

#include <engine/render_plugin/components.hpp>

namespace velmor_client::theme {

void follow_window_theme(ThemeChoice& choice, Appearance appearance) {
    if (choice.pinned) return;
    // Any answer but Dark counts as light.
    const std::uint8_t dark = appearance == Appearance::Dark ? 1 : 0;
    // The false leaves the choice unpinned, so later desktop changes are still followed.
    if (choice.dark != dark) choose(choice, dark, false);
}

engine::ClearColor clear_color_of(bool dark) {
    const Color c = clear_color(dark);
    return {engine::Color::srgb(c.r, c.g, c.b, c.a)};
}

void ThemePlugin::build(engine::App& app) {
    register_faces(app.world());
    app.insert_resource(WindowAppearance{watch_appearance()});
    // Light stands until the PreUpdate system first sees a changed choice.
    app.insert_resource(clear_color_of(false));
    // The desktop's answer is applied before the change test, so one run both switches the look
    // and recolours the background. The early return leaves the clear colour alone while there is
    // no choice.
    app.add_systems(engine::Schedule::PreUpdate, engine::system(follow_window_theme_system, [](engine::World& world) {
                        const auto* appearance = world.try_resource<WindowAppearance>();
                        const auto* choice = world.try_resource<ThemeChoice>();
                        if (!choice) return;
                        if (appearance && appearance->watch.cell && !choice->pinned) {
                            ThemeChoice next = *choice;
                            follow_window_theme(next, appearance->watch.cell->load());
                            // Written only on a change, so that the theme's other systems see a change only then.
                            if (next != *choice) world.resource_mut<ThemeChoice>() = next;
                        }
                        // Whoever changed the choice (this system, the shell's action, start-up), the clear colour
                        // follows in the same frame.
                        if (world.resource_changed<ThemeChoice>())
                            world.set_resource(clear_color_of(DARK.load(std::memory_order_relaxed) != 0));
                    }));
    app.add_systems(
        engine::Schedule::Update,
        engine::system(tint_hairlines_system, tint_hairlines).run_if(engine::resource_changed<ThemeChoice>()));
    app.add_systems(engine::Schedule::Update, engine::system(pulse_glow_system, pulse_glow));
}

void ThemePlugin::finish(engine::App& app) {
    const auto* appearance = app.world().try_resource<WindowAppearance>();
    const auto* choice = app.world().try_resource<ThemeChoice>();
    // A missing choice counts as unpinned here, so start-up still waits.
    if (appearance && (!choice || !choice->pinned)) await_first_answer(appearance->watch, first_answer_wait);
}

} // namespace velmor_client::theme

#include "theme/theme_plugin.hpp"

namespace velmor_client::theme {

void follow_window_theme(ThemeChoice& choice, Appearance appearance) {
    if (choice.pinned) return;
    const std::uint8_t dark = appearance == Appearance::Dark ? 1 : 0;
    if (choice.dark != dark) choose(choice, dark, false);
}

void ThemePlugin::build(engine::App& app) {
    app.insert_resource(WindowAppearance{watch_appearance()});
    app.add_systems(engine::Schedule::PreUpdate, engine::system(follow_window_theme_system, [](engine::World& world) {
        const auto* appearance = world.try_resource<WindowAppearance>();
        const auto* choice = world.try_resource<ThemeChoice>();
        if (!appearance || !appearance->watch.cell || !choice || choice->pinned) return;
        const Appearance now = appearance->watch.cell->load();
        ThemeChoice next = *choice;
        follow_window_theme(next, now);
        // Written only on a change, so that the theme's other systems see a change only then.
        if (next != *choice) world.resource_mut<ThemeChoice>() = next;
    }));
}

void ThemePlugin::finish(engine::App& app) {
    const auto* appearance = app.world().try_resource<WindowAppearance>();
    const auto* choice = app.world().try_resource<ThemeChoice>();
    if (appearance && (!choice || !choice->pinned)) await_first_answer(appearance->watch, first_answer_wait);
}

} // namespace velmor_client::theme

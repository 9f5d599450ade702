/*
 * Registers the systems that draw the workspace from the application state and fixes their order
 * within a frame. In Update, one chain runs after the shell's actions: regions are laid out and
 * fitted first, then rebuilt from the state, and only then come the steps that work on what now
 * stands in them, such as hints, name search and the focus ring. The PostUpdate systems wait for
 * the UI layout. What a system has to remember between frames lives in its own lambda's capture,
 * not in a resource of the world.
 */
#include "view/view_plugin.hpp"

#include "app/shell_plugin.hpp"
#include "glass/glass_plugin.hpp"
#include "view/fit.hpp"
#include "view/focus_ring.hpp"
#include "view/grip.hpp"
#include "view/layout.hpp"
#include "view/palette/palette.hpp"
#include "view/panel_focus.hpp"
#include "view/rebuild.hpp"
#include "view/scroll_bar.hpp"
#include "view/sheet.hpp"
#include "view/styling.hpp"

#include <engine/ui_plugin/ui_plugin.hpp>
#include <engine/window/events.hpp>

namespace velmor_client::view {

void ViewPlugin::build(engine::App& app) {
    grip_drag_observer(app.world());
    app.add_systems(engine::Schedule::Startup, engine::system(spawn_layout_system, spawn_layout));
    // Chained, so that each system sees what the ones before it did in the same frame. The lambdas
    // are mutable because their memory is changed in place and has to last from one run to the
    // next.
    app.add_systems(
        engine::Schedule::Update,
        engine::chain(
            {engine::system(lay_out_regions_system, lay_out_regions),
             engine::system(fit_to_window_system, fit_to_window), engine::system(colour_fields_system, colour_fields),
             engine::system(rebuild_view_system,
                            [memory = RebuildMemory{}](engine::World& w) mutable { rebuild_view(w, memory); }),
             engine::system(hold_panel_focus_system,
                            [memory = PanelFocusMemory{}](engine::World& w) mutable { hold_panel_focus(w, memory); }),
             engine::system(show_mention_hint_system,
                            [memory = MentionMemory{}](engine::World& w) mutable { show_mention_hint(w, memory); }),
             engine::system(show_shell_hint_system, show_shell_hint),
             engine::system(fit_field_lines_system, fit_field_lines),
             engine::system(light_choices_system, light_choices),
             engine::system(search_names_system,
                            [memory = PaletteMemory{}](engine::World& w) mutable { search_names(w, memory); }),
             engine::system(ring_focus_system,
                            [memory = RingMemory{}](engine::World& w) mutable { ring_focus(w, memory); })})
            .after(app::act_system));
    // The kit's systems dress what the chain has just built or changed, so that a rebuilt region
    // (the sign-in panel in the very first frame among them) is drawn in its look at once rather
    // than bare for a frame.
    app.configure_set(engine::Schedule::Update,
                      engine::system_set(std::string(glass::GLASS_SYSTEMS)).after(search_names_system));
    app.add_systems(engine::Schedule::PostUpdate,
                    engine::system(scroll_regions_system, scroll_regions).after(engine::ui_layout_system));
    app.add_message<engine::WindowEvent>();
    app.add_systems(engine::Schedule::Update,
                    engine::system(scroll_sheet_keys_system, [reader = engine::MessageReader<engine::WindowEvent>{}](
                                                                 engine::World& w) mutable {
                        // The events are read before the dialog is looked for, so that keys
                        // pressed while none is open are taken and dropped here instead of
                        // scrolling the next sheet to open.
                        std::vector<std::string> keys;
                        reader.read(w, [&](const engine::WindowEvent& event) {
                            // Releases are passed over, so a key does not scroll a second time
                            // when it is let go.
                            if (const auto* key = std::get_if<engine::KeyInput>(&event); key && key->pressed)
                                keys.push_back(key->logical);
                        });
                        // This runs after the shell's actions, so a dialog they have just closed
                        // no longer takes keys.
                        const auto* state = w.try_resource<app::AppState>();
                        if (!state || !state->dialog) return;
                        for (const std::string& key : keys) scroll_by_key(w, key);
                    }).after(app::act_system));
    app.add_systems(engine::Schedule::PostUpdate,
                    engine::system(follow_scroll_bars_system, follow_scroll_bars).after(engine::ui_layout_system));
    app.add_systems(engine::Schedule::PostUpdate,
                    engine::system(show_focused_system, [shown = engine::Entity{}](engine::World& w) mutable {
                        show_focused(w, shown);
                    }).after(engine::ui_layout_system));
}

} // namespace velmor_client::view

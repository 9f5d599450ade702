/*
 * Registers the plugins shared by every mode, then those that depend on what the arguments ask to
 * show.
 */
#include "main/plugins.hpp"

#include "glass/gallery/gallery.hpp"
#include "glass/glass_plugin.hpp"
#include "keys/keys.hpp"
#include "platform/desktop/native.hpp"
#include "theme/theme_plugin.hpp"
#include "town/town_plugin.hpp"
#include "view/view_plugin.hpp"

#include <engine/ui_plugin/ui_plugin.hpp>

namespace velmor_client::main {

void add_plugins(engine::App& application, const app::Args& args) {
    application.add_plugin(engine::TabNavigationPlugin{});
    // The theme before the glass kit, whose looks read the palette.
    application.add_plugin(theme::ThemePlugin{});
    application.add_plugin(town::TownPlugin{});
    application.add_plugin(glass::GlassPlugin{});
    application.add_plugin(platform::desktop::Native{});
    if (args.show == app::Show::Glass) {
        glass::gallery::add_gallery_plugin(application, args.part);
    } else if (args.show != app::Show::Sky) {
        // Reached for every value other than Glass and Sky, so a mode added to app::Show gets the
        // whole workspace unless it is given a branch of its own.
        application.add_plugin(view::ViewPlugin{});
        application.add_plugin(keys::KeysPlugin{});
    }
}

} // namespace velmor_client::main

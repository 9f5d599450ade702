/*
 * Turns the parsed command line into a running application in two stages. start_state fills the
 * application state and either begins a connection with the saved sign-in or leaves the sign-in
 * panel open. build_app then takes that state over, adds the window, renderer and other plugins,
 * and puts the state into the world as a resource. The plugins come before the resources because
 * the update settings are completed with a value read back from the world.
 */
#include "main/startup.hpp"

#include "app/saved_sign_in.hpp"
#include "app/shell_plugin.hpp"
#include "app/tap.hpp"
#include "hosting/setup.hpp"
#include "main/plugins.hpp"
#include "main/screenshot.hpp"
#include "main/stale_files.hpp"
#include "main/start_dialog.hpp"
#include "main/window.hpp"
#include "platform/desktop/folder_picker.hpp"
#include "platform/desktop/opener.hpp"
#include "update/watch.hpp"

#include <velmor_sdk/address.hpp>
#include <velmor_sdk/settings.hpp>

#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

namespace velmor_client::main {

std::filesystem::path sign_in_path() { return velmor_sdk::settings::dir() / "sign-in.json"; }

app::AppState start_state(const app::Args& args, const std::filesystem::path& sign_in_file) {
    app::AppState state = app::make_state(sign_in_file);
    state.open_request = args.open;
    state.draft = args.draft;
    state.front = std::string(velmor_sdk::without_trailing_slashes(args.front));

    state.update_slot = update::watch_ours();
    state.host_here = args.host;
    state.hosting_setup = hosting::Setup::of_this_app();
    state.pick_folder = platform::desktop::pick_folder;
    state.open_url = platform::desktop::open_url;
    // Nothing here is ever packaged as an application bundle.
    state.in_bundle = false;

    auto saved = app::load_sign_in(sign_in_file, args.kestrune, args.token);
    // Asking for the sign-in scene wins over a saved sign-in: no connection is begun then, and the
    // panel opens just as it does when nothing could be loaded.
    if (saved && args.show != app::Show::SignIn) {
        state.pending_dialog = start_dialog(args.show);
        app::ConnectRequest request{std::move(saved->address), std::move(saved->token), std::nullopt,
                                    std::move(saved->front)};
        if (saved->token_source)
            request.saved = velmor_sdk::SavedToken{saved->token_source->first, saved->token_source->second};
        // Returns at once: an unreachable server or a refused token comes back through the link.
        app::connect(state, std::move(request));
    } else {
        state.dialog = app::Dialog::SignIn{std::nullopt, app::SignInStep::Email{}};
    }
    return state;
}

theme::ThemeChoice start_theme(const app::Args& args) {
    theme::ThemeChoice choice;
    // The index is 1 for dark and 0 for everything else, a missing option included. The last
    // argument tells those apart: a light theme asked for passes 0 and true, no option passes 0
    // and false.
    theme::choose(choice, args.theme == app::Theme::Dark ? 1 : 0, args.theme.has_value());
    return choice;
}

void build_app(engine::App& application, const app::Args& args, app::AppState state) {
    engine::UpdateSettings modes = update_modes(args);

    application.add_plugin(engine::WindowPlugin{primary_window(args)});
    engine::RenderSettings render;
    // The same folder that clear_stale_files sweeps; the path is empty when there is no cache
    // folder.
    render.program_cache = programs_folder();
    application.add_plugin(engine::RenderPlugin{render});
    application.add_plugin(engine::UiPlugin{});
    add_plugins(application, args);

    // The window knows how fast frames may come (its swap waits for the display, or a 60th).
    modes.min_frame_seconds = application.world().resource<engine::UpdateSettings>().min_frame_seconds;
    // Inserted only after the frame limit has been copied out of the settings already in the
    // world; put in earlier, `modes` would not carry the window's limit.
    application.insert_resource(modes);
    application.insert_resource(idle_pacing(args));
    application.insert_resource(start_theme(args));
    // `state` is moved from here on, so nothing below may read it.
    application.insert_resource(std::move(state));
    application.insert_resource(args);
    application.insert_resource(app::Presses{});

    // The taps' observer, and the replies, the actions and the attention request as one chain.
    application.add_plugin(app::ShellPlugin{});
    // Added on every start, with or without `--out`; the system itself reads the Args resource
    // inserted above.
    application.add_systems(engine::Schedule::Update, screenshot_then_quit());
}

} // namespace velmor_client::main

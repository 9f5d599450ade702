// The program's entry: the command line first, then the application state and its workers, the
// window and the plugins of every subsystem, and the frame loop until the window closes.
#include "app/args.hpp"
#include "main/frame_step.hpp"
#include "main/stale_files.hpp"
#include "main/startup.hpp"
#include "main/window.hpp"

#include <engine/app/app.hpp>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace velmor_client;

int main(int argc, char** argv) {
    // Help and usage errors end the process here, before anything else exists.
    const app::Args args = app::parse_args_or_exit(argc, argv);
    const auto step = main::frame_step(app::environment(main::frame_step_variable));
    if (!step) {
        std::fprintf(stderr, "%s\n", step.error().c_str());
        return 2;
    }
    main::share_software_gl_threads();
    main::clear_stale_files();
    app::AppState state = main::start_state(args, main::sign_in_path());
    int code = 0;
    {
        engine::App application;
        main::build_app(application, args, std::move(state));
        if (const std::optional<double> fixed = *step)
            application.set_runner([fixed](engine::App& app) { return main::run_in_steps(app, *fixed); });
        code = application.run();
        // Everything goes with the app here: the worker handles close their queues.
    }
    // No worker is waited for, so some may still be inside OpenSSL or GLib. The libraries' exit
    // handlers would tear those down under them (a crash instead of this status), so the process
    // ends without running them; what was written is flushed first.
    std::fflush(nullptr);
    std::_Exit(code);
}

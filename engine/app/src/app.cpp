/*
 * Drives an app from startup through its frames and the waits between them. Both update() and
 * update_by() end in frame(), which runs startup() if needed, advances Time, runs the frame
 * schedules and then picks up exit and scene error messages. run() repeats update() until frame()
 * has stored an exit code, and an error from any schedule travels back up to it.
 */
#include <engine/app/app.hpp>
#include <engine/app/idle.hpp>

#include <cmath>
#include <cstdio>
#include <thread>

namespace engine {

// The order of this list matters: schedule() uses the enum's numeric value as the index into it.
App::App()
    : schedules_{SystemSchedule("Startup"), SystemSchedule("PreUpdate"), SystemSchedule("Update"),
                 SystemSchedule("PostUpdate"), SystemSchedule("Last")} {
    world_.init_resource<Time>();
    world_.init_resource<UpdateSettings>();
    world_.messages<AppExit>();
    world_.messages<SceneError>();
    clock_ = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    sleeper_ = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
}

bool App::has_plugin(const TypeInfo& t) const {
    // Types are compared by the address of their TypeInfo, so type_of must give the same object
    // for a type each time.
    for (const TypeInfo* p : plugin_types_)
        if (p == &t) return true;
    return false;
}

App& App::add_systems(Schedule s, SystemConfig system) {
    schedule(s).add(std::move(system));
    return *this;
}
App& App::add_systems(Schedule s, SystemChain chain) {
    schedule(s).add(std::move(chain));
    return *this;
}
App& App::configure_set(Schedule s, SetConfig set) {
    schedule(s).configure(std::move(set));
    return *this;
}

expected<void, std::string> App::startup() {
    if (started_) return {};
    started_ = true;
    // Walks by index and rereads the size, since finish() may add plugins: the vector may then
    // reallocate, and the newcomers get their finish() too.
    for (std::size_t i = 0; i < plugins_.size(); ++i) plugins_[i]->finish(*this);
    for (SystemSchedule& s : schedules_)
        if (auto built = s.build(); !built) return built;
    world_.flush();
    if (auto r = schedule(Schedule::Startup).run(world_); !r) return r;
    return {};
}

expected<void, std::string> App::update() {
    double now = clock_();
    // The first frame has no earlier reading and gets 0. Readings of 10.00 and 10.25 give 0.25,
    // which includes any waiting done between the frames.
    double delta = last_clock_ ? now - *last_clock_ : 0.0;
    last_clock_ = now;
    return frame(delta < 0 ? 0 : delta);
}

expected<void, std::string> App::update_by(double delta_seconds) { return frame(delta_seconds); }

expected<void, std::string> App::frame(double delta_seconds) {
    if (!started_)
        if (auto r = startup(); !r) return r;
    Time& time = world_.resource_mut<Time>();
    time.delta_seconds = delta_seconds;
    time.elapsed_seconds += delta_seconds;
    world_.update_messages();
    for (Schedule s : kFrameSchedules)
        if (auto r = schedule(s).run(world_); !r) return r;
    // Counted only after the schedules succeed, so systems in the first frame see 0.
    ++world_.resource_mut<Time>().frame;
    exits_.read(world_, [&](const AppExit& e) {
        // The first code wins: 2 followed by 0 leaves 2.
        if (!exit_code_) exit_code_ = e.code;
    });
    // A scene spawned by a command has no caller to hand its error to: it goes to the log.
    scene_errors_.read(world_, [](const SceneError& e) { std::fprintf(stderr, "%s\n", e.message().c_str()); });
    return {};
}

int App::run() {
    if (runner_) return runner_(*this);
    while (!exit_code_) {
        const double began = clock_();
        if (auto r = update(); !r) {
            std::fprintf(stderr, "%s\n", r.error().c_str());
            return 1;
        }
        if (exit_code_) break;
        const UpdateSettings& settings = world_.resource<UpdateSettings>();
        const UpdateMode& mode = settings.current();
        if (mode.kind == UpdateMode::Reactive) {
            if (waiter_) waiter_(mode.wait);
            else std::this_thread::sleep_for(mode.wait);
        }
        // Events end a wait early; a stream of them (a moving pointer) must not outrun the limit.
        const double left = began + settings.min_frame_seconds - clock_();
        // With a start at 5.000, a limit of 0.016 and the clock now at 5.010, 0.006 is slept. A
        // limit of 0 never leaves anything to sleep.
        if (left > 0) sleeper_(left);
        // Nothing but the clock moves: the rest of the longer idle frame is a wait that the first
        // event ends, so the frame handling it begins at once.
        const IdlePacing* idle = world_.try_resource<IdlePacing>();
        if (idle && idle->idle(world_.resource<Time>().elapsed_seconds, settings.is_focused)) {
            const double more = began + idle->frame_seconds - clock_();
            // Rounded up, because a remainder of 0.4 ms cut down to 0 would end the wait before
            // the idle frame is full.
            if (more > 0 && waiter_) waiter_(std::chrono::milliseconds(static_cast<long>(std::ceil(more * 1000))));
            else if (more > 0) sleeper_(more);
        }
    }
    return *exit_code_;
}

expected<int, std::string> run_headless(App& app, int frames, double delta_seconds) {
    // The exit code is checked before each step, so an app that has already exited runs no further
    // frame.
    for (int i = 0; i < frames && !app.exit_code(); ++i)
        if (auto r = app.update_by(delta_seconds); !r) return unexpected(r.error());
    return app.exit_code().value_or(0);
}

} // namespace engine

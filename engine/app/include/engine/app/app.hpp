#pragma once
// The application: a world, its schedules and plugins, and the frame loop.
//   App app;
//   app.add_plugin(MyPlugin{});
//   app.add_systems(Schedule::Update, system("move", move));
//   return app.run();
// Each frame: Time advances, message buffers swap, then PreUpdate, Update, PostUpdate and Last
// run (Startup once, before the first frame). The loop ends after a frame that sent AppExit.
#include <engine/app/time.hpp>
#include <engine/ecs.hpp>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

namespace engine {

class App;

class Plugin {
public:
    virtual ~Plugin() = default;
    // Registers components, resources, systems and observers; may add other plugins.
    virtual void build(App& app) = 0;
    // Called once every plugin is built, before Startup.
    virtual void finish(App&) {}
};

class App {
public:
    App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    World& world() { return world_; }
    const World& world() const { return world_; }

    // Builds the plugin at once; a plugin type already added is skipped.
    template <class P> App& add_plugin(P plugin) {
        const TypeInfo& t = type_of<P>();
        if (has_plugin(t)) return *this;
        plugin_types_.push_back(&t);
        plugins_.push_back(std::make_unique<P>(std::move(plugin)));
        plugins_.back()->build(*this);
        return *this;
    }
    template <class P> bool has_plugin() const { return has_plugin(type_of<P>()); }

    App& add_systems(Schedule s, SystemConfig system);
    App& add_systems(Schedule s, SystemChain chain);
    App& configure_set(Schedule s, SetConfig set);
    SystemSchedule& schedule(Schedule s) { return schedules_[static_cast<std::size_t>(s)]; }

    template <class T> App& insert_resource(T value) {
        world_.insert_resource(std::move(value));
        return *this;
    }
    template <class T> App& init_resource() {
        world_.init_resource<T>();
        return *this;
    }
    template <class T> App& add_message() {
        world_.messages<T>();
        return *this;
    }
    template <class E> App& add_observer(std::function<void(World&, On<E>&)> fn) {
        world_.add_observer<E>(std::move(fn));
        return *this;
    }
    template <class A, class R> App& require(R value = R{}) {
        world_.require<A, R>(std::move(value));
        return *this;
    }

    // Finishes the plugins, orders every schedule (a cycle is an error here) and runs Startup.
    // Called by the first update when not called before.
    expected<void, std::string> startup();
    // One frame, timed by the clock.
    expected<void, std::string> update();
    // One frame of the given length (headless stepping, tests).
    expected<void, std::string> update_by(double delta_seconds);
    // The code of the first AppExit seen, once one was sent.
    std::optional<int> exit_code() const { return exit_code_; }

    // Runs the runner (by default: frames until AppExit, pacing by UpdateSettings: the mode's wait,
    // then a sleep out to `min_frame_seconds` after the frame began). An error is printed on
    // standard error and gives 1.
    int run();
    void set_runner(std::function<int(App&)> runner) { runner_ = std::move(runner); }
    // Seconds on a monotonic clock; replaceable so tests control time.
    void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }
    // Called between frames in reactive mode; returns early when events arrive.
    void set_waiter(std::function<void(std::chrono::milliseconds)> waiter) { waiter_ = std::move(waiter); }
    // Sleeps the given seconds between frames to keep them from running faster than the limit;
    // replaceable so tests control time.
    void set_sleeper(std::function<void(double)> sleeper) { sleeper_ = std::move(sleeper); }

private:
    bool has_plugin(const TypeInfo& t) const;
    expected<void, std::string> frame(double delta_seconds);

    World world_;
    std::array<SystemSchedule, 5> schedules_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::vector<const TypeInfo*> plugin_types_;
    bool started_ = false;
    std::optional<double> last_clock_;
    std::optional<int> exit_code_;
    MessageReader<AppExit> exits_;
    MessageReader<SceneError> scene_errors_; // printed at the end of each frame
    std::function<int(App&)> runner_;
    std::function<double()> clock_;
    std::function<void(std::chrono::milliseconds)> waiter_;
    std::function<void(double)> sleeper_;
};

// Steps the app `frames` frames of `delta_seconds` each (stopping early on AppExit). Returns the
// exit code (0 when none was sent) or the schedule error.
expected<int, std::string> run_headless(App& app, int frames, double delta_seconds = 1.0 / 60.0);

} // namespace engine

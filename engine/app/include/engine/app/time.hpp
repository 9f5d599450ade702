#pragma once
// Frame time, a resource of every app: the last frame's length and the time since start.
#include <chrono>
#include <cstdint>

namespace engine {

struct Time {
    double delta_seconds = 0;
    double elapsed_seconds = 0;
    std::uint64_t frame = 0; // frames finished before this one

    float delta_f32() const { return static_cast<float>(delta_seconds); }
    float elapsed_f32() const { return static_cast<float>(elapsed_seconds); }
};

// The message that ends the frame loop after the current frame.
struct AppExit {
    int code = 0;
};

// How the frame loop paces itself: continuously, or waiting up to `wait` for events (the
// window's waiter decides what wakes it early).
struct UpdateMode {
    enum Kind { Continuous, Reactive } kind = Continuous;
    std::chrono::milliseconds wait{0};

    static UpdateMode continuous() { return {}; }
    static UpdateMode reactive(std::chrono::milliseconds wait) { return {Reactive, wait}; }
};

struct UpdateSettings {
    UpdateMode focused = UpdateMode::continuous();
    UpdateMode unfocused = UpdateMode::continuous();
    bool is_focused = true; // kept by the window layer
    // The shortest a frame may be, in either mode: the loop sleeps out the rest (0: no limit). The
    // window layer sets it to a 60th of a second unless the swap waits for the display.
    double min_frame_seconds = 0;

    const UpdateMode& current() const { return is_focused ? focused : unfocused; }
};

} // namespace engine

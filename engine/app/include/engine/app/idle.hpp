#pragma once
// Slower frames while nothing happens: a resource the frame loop reads when it is there.

namespace engine {

// Focused and with no event for `after_seconds`, frames are at least `frame_seconds` apart; an
// event ends that longer wait at once, so the frame that handles it begins as soon as
// UpdateSettings' limit allows.
struct IdlePacing {
    double after_seconds = 0;
    double frame_seconds = 0;
    // When the last event came, in the frame clock's seconds since start (Time::elapsed_seconds);
    // kept by the window layer.
    double last_event_seconds = 0;

    // Whether frames may slow down at `now` (frame clock) with the window focused or not.
    bool idle(double now, bool focused) const {
        return focused && after_seconds > 0 && now - last_event_seconds >= after_seconds;
    }
};

} // namespace engine

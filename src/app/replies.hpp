#pragma once
// Where the workers' results enter the world: once a frame, in a fixed order, every queue is
// drained of what has already arrived and each report becomes a change of the state.
#include "app/form.hpp"
#include "app/state.hpp"

namespace velmor_client::app {

// The one value the reply system keeps between frames.
struct RepliesMemory {
    float last_refresh = 0; // elapsed seconds of the last periodic redraw of the sidebar and head
};

void apply_replies(AppState& state, float now, RepliesMemory& memory, Form& form);

} // namespace velmor_client::app

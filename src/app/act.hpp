#pragma once
// Performing the person's actions: every Tap in the order it came, turned into changes of the
// state, requests to the workers and the light/dark switch. Follow-ups wait for the next frame.
#include "app/form.hpp"
#include "app/state.hpp"
#include "app/tap.hpp"
#include "theme/dark.hpp"

#include <engine/expected.hpp>

#include <functional>
#include <string>
#include <vector>

namespace velmor_client::app {

// Writes the system clipboard's text; the error is the system's sentence.
using ClipboardWrite = std::function<engine::expected<void, std::string>(const std::string&)>;

// A resource, present only where the system has a clipboard.
struct ClipboardWriter {
    ClipboardWrite write;
};

// What the actions reach besides the state.
struct ActEnv {
    float now = 0;                             // the frame clock's elapsed seconds
    Form form;                                 // the form fields and the input focus
    theme::ThemeChoice* theme = nullptr;       // none: the light/dark switch has nothing to write
    const ClipboardWrite* clipboard = nullptr; // none: there is no clipboard here
};

// Performs the taps in order; returns the follow-ups for the next frame.
std::vector<Tap> act(AppState& state, std::vector<Tap> taps, ActEnv& env);

// While the organization step shows, its fields are copied into the state before any action.
void capture_org_form(AppState& state, const Form& form);

} // namespace velmor_client::app

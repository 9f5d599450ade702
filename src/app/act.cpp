/*
 * Offers each tap to the action groups in a fixed order until one returns true. What they push to
 * `later` is handed back to the caller and not run in this pass. The organization form is copied
 * into the state before the first tap, because `continue_no_org` reads it from there.
 */
#include "app/act_parts.hpp"

#include <engine/unicode.hpp>

#include <cassert>

namespace velmor_client::app {

void capture_org_form(AppState& s, const Form& form) {
    if (!s.dialog) return;
    const auto* panel = s.dialog->get<Dialog::SignIn>();
    if (!panel) return;
    const auto* step = panel->step.get<SignInStep::NoOrg>();
    if (!step || !form.exists(Field::Title)) return;
    s.org_form.name = form.text(Field::Title);
    s.org_form.your_name = form.text(Field::Name);
    s.org_form.handle = engine::unicode::lower(form.text(Field::Handle));
    s.org_form.address = step->address_field ? std::optional(lowercase_field_text(form)) : std::nullopt;
}

std::vector<Tap> act(AppState& s, std::vector<Tap> taps, ActEnv& env) {
    capture_org_form(s, env.form);
    acts::Later later;
    for (const Tap& tap : taps) {
        // The chain stops at the first group that takes the tap. `sign_in` has to stay last: it
        // returns true for whatever reaches it, so a group placed after it would get nothing.
        [[maybe_unused]] const bool handled = acts::conversation(s, tap, env, later) ||
                                              acts::dialogs(s, tap, env, later) || acts::forms(s, tap, env, later) ||
                                              acts::people(s, tap, env, later) || acts::runners(s, tap, env, later) ||
                                              acts::palette(s, tap, env, later) || acts::sign_in(s, tap, env, later);
        // A tap that no act takes is a button that silently does nothing.
        assert(handled && "a tap that no act handles");
    }
    return later;
}

} // namespace velmor_client::app

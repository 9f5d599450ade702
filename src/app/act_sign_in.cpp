// The sign-in panel's steps: checking its fields, starting and answering sign-in attempts,
// connecting with a typed token, and signing out.
#include "app/act_parts.hpp"
#include "app/saved_sign_in.hpp"

#include "signin/text.hpp"

#include <engine/unicode.hpp>

namespace velmor_client::app::acts {

namespace {

constexpr const char* kTypeEmail = "Type the email your invite was sent to.";
constexpr const char* kHandleMissing = "Say what you want to be called.";

Dialog::SignIn* panel_of(AppState& s) { return s.dialog ? s.dialog->get<Dialog::SignIn>() : nullptr; }

// Without the panel the text is dropped, as there is nowhere to show it.
void set_status(AppState& s, std::string status) {
    if (auto* panel = panel_of(s)) {
        panel->status = std::move(status);
        s.dirty_panel = true;
    }
}

// The wording of a status decides this: "Connecting…" counts as busy, "Type the code in the mail."
// does not. A new progress text must end in the single character "…"; three dots would not be
// recognized.
bool busy(const Dialog::SignIn& panel) { return panel.status && panel.status->ends_with("…"); }

// The trimmed email is also kept in the state, even when the caller then finds no at sign in it.
std::string typed_email(AppState& s, const Form& form) {
    s.typed_email = std::string(engine::unicode::trim_white_space(form.text(Field::Email)));
    return s.typed_email;
}

// Drops the running attempt and shows `step` without a status.
void leave_attempt(AppState& s, SignInStep step) {
    s.sign_in.reset();
    set_dialog(s, std::move(step), std::nullopt);
    s.dirty_panel = true;
}

void mail_code(AppState& s, ActEnv& env) {
    const std::string email = typed_email(s, env.form);
    if (email.find('@') != std::string::npos)
        start_sign_in(s, signin::Start{signin::Start::FrontDoor{s.front, email}}, SignInStep::Email{},
                      "Mailing you a code…");
    else set_dialog(s, SignInStep::Email{}, kTypeEmail);
    s.dirty_panel = true;
}

void continue_address(AppState& s, ActEnv& env) {
    const std::string address = env.form.text(Field::Address);
    const std::string token = env.form.text(Field::Token);
    // Stored before the checks, so what was typed is in the state whichever way this goes on.
    s.credentials = Credentials{address, token};
    if (address.empty()) {
        set_status(s, "It needs the Kestrune's address, or the invite link you were sent.");
        return;
    }
    // A copy, so that it does not depend on the dialog staying as it is during `start_sign_in`.
    const SignInStep step = panel_of(s)->step;
    // An address without a token starts a sign-in attempt there; with a token that is skipped and
    // the connection is made directly.
    if (token.empty()) {
        start_sign_in(s, signin::Start{signin::Start::Typed{address}}, step, "Looking for that Kestrune…");
        s.dirty_panel = true;
        return;
    }
    // Connecting with a token needs no attempt, so one still running is dropped first.
    s.sign_in.reset();
    connect(s, ConnectRequest{signin::address(address), token, std::nullopt, std::nullopt});
    set_dialog(s, SignInStep::Address{true}, "Connecting…");
}

void continue_no_org(AppState& s, Dialog::SignIn& panel) {
    // A second press while the last request is under way must not send another.
    if (busy(panel)) return;
    auto& step = *panel.step.get<SignInStep::NoOrg>();
    // These are the texts `capture_org_form` copied at the start of this round of taps, not a
    // fresh reading of the form.
    const OrgForm& form = s.org_form;
    if (form.name.empty()) return set_status(s, "Give your organization a name.");
    // While the address field is hidden, the address is derived from the name. If that gives
    // nothing, the field is shown and asked for. A press with the field shown but still empty gets
    // the other sentence.
    const std::string address = step.address_field ? form.address.value_or("") : signin::slug_for(form.name);
    if (address.empty()) {
        // Read before the flag is set; afterwards it would always be true and the request to add
        // an address would never show.
        const bool shown = step.address_field;
        step.address_field = true;
        return set_status(s, shown ? "Its address needs a letter or a digit."
                                   : "Give it an address too: lower-case letters, digits and dashes.");
    }
    if (form.your_name.empty()) return set_status(s, "Say what your name is.");
    if (form.handle.empty()) return set_status(s, kHandleMissing);
    // A derived address is not sent: it only served for the check above, and the empty optional
    // tells that none was typed.
    std::optional<std::string> typed = step.address_field ? form.address : std::nullopt;
    ask_sign_in(s, signin::Ask{signin::Ask::MakeOrg{form.name, form.your_name, form.handle, std::move(typed)}},
                "Making your organization…");
    s.dirty_panel = true;
}

void answer(AppState& s, signin::Ask ask, std::string status) {
    ask_sign_in(s, std::move(ask), std::move(status));
    s.dirty_panel = true;
}

// Needs an open sign-in panel, which `sign_in` checks before calling. A step without a branch
// here, such as `Orgs`, ignores `Continue`; there the choice comes with `Tap::Join`.
void continue_step(AppState& s, ActEnv& env, Later& later) {
    Dialog::SignIn& panel = *panel_of(s);
    // Refers into the open dialog, which the calls below may change, so no branch reads it again
    // after such a call.
    const SignInStep::Value& step = panel.step.value;
    if (std::holds_alternative<SignInStep::Email>(step)) {
        // Queued as its own tap, so Return and the button for mailing a code end in the same
        // `mail_code`.
        later.push_back(Tap::MailCode{});
    } else if (std::holds_alternative<SignInStep::Address>(step)) {
        continue_address(s, env);
    } else if (std::holds_alternative<SignInStep::MailEmail>(step)) {
        const std::string email = typed_email(s, env.form);
        if (email.find('@') != std::string::npos)
            answer(s, signin::Ask{signin::Ask::Mail{email}}, "Mailing you a code…");
        else set_status(s, kTypeEmail);
    } else if (std::holds_alternative<SignInStep::MailedCode>(step) ||
               std::holds_alternative<SignInStep::Browser>(step)) {
        const bool mailed = std::holds_alternative<SignInStep::MailedCode>(step);
        const std::string code = env.form.text(Field::Code);
        if (code.empty()) set_status(s, mailed ? "Type the code in the mail." : "Paste the code the browser showed.");
        else answer(s, signin::Ask{signin::Ask::Code{code}}, mailed ? "Signing in…" : "Finishing…");
    } else if (std::holds_alternative<SignInStep::NoOrg>(step)) {
        continue_no_org(s, panel);
    } else if (std::holds_alternative<SignInStep::Handle>(step)) {
        const std::string handle = engine::unicode::lower(env.form.text(Field::Handle));
        if (handle.empty()) set_status(s, kHandleMissing);
        else answer(s, signin::Ask{signin::Ask::Handle{handle}}, "Joining…");
    }
}

void sign_out(AppState& s) {
    // The `app::` names the function that takes the saved file, not this one. No file means there
    // is nothing saved to undo.
    if (s.sign_in_file) app::sign_out(*s.sign_in_file);
    // The typed address and token go as well, before the connection is reset to the email step.
    s.credentials.reset();
    reset_connection(s, std::nullopt, SignInStep::Email{});
}

} // namespace

bool sign_in(AppState& s, const Tap& tap, ActEnv& env, Later& later) {
    // Handled before the panel is looked up, because signing out has to work while no sign-in
    // panel is open.
    if (tap.is<Tap::SignOut>()) {
        sign_out(s);
        return true;
    }
    Dialog::SignIn* panel = panel_of(s);
    if (!panel) return true; // every other sign-in action needs the panel
    if (tap.is<Tap::FrontDoor>() || tap.is<Tap::OwnKestrune>()) {
        // Changing between the two ways in forgets the typed address and token, unlike `Advanced`
        // below, which stores them.
        s.credentials.reset();
        leave_attempt(s, tap.is<Tap::FrontDoor>() ? SignInStep{SignInStep::Email{}}
                                                  : SignInStep{SignInStep::Address{false}});
    } else if (tap.is<Tap::Advanced>()) {
        const auto* address = panel->step.get<SignInStep::Address>();
        if (!address) return true;
        const bool advanced = address->advanced;
        // Read from the form before the step is replaced, so switching the advanced fields on or
        // off does not lose the typed text.
        s.credentials = Credentials{env.form.text(Field::Address), env.form.text(Field::Token)};
        leave_attempt(s, SignInStep::Address{!advanced});
    } else if (tap.is<Tap::MailCode>()) {
        mail_code(s, env);
    } else if (tap.is<Tap::Continue>()) {
        continue_step(s, env, later);
    } else if (const auto* join = tap.get<Tap::Join>()) {
        // The index refers to the list of the `Orgs` step, so a tap that arrives on another step
        // is dropped.
        if (panel->step.is<SignInStep::Orgs>())
            answer(s, signin::Ask{signin::Ask::Pick{std::size_t(join->index)}}, "Signing in…");
    } else if (tap.is<Tap::BrowserAgain>()) {
        if (const auto* browser = panel->step.get<SignInStep::Browser>(); browser && s.open_url)
            s.open_url(browser->address);
    } else if (tap.is<Tap::Resend>()) {
        // Uses the mailbox kept in the step, since the field being filled in by now is the one for
        // the code.
        if (const auto* mailed = panel->step.get<SignInStep::MailedCode>())
            answer(s, signin::Ask{signin::Ask::Mail{mailed->mailbox}}, "Mailing you another code…");
    }
    return true;
}

} // namespace velmor_client::app::acts

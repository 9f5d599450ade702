/*
 * Draws the sign-in panel for the current step: a head with the mark and a line about the step,
 * then the step's own fields, status and buttons. build_signin_screens calls head and then
 * content, and content visits the step's variant to choose what to build. Nodes are spawned in
 * call order, each as the last child of its parent, so the order of the calls is the order on the
 * panel. Nothing here changes the state: prefilled field texts are read from it, and the buttons
 * carry a Tap that says what was asked for.
 */
#include "view/signin_panel.hpp"

#include "signin/text.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unicode.hpp>
#include <engine/utf8.hpp>
#include <engine/unhandled.hpp>

#include <type_traits>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;
using Step = app::SignInStep;
using app::Field;
using app::Tap;

namespace {

const char* const EMAIL_HINT = "the address your invite went to";

// The two texts get a column of their own inside the row, so that they stack while the mark stays
// beside them.
void head(const Spawner& at, const Step& step) {
    Style row;
    row.align_items = Align::Center;
    row.column_gap = Val::px(12);
    const Entity line = at.child(UiNode{}, row);
    app_mark(at.under(line), 42);
    Style column;
    column.flex_direction = FlexDirection::Column;
    column.row_gap = Val::px(2);
    const Entity texts = at.under(line).child(UiNode{}, column);
    display_label(at.under(texts), "Velmor", ink(), 20);
    label(at.under(texts), step_line(step), 400, 12.5f, lead_ink());
}

void body(const Spawner& at, std::string text) { label(at, std::move(text), 400, 13, body_ink(), Wrap::Yes); }

// The button needs a row around it because centring is set on the parent, not on the button
// itself.
void centred_quiet(const Spawner& at, std::string text, Tap tap) {
    Style row;
    row.align_items = Align::Center;
    row.justify_content = Justify::Center;
    const Entity line = at.child(UiNode{}, row);
    quiet_button(at.under(line), std::move(text), std::move(tap));
}

// The Tap carries the row's position and not the organization, so index must be its place in the
// step's own list: the second one shown sends Join{1}.
void org_row(const Spawner& at, const signin::Org& org, std::size_t index) {
    const Entity row = conversation_row(at, false, Tap{Tap::Join{index}});
    glyph_avatar(at.under(row), org_glyph(org.name), 30);
    Style column;
    column.flex_direction = FlexDirection::Column;
    column.row_gap = Val::px(1);
    const Entity texts = at.under(row).child(UiNode{}, column);
    label(at.under(texts), org.name, 600, 13.5f, ink());
    label(at.under(texts), org.slug, 400, 11, secondary());
}

// In each branch the status comes after the fields or rows and before the buttons below them. The
// main button sends the shared Continue tap, except on the email step, which asks for a mailed
// code, and on the organization list, which has no main button.
void content(const Spawner& at, const Step& step, const std::optional<std::string>& status,
             const app::AppState& state) {
    const Tap next{Tap::Continue{}};
    // The visitor receives a const reference, so S strips the reference and const first; compared
    // as it stands, decltype(s) would match none of the step types.
    std::visit(
        [&](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Step::Email>) {
                form_field(at, "EMAIL", Field{Field::Email}, state.typed_email, EMAIL_HINT);
                sign_in_status(at, status);
                form_button(at, "Sign in to Velmor", Tap{Tap::MailCode{}});
                centred_quiet(at, "Use your own kestrune", Tap{Tap::OwnKestrune{}});
            } else if constexpr (std::is_same_v<S, Step::Address>) {
                // Without kept credentials the address and token fields start empty; with them,
                // both are prefilled.
                const auto& kept = state.credentials;
                form_field(at, "KESTRUNE", Field{Field::Address}, kept ? kept->address : std::string{},
                           "its address, or the invite link you were sent");
                // The same step serves both forms. The token field is built just while advanced is
                // set, and the second quiet button sends the same Advanced tap either way, with
                // the label changed to suit.
                if (s.advanced)
                    form_field(at, "TOKEN", Field{Field::Token}, kept ? kept->token : std::string{},
                               "a person's token, from `velmor token`");
                sign_in_status(at, status);
                form_button(at, s.advanced ? "Sign in" : "Continue", next);
                sign_in_back_row(
                    at, std::pair{std::string(s.advanced ? "Hide the token" : "Advanced"), Tap{Tap::Advanced{}}});
            } else if constexpr (std::is_same_v<S, Step::MailEmail>) {
                body(at, "This kestrune signs you in with a code it mails you.");
                form_field(at, "EMAIL", Field{Field::Email}, state.typed_email, EMAIL_HINT);
                sign_in_status(at, status);
                form_button(at, "Continue", next);
                sign_in_back_row(at, std::nullopt);
            } else if constexpr (std::is_same_v<S, Step::MailedCode>) {
                body(at, "A code is on its way to " + s.mailbox + ".");
                form_field(at, "CODE", Field{Field::Code}, {}, "from the mail");
                sign_in_status(at, status);
                form_button(at, "Sign in", next);
                sign_in_back_row(at, std::pair{std::string("Send a new code"), Tap{Tap::Resend{}}});
            } else if constexpr (std::is_same_v<S, Step::Browser>) {
                body(at, "Type your email on the page that opened, then press the button in the mail it sends you. "
                         "Velmor carries on from here by itself.");
                form_field(at, "OR PASTE A CODE", Field{Field::Code}, {},
                           "shown in the browser if it cannot get back here");
                sign_in_status(at, status);
                form_button(at, "Continue", next);
                sign_in_back_row(at, std::pair{std::string("Open the browser again"), Tap{Tap::BrowserAgain{}}});
            } else if constexpr (std::is_same_v<S, Step::Orgs>) {
                Style list;
                list.flex_direction = FlexDirection::Column;
                list.row_gap = Val::px(4);
                const Entity rows = at.child(UiNode{}, list);
                // Choosing a row is the answer to this step, so there is no Continue button. The
                // index passed on must match s.orgs.
                for (std::size_t i = 0; i < s.orgs.size(); ++i) org_row(at.under(rows), s.orgs[i], i);
                sign_in_status(at, status);
                sign_in_back_row(at, std::nullopt);
            } else if constexpr (std::is_same_v<S, Step::NoOrg>) {
                body(at, "No organization has invited " + s.mailbox +
                             " yet, so make one: your team on Velmor, with you as its first admin. If you expected an "
                             "invite, ask your admin to send it to this address.");
                const app::OrgForm& form = state.org_form;
                form_field(at, "ORGANIZATION", Field{Field::Title}, form.name, "Acme");
                // While the form has no address, the field shows a slug derived from the
                // organization's name. An address that is set but empty stays empty, because the
                // test is on the optional and not on its text.
                if (s.address_field)
                    form_field(at, "ITS ADDRESS", Field{Field::Address},
                               form.address ? *form.address : signin::slug_for(form.name),
                               "lower-case letters, digits and dashes");
                form_field(at, "YOUR NAME", Field{Field::Name}, form.your_name, "Ada Lovelace");
                form_field(at, "YOUR HANDLE", Field{Field::Handle}, form.handle, "ada");
                sign_in_status(at, status);
                form_button(at, "Create organization", next);
                sign_in_back_row(at, std::nullopt);
            } else if constexpr (std::is_same_v<S, Step::Handle>) {
                body(at,
                     "Pick a handle. It is how people and agents mention you: lower-case letters, digits and dashes.");
                form_field(at, "HANDLE", Field{Field::Handle}, {}, "ada");
                sign_in_status(at, status);
                form_button(at, "Join", next);
                sign_in_back_row(at, std::nullopt);
            } else {
                // A step type added to the variant without a branch above stops the build here,
                // instead of leaving a panel with nothing under its head.
                static_assert(engine::unhandled<S>, "every sign-in step has its screen");
            }
        },
        step.value);
}

} // namespace

// The visitor names std::string as its return type because some branches return literals and one
// builds its text, and they must agree. A handle step without an organization name falls back to
// "One thing more", so the line never ends after "Welcome to".
std::string step_line(const Step& step) {
    return std::visit(
        [](const auto& s) -> std::string {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Step::Email>) return "Your team and its agents, in one place";
            else if constexpr (std::is_same_v<S, Step::Address> || std::is_same_v<S, Step::MailEmail>)
                return "Sign in to your own kestrune";
            else if constexpr (std::is_same_v<S, Step::MailedCode>) return "Check your mail";
            else if constexpr (std::is_same_v<S, Step::Browser>) return "Finish signing in in your browser";
            else if constexpr (std::is_same_v<S, Step::Orgs>) return "Which org?";
            else if constexpr (std::is_same_v<S, Step::NoOrg>) return "Create your organization";
            else if constexpr (std::is_same_v<S, Step::Handle>)
                return s.org_name.empty() ? std::string("One thing more") : "Welcome to " + s.org_name;
            else static_assert(engine::unhandled<S>, "every sign-in step has its line");
        },
        step.value);
}

// Walks the name one code point at a time, so a letter of several bytes is taken whole. "(acme)"
// gives "A"; an empty name, or one of punctuation alone, gives the dot.
std::string org_glyph(std::string_view name) {
    for (std::size_t at = 0; at < name.size();) {
        const engine::Utf8Char c = engine::decode_utf8(name, at);
        // Invalid bytes are skipped like punctuation, so a damaged name can still yield a later
        // letter.
        if (c.valid && engine::unicode::is_letter_or_digit(c.scalar)) {
            std::string one;
            engine::append_utf8(one, c.scalar);
            return engine::unicode::upper(one);
        }
        // The step is the decoded length in bytes. It must be at least one even for invalid input,
        // or the loop would not end.
        at += c.length;
    }
    return "·";
}

// The test is for the single ellipsis character: "Signing in…" is in progress, while the same
// words with three full stops are not and would be drawn as trouble.
bool in_progress(std::string_view status) {
    constexpr std::string_view ellipsis = "…";
    return status.size() > 2 && status.ends_with(ellipsis);
}

// Without a status nothing is spawned, so the line takes no room on the panel.
void sign_in_status(const Spawner& panel, const std::optional<std::string>& status) {
    if (!status) return;
    if (in_progress(*status)) build_chip(panel, *status, 12);
    else label(panel, *status, 450, 12, trouble(), Wrap::Yes);
}

// The second button is optional because several steps offer no other way on than "Back".
void sign_in_back_row(const Spawner& panel, std::optional<std::pair<std::string, Tap>> second) {
    Style row;
    row.align_items = Align::Center;
    row.column_gap = Val::px(8);
    const Entity line = panel.child(UiNode{}, row);
    quiet_button(panel.under(line), "Back", Tap{Tap::FrontDoor{}});
    // The spacer takes up the free width between the buttons, which is what pushes the second one
    // to the right edge.
    Style spacer;
    spacer.flex_grow = 1;
    panel.under(line).child(UiNode{}, spacer);
    if (second) quiet_button(panel.under(line), std::move(second->first), std::move(second->second));
}

void build_signin_screens(const Spawner& panel, const Step& step, const std::optional<std::string>& status,
                          const app::AppState& state) {
    head(panel, step);
    content(panel, step, status, state);
}

} // namespace velmor_client::view

// The running sign-in attempt's reports: each moves the sign-in panel to its next step.
#include "app/replies_parts.hpp"

#include <engine/unhandled.hpp>

#include <type_traits>
#include <variant>

namespace velmor_client::app::replies {

namespace {

// Replaces the panel's whole content, so an empty status also wipes an earlier message.
struct Shown {
    std::optional<std::string> status;
    SignInStep step;
};

// The step kept with the running attempt, or the email step when there is none. Callers must read
// it before they reset the attempt.
SignInStep stored_step(const AppState& s) { return s.sign_in ? s.sign_in->step : SignInStep{SignInStep::Email{}}; }

// What the panel shows after the message; nothing when the panel is left alone.
std::optional<Shown> handle(AppState& s, signin::Told told) {
    using T = signin::Told;
    return std::visit(
        [&](auto& v) -> std::optional<Shown> {
            using W = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<W, T::Waiting>) {
                return Shown{std::nullopt, SignInStep::MailEmail{}};
            } else if constexpr (std::is_same_v<W, T::Mailed>) {
                return Shown{std::nullopt, SignInStep::MailedCode{std::move(v.address)}};
            } else if constexpr (std::is_same_v<W, T::Problem>) {
                // A problem changes only the text: the step comes from the panel itself, so the
                // person stays where they are. With another dialog open, or none, the message is
                // dropped.
                const auto* panel = s.dialog ? s.dialog->get<Dialog::SignIn>() : nullptr;
                if (!panel) return std::nullopt;
                return Shown{std::move(v.text), panel->step};
            } else if constexpr (std::is_same_v<W, T::Browser>) {
                return Shown{std::nullopt, SignInStep::Browser{std::move(v.address)}};
            } else if constexpr (std::is_same_v<W, T::Back>) {
                // Asks for attention and leaves the panel as it is.
                s.attention = true;
                return std::nullopt;
            } else if constexpr (std::is_same_v<W, T::Orgs>) {
                return Shown{std::nullopt, SignInStep::Orgs{std::move(v.orgs)}};
            } else if constexpr (std::is_same_v<W, T::NoOrg>) {
                std::optional<std::string> status;
                if (v.taken) status = "Another organization has that address. Choose another for yours.";
                return Shown{std::move(status), SignInStep::NoOrg{std::move(v.mailbox), v.taken}};
            } else if constexpr (std::is_same_v<W, T::NeedHandle>) {
                std::optional<std::string> status;
                if (v.taken) status = "That handle is taken. Try another.";
                return Shown{std::move(status), SignInStep::Handle{std::move(v.org_name)}};
            } else if constexpr (std::is_same_v<W, T::SignedIn>) {
                // Copied out first, because the reset destroys the attempt that holds it.
                SignInStep step = stored_step(s);
                s.sign_in.reset();
                // The address and token are copied into the request since the next line moves
                // them. The credentials then wait in the state until the first snapshot proves
                // them good and saves them.
                connect(s, ConnectRequest{v.address, v.token, std::nullopt, std::move(v.front)});
                s.credentials = Credentials{std::move(v.address), std::move(v.token)};
                return Shown{"Connecting…", std::move(step)};
            } else if constexpr (std::is_same_v<W, T::Failed>) {
                SignInStep step = stored_step(s);
                s.sign_in.reset();
                return Shown{std::move(v.text), std::move(step)};
            } else {
                static_assert(engine::unhandled<W>, "every sign-in report moves the panel or leaves it");
            }
        },
        told.what);
}

} // namespace

void sign_in_messages(AppState& s) {
    if (!s.sign_in) return;
    // All messages are taken out before any is handled: a success or failure resets the attempt,
    // and with it the queue they came from.
    std::vector<signin::Told> told;
    while (auto one = s.sign_in->handle.told.try_take()) told.push_back(std::move(*one));
    for (signin::Told& t : told) {
        auto shown = handle(s, std::move(t));
        // Only the display is skipped when the panel is closed. What handle did to the state
        // stands, so a sign-in that succeeds then still connects.
        if (!shown || !s.dialog || !s.dialog->is<Dialog::SignIn>()) continue;
        s.dialog = Dialog::SignIn{std::move(shown->status), std::move(shown->step)};
        s.dirty_panel = true;
    }
}

} // namespace velmor_client::app::replies

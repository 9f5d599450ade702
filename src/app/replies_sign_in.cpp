// The running sign-in attempt's reports: each moves the sign-in panel to its next step.
#include "app/replies_parts.hpp"

namespace velmor_client::app::replies {

namespace {

struct Shown {
    std::optional<std::string> status;
    SignInStep step;
};

SignInStep stored_step(const AppState& s) { return s.sign_in ? s.sign_in->step : SignInStep{SignInStep::Email{}}; }

// What the panel shows after the message; nothing when the panel is left alone.
std::optional<Shown> handle(AppState& s, signin::Told told) {
    using T = signin::Told;
    auto& what = told.what;
    if (std::holds_alternative<T::Waiting>(what)) return Shown{std::nullopt, SignInStep::MailEmail{}};
    if (auto* m = std::get_if<T::Mailed>(&what))
        return Shown{std::nullopt, SignInStep::MailedCode{std::move(m->address)}};
    if (auto* p = std::get_if<T::Problem>(&what)) {
        const auto* panel = s.dialog ? s.dialog->get<Dialog::SignIn>() : nullptr;
        if (!panel) return std::nullopt;
        return Shown{std::move(p->text), panel->step};
    }
    if (auto* b = std::get_if<T::Browser>(&what))
        return Shown{std::nullopt, SignInStep::Browser{std::move(b->address)}};
    if (std::holds_alternative<T::Back>(what)) {
        s.attention = true;
        return std::nullopt;
    }
    if (auto* o = std::get_if<T::Orgs>(&what)) return Shown{std::nullopt, SignInStep::Orgs{std::move(o->orgs)}};
    if (auto* n = std::get_if<T::NoOrg>(&what)) {
        std::optional<std::string> status;
        if (n->taken) status = "Another organization has that address. Choose another for yours.";
        return Shown{std::move(status), SignInStep::NoOrg{std::move(n->mailbox), n->taken}};
    }
    if (auto* h = std::get_if<T::NeedHandle>(&what)) {
        std::optional<std::string> status;
        if (h->taken) status = "That handle is taken. Try another.";
        return Shown{std::move(status), SignInStep::Handle{std::move(h->org_name)}};
    }
    if (auto* in = std::get_if<T::SignedIn>(&what)) {
        SignInStep step = stored_step(s);
        s.sign_in.reset();
        connect(s, ConnectRequest{in->address, in->token, std::nullopt, std::move(in->front)});
        s.credentials = Credentials{std::move(in->address), std::move(in->token)};
        return Shown{"Connecting…", std::move(step)};
    }
    if (auto* f = std::get_if<T::Failed>(&what)) {
        SignInStep step = stored_step(s);
        s.sign_in.reset();
        return Shown{std::move(f->text), std::move(step)};
    }
    return std::nullopt;
}

} // namespace

void sign_in_messages(AppState& s) {
    if (!s.sign_in) return;
    std::vector<signin::Told> told;
    while (auto one = s.sign_in->handle.told.try_take()) told.push_back(std::move(*one));
    for (signin::Told& t : told) {
        auto shown = handle(s, std::move(t));
        if (!shown || !s.dialog || !s.dialog->is<Dialog::SignIn>()) continue;
        s.dialog = Dialog::SignIn{std::move(shown->status), std::move(shown->step)};
        s.dirty_panel = true;
    }
}

} // namespace velmor_client::app::replies

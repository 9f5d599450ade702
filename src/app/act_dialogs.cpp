// Opening, closing and choosing inside the panels over the workspace.
#include "app/act_parts.hpp"
#include "app/lists.hpp"

#include <algorithm>

namespace velmor_client::app::acts {

namespace {

void open(AppState& s, Dialog dialog) {
    s.dialog = std::move(dialog);
    s.dirty_panel = true;
}

// The same tap opens and closes: a `D` on show is closed, and anything else on show is replaced by
// the new one.
template <class D> void toggle(AppState& s, D opened) {
    if (s.dialog && s.dialog->is<D>()) s.dialog.reset();
    else s.dialog = std::move(opened);
    s.dirty_panel = true;
}

void new_agent(AppState& s, ActEnv& env) {
    const auto own = own_runners(s);
    const auto all = runner_choices(s);
    // The detour to the runners panel is taken only when there is no runner to choose and
    // `hosting_setup` is set; otherwise the form opens, even with an empty list.
    if (!all.empty() || !s.hosting_setup) {
        // The first of one's own runners is chosen beforehand. With none the choice stays empty,
        // and `make_agent` refuses until one is picked.
        open(s, Dialog::NewAgent{own.empty() ? std::nullopt : std::optional(own.front()->id)});
        return;
    }
    open(s, Dialog::Runners{});
    show_notice(s, "Agents run on a computer of yours. Host them on this one first.", env.now);
}

// What a pick means depends on the open panel. In a members panel it sends the addition at once;
// in the new-agent and new-group panels it only changes the draft, which is sent by `Tap::Create`.
void pick(AppState& s, const Uuid& id) {
    if (!s.dialog) return;
    if (const auto* members = s.dialog->get<Dialog::Members>()) {
        ask_link(s, link::Command{link::Command::Add{members->conversation, id}});
    } else if (auto* agent = s.dialog->get<Dialog::NewAgent>()) {
        agent->runner = id;
    } else if (auto* group = s.dialog->get<Dialog::NewGroup>()) {
        // Picking an id a second time takes it out again: [a, b] and a pick of a leave [b]. The
        // list therefore never gains a duplicate here.
        const auto at = std::find(group->members.begin(), group->members.end(), id);
        if (at != group->members.end()) group->members.erase(at);
        else group->members.push_back(id);
    }
}

} // namespace

bool dialogs(AppState& s, const Tap& tap, ActEnv& env, Later&) {
    if (tap.is<Tap::NewGroup>()) {
        open(s, Dialog::NewGroup{});
    } else if (tap.is<Tap::NewAgent>()) {
        new_agent(s, env);
    } else if (const auto* p = tap.get<Tap::Pick>()) {
        pick(s, p->id);
    } else if (const auto* out = tap.get<Tap::TakeOut>()) {
        // The tap names only the actor; the conversation comes from the open members panel, so
        // without that panel there is nothing to ask.
        if (const auto* members = s.dialog ? s.dialog->get<Dialog::Members>() : nullptr)
            ask_link(s, link::Command{link::Command::TakeOut{members->conversation, out->actor}});
    } else if (tap.is<Tap::Close>()) {
        // `Close` leaves the sign-in panel up.
        if (s.dialog && !s.dialog->is<Dialog::SignIn>()) s.dialog.reset();
        s.dirty_panel = true;
    } else if (tap.is<Tap::Palette>()) {
        toggle(s, Dialog::Palette{0});
    } else if (tap.is<Tap::Shortcuts>()) {
        toggle(s, Dialog::Shortcuts{});
    } else if (tap.is<Tap::People>()) {
        // Drops the last invite, so the panel does not open with an older link and `copy` does
        // nothing until a new one is there.
        s.invited.reset();
        open(s, Dialog::People{});
        ask_link(s, link::Command{link::Command::People{}});
    } else if (tap.is<Tap::Runners>()) {
        open(s, Dialog::Runners{});
        // The panel opens at once with the slots known now, and the refresh asks for their present
        // state.
        ask_hosting(s, hosting::Ask{hosting::Ask::Refresh{}});
    } else if (const auto* settings = tap.get<Tap::Settings>()) {
        const bool known = std::any_of(s.slots.begin(), s.slots.end(),
                                       [&](const hosting::SlotView& v) { return v.slot == settings->slot; });
        // A slot that is not listed gets no settings panel, but the tap still counts as taken.
        if (!known) return true;
        open(s, Dialog::RunnerSettings{settings->slot});
        ask_hosting(s, hosting::Ask{hosting::Ask::Refresh{}});
    } else if (tap.is<Tap::Update>()) {
        if (s.announced && s.open_url) s.open_url(s.announced->url);
    } else {
        return false;
    }
    return true;
}

} // namespace velmor_client::app::acts

// The forms of the new-group and new-agent panels (Return in their fields, "Create ...").
#include "app/act_parts.hpp"

#include "wire/group_title.hpp"

#include <engine/unicode.hpp>

namespace velmor_client::app::acts {

namespace {

void make_group(AppState& s, const Dialog::NewGroup& panel, ActEnv& env) {
    // Gives either the title to use or a sentence saying what is wrong, which is shown as it is.
    // The checks and the command below use this result, not the typed text.
    const auto title = wire::group_title(env.form.text(Field::Title));
    if (!title) {
        show_notice(s, title.error(), env.now);
        return;
    }
    // The comparison is exact, on the title as `group_title` returned it, and covers the groups in
    // the ledger.
    for (const wire::Conversation* group : s.ledger.groups())
        if (group->title && *group->title == *title) {
            show_notice(s, "There is already a group called " + *title, env.now);
            return;
        }
    // Checked last, so one press shows one notice at most. The panel and its fields are left as
    // they are for another try.
    if (panel.members.empty()) {
        show_notice(s, "Choose who is in it", env.now);
        return;
    }
    ask_link(s, link::Command{link::Command::MakeGroup{*title, panel.members}});
}

// Drops every leading at sign and lower-cases the rest, so "@@Fox" becomes "fox". For "@" alone
// the search finds nothing, and the start is cut to the length, 1; `substr` then gives an empty
// text instead of throwing, and the check below catches it.
void make_agent(AppState& s, const Dialog::NewAgent& panel, ActEnv& env) {
    const std::string typed = env.form.text(Field::Handle);
    // "@fox" is how a handle is written in a message; the handle itself has no at sign.
    const std::string handle =
        engine::unicode::lower(typed.substr(std::min(typed.find_first_not_of('@'), typed.size())));
    if (handle.empty()) {
        show_notice(s, "Give the agent a handle", env.now);
        return;
    }
    if (!panel.runner) {
        show_notice(s, "Choose the runner that will host it", env.now);
        return;
    }
    std::string name = env.form.text(Field::Name);
    // The name is optional: left empty, the agent is called by its handle, without the at sign.
    if (name.empty()) name = handle;
    ask_link(s, link::Command{link::Command::MakeAgent{handle, std::move(name), env.form.text(Field::Instructions),
                                                       *panel.runner}});
}

} // namespace

// `Create` serves more than one panel, so the open dialog decides what it makes. In the sign-in
// panel it is turned into `Continue`, which `sign_in` handles when the follow-ups are run. With no
// dialog the tap is taken and dropped.
bool forms(AppState& s, const Tap& tap, ActEnv& env, Later& later) {
    if (!tap.is<Tap::Create>()) return false;
    if (!s.dialog) return true;
    if (s.dialog->is<Dialog::SignIn>()) later.push_back(Tap::Continue{});
    else if (const auto* group = s.dialog->get<Dialog::NewGroup>()) make_group(s, *group, env);
    else if (const auto* agent = s.dialog->get<Dialog::NewAgent>()) make_agent(s, *agent, env);
    return true;
}

} // namespace velmor_client::app::acts

/*
 * Builds the organization's people list and, for an admin, the invite form, the last invite's
 * outcome and the open invites. The builder sorts and indexes the people, then hands ids and
 * places to the long-list code, while person_row and invite_row draw single entries. The two-press
 * confirmation lives in the open dialog, not here: rows read it from the state to choose their
 * wording. The text helpers turn an invite or its outcome into a sentence without touching the
 * view.
 */
#include "view/panels/people_panel.hpp"

#include "ledger/local_time.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/orders.hpp"
#include "view/panels/long_list.hpp"
#include "view/panels/panel_parts.hpp"
#include "view/panels/rows.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unhandled.hpp>

#include <algorithm>
#include <type_traits>

namespace velmor_client::view {

using namespace engine::ui;
using app::Tap;
using engine::Entity;
using Delivery = link::Delivery;

namespace {

// A sample of what goes in the invite field.
const char* const EMAIL_SAMPLE = "grace@yourcompany.com";

// Who is looking at the panel, and whether they may remove people and invite. Both fields keep
// their defaults of nobody and not an admin when the ledger does not know the viewer.
struct Viewer {
    std::optional<wire::Uuid> me;
    bool admin = false;
};

Viewer viewer_of(const app::AppState& state) {
    const auto& me = state.ledger.me;
    return {me_of(state.ledger), me && me->person.role == wire::Role::Admin};
}

// Empty when no dialog is open, when the open one is not the people dialog, or when nothing was
// pressed yet.
std::optional<wire::Uuid> confirming_of(const app::AppState& state) {
    const auto* people = state.dialog ? state.dialog->get<app::Dialog::People>() : nullptr;
    return people ? people->confirming : std::nullopt;
}

} // namespace

void person_row(const Spawner& at, const app::AppState& state, const wire::Actor& person) {
    // Viewer and confirmation are read from the state for every row, so a row can be built again
    // on its own without the panel's builder.
    const Viewer viewer = viewer_of(state);
    const auto confirming = confirming_of(state);
    // An empty optional equals no id, so while the viewer is unknown no row counts as their own.
    // The same holds for `confirming` below.
    const bool mine = viewer.me == person.id;
    const Entity row = centred_row(at, 10);
    const Spawner in_row = at.under(row);
    actor_avatar(in_row, person, std::nullopt, 28);
    const Entity texts = growing_column(in_row, 1);
    label(at.under(texts), mine ? person.name + " (you)" : person.name, 550, 13, ink());
    label(at.under(texts), "@" + person.handle + (person.email ? " · " + *person.email : std::string()), 400, 11,
          secondary());
    if (person.role == wire::Role::Admin) label(in_row, "Admin", 600, 11, note_ink());
    const bool armed = confirming == person.id;
    // One's own row is tested first, so an admin gets the account button there and not "Remove".
    // The tap is the same on both presses; only the wording shows that the first one was made.
    // Someone who is not an admin gets no button on other people's rows.
    if (mine) text_button(in_row, armed ? "Delete for good?" : "Delete account", Tap{Tap::DeleteAccount{}});
    else if (viewer.admin) text_button(in_row, armed ? "Remove for good?" : "Remove", Tap{Tap::Remove{person.id}});
}

void invite_row(const Spawner& at, const wire::Invite& invite) {
    const Entity line = centred_row(at, 10);
    const Entity texts = growing_column(at.under(line), 1);
    label(at.under(texts), invite.email, 550, 13, ink());
    label(at.under(texts), invite_line(invite), 400, 11, secondary());
    text_button(at.under(line), "Take back", Tap{Tap::TakeBack{invite.id}});
}

namespace {

void outcome(const Spawner& at, const app::Invited& invited) {
    label(at, invited_text(invited), 450, 12, body_ink(), Wrap::Yes);
    const bool link = std::holds_alternative<Delivery::Link>(invited.delivery.value);
    const auto handed = invited.copyable();
    // Without anything to copy, the sentence stands alone, with neither the text row nor the
    // button.
    if (!handed) return;
    const Entity row = centred_row(at, 8);
    Style grows;
    grows.flex_grow = 1;
    // A zero basis and a zero minimum width let the text shrink below its natural width and wrap,
    // so a long unbroken link does not push "Copy" out of the row.
    grows.flex_basis = Val::px(0);
    grows.min_width = Val::px(0);
    at.under(row).child(UiNode{}, grows, text_block(*handed, 500, link ? 11.5f : 12, ink(), Wrap::Yes));
    text_button(at.under(row), "Copy", Tap{Tap::Copy{}});
}

void invite_part(const Spawner& at, const app::AppState& state) {
    section_label(at, "INVITE BY EMAIL");
    const Entity row = centred_row(at, 8);
    const Entity well_box = field_plate(at.under(row), Edges::axes(Val::px(12), Val::px(10)), 12, true);
    field_with_hint(at.under(well_box), app::Field{app::Field::Email}, {}, EMAIL_SAMPLE, 1, 14);
    form_button(at.under(row), "Invite", Tap{Tap::Invite{}});
    if (state.invited) outcome(at, *state.invited);
    // Leaves before the section label, so no heading stands over an empty list.
    if (state.invites.empty()) return;
    section_label(at, "INVITED");
    std::vector<wire::Uuid> ids;
    std::vector<std::uint32_t> places;
    ids.reserve(state.invites.size());
    places.reserve(state.invites.size());
    for (std::uint32_t i = 0; i < state.invites.size(); ++i) {
        ids.push_back(state.invites[i].id);
        // Invites keep the state's order, so each place is simply the index; the people list,
        // being sorted, has to work its places out.
        places.push_back(i);
    }
    long_rows(at, state, LongList::Invites, std::move(ids), std::move(places), 6);
}

} // namespace

std::string invited_text(const app::Invited& invited) {
    const std::string& email = invited.email;
    return std::visit(
        [&](const auto& d) -> std::string {
            using D = std::decay_t<decltype(d)>;
            // The branches are chosen at compile time for each kind of delivery, and a kind
            // without a branch stops the build at the static_assert. The last two sentences end in
            // a colon because outcome puts the text to copy right below them.
            if constexpr (std::is_same_v<D, Delivery::Mailed>) return "An invite is on its way to " + email + ".";
            else if constexpr (std::is_same_v<D, Delivery::NotMailed>)
                return email + " is invited. They were mailed a moment ago, so no second mail was sent.";
            else if constexpr (std::is_same_v<D, Delivery::Link>)
                return email + " is invited. Send them this link. It works once, and it is not shown again:";
            else if constexpr (std::is_same_v<D, Delivery::Address>)
                return email + " is invited. Tell them to sign in to this kestrune with that email:";
            else static_assert(engine::unhandled<D>, "every delivery has its sentence");
        },
        invited.delivery.value);
}

std::string invite_line(const wire::Invite& invite) {
    const std::int64_t at = invite.expires_at.seconds;
    // The offset is the one in force when the invite expires, not the present one, so a clock
    // change in between does not shift the date. An expiry at 23:30 UTC on 2 March, in a zone one
    // hour ahead, gets 3600 seconds added and reads as 3 March.
    return std::string(invite.role == wire::Role::Admin ? "as an admin · " : "") + "open until " +
           ledger::short_date(at + ledger::local_offset(at));
}

void build_people_panel(const Spawner& panel, const app::AppState& state, const std::optional<wire::Uuid>& confirming) {
    const Viewer viewer = viewer_of(state);
    panel_title(panel, state.ledger.me ? "People in " + state.ledger.me->org_name : std::string("People"));
    // These must be pointers into state.people itself, since the places below are found by
    // subtracting the start of that vector; pointers to copies would give meaningless places.
    auto people = present_people(state.people);
    if (people.empty()) build_chip(panel, "Reading…", 12.5f);
    // Sorting comes before the ids and places are collected, so both follow the order shown. If
    // the viewer sits at index 2 of state.people, their id comes first and the first place is 2.
    sort_me_first(viewer.me, people);
    std::vector<wire::Uuid> ids;
    std::vector<std::uint32_t> places;
    ids.reserve(people.size());
    places.reserve(people.size());
    for (const wire::Actor* person : people) {
        ids.push_back(person->id);
        places.push_back(static_cast<std::uint32_t>(person - state.people.data()));
    }
    long_rows(panel, state, LongList::People, std::move(ids), std::move(places), 8);
    // The warning follows the parameter while the rows follow the open dialog, so the caller has
    // to pass the same person that the dialog holds, or the two disagree.
    if (confirming)
        label(panel,
              confirming == viewer.me
                  ? "Deleting your account signs you out everywhere and forgets your email. What you said stays, under "
                    "your name. It cannot be undone."
                  : "Removing someone signs them out everywhere. What they said stays.",
              400, 11.5f, secondary(), Wrap::Yes);
    // Everything about invites, the open ones included, is left out for those who are not admins.
    if (viewer.admin) invite_part(panel, state);
}

} // namespace velmor_client::view

/*
 * Builds the sheet of one group from the ledger: the members the ledger knows, the viewer sorted
 * first, and then everyone in the ledger's teams who is not in the group. Both lists go to the
 * long-list code as bare ids, while member_row and add_plate each draw a single entry from an
 * actor. Nothing here changes the group: a press is only a Tap attached to a node, with the
 * actor's id in it.
 */
#include "view/panels/members_panel.hpp"

#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/orders.hpp"
#include "view/panels/long_list.hpp"
#include "view/panels/panel_parts.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

#include <unordered_set>

namespace velmor_client::view {

using namespace engine::ui;
using app::Tap;
using engine::Entity;

void member_row(const Spawner& list, const wire::Actor& member, bool is_me) {
    Style row;
    row.align_items = Align::Center;
    row.column_gap = Val::px(10);
    const Entity line = list.child(UiNode{}, row);
    const Spawner in = list.under(line);
    actor_avatar(in, member, std::nullopt, 24);
    label(in, is_me ? member.name + " (you)" : member.name, 550, 13, ink());
    // This empty node takes up the row's free width, which pushes the button to the far end
    // whatever the length of the name.
    Style spacer;
    spacer.flex_grow = 1;
    in.child(UiNode{}, spacer);
    // Leaving and removing are the same tap, told apart only by whose id it carries.
    text_button(in, is_me ? "Leave" : "Remove", Tap{Tap::TakeOut{member.id}});
}

void add_plate(const Spawner& list, const wire::Actor& actor) {
    // The entity returned is the row inside the pill, so the sign, avatar and name land within its
    // padding.
    const Entity content = choice_plate(list, actor.id, Tap{Tap::Pick{actor.id}});
    const Spawner in = list.under(content);
    label(in, "+", 500, 13, lead_ink());
    actor_avatar(in, actor, std::nullopt, 18);
    label(in, actor.name, 550, 12.5f, ink());
}

void build_members_panel(const Spawner& sheet, const app::AppState& state, const wire::Uuid& conversation) {
    const ledger::Ledger& ledger = state.ledger;
    const wire::Conversation* group = ledger.conversation(conversation);
    if (group) {
        panel_title(sheet, ledger.title(*group));
        section_label(sheet, "MEMBERS");
        auto members = known_members(group->members, ledger);
        sort_me_first(me_of(ledger), members);
        std::vector<wire::Uuid> rows;
        rows.reserve(members.size());
        for (const wire::Actor* member : members) rows.push_back(member->id);
        long_rows(sheet, state, LongList::Members, std::move(rows), {}, 6);

        // Built from the group's own ids, not from the known members above, so whoever is in the
        // group is kept out of the choices even if no row was made for them.
        const std::unordered_set<wire::Uuid, wire::UuidHash> in(group->members.begin(), group->members.end());
        std::vector<wire::Uuid> others;
        auto outside = [&](const wire::Actor* actor) {
            if (!in.contains(actor->id)) others.push_back(actor->id);
        };
        // Each person comes just before their agents. With a and b in the group and the teams a
        // [x], b [], d [y], the choices are x, d, y.
        for (const ledger::Team& team : ledger.teams()) {
            outside(team.person);
            for (const wire::Actor* agent : team.agents) outside(agent);
        }
        if (!others.empty()) {
            section_label(sheet, "ADD");
            long_choices(sheet, state, LongList::Add, std::move(others), sheet_content_width(PanelKind::Members));
        }
    }
    // Without the group (not known yet) there is nobody to list and nowhere to add anyone.
    panel_note(sheet,
               "Someone added reads only what is said from then on. Someone taken out keeps what was said while they "
               "were in.",
               400, 11.5f, secondary());
}

} // namespace velmor_client::view

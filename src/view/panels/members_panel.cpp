#include "view/panels/members_panel.hpp"

#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/orders.hpp"
#include "view/panels/panel_parts.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

#include <algorithm>

namespace velmor_client::view {

using namespace engine::ui;
using app::Tap;
using engine::Entity;

namespace {

void member_row(const Spawner& list, const wire::Actor& member, bool is_me) {
    Style row;
    row.align_items = Align::Center;
    row.column_gap = Val::px(10);
    const Entity line = list.child(UiNode{}, row);
    const Spawner in = list.under(line);
    actor_avatar(in, member, std::nullopt, 24);
    label(in, is_me ? member.name + " (you)" : member.name, 550, 13, ink());
    Style spacer;
    spacer.flex_grow = 1;
    in.child(UiNode{}, spacer);
    text_button(in, is_me ? "Leave" : "Remove", Tap{Tap::TakeOut{member.id}});
}

void add_plate(const Spawner& list, const wire::Actor& actor) {
    const Entity content = choice_plate(list, actor.id, Tap{Tap::Pick{actor.id}});
    const Spawner in = list.under(content);
    label(in, "+", 500, 13, muted(0.652f, 0.6f));
    actor_avatar(in, actor, std::nullopt, 18);
    label(in, actor.name, 550, 12.5f, ink());
}

} // namespace

void build_members_panel(const Spawner& sheet, const app::AppState& state, const wire::Uuid& conversation) {
    const ledger::Ledger& ledger = state.ledger;
    const wire::Conversation* group = ledger.conversation(conversation);
    if (group) {
        panel_title(sheet, ledger.title(*group));
        section_label(sheet, "MEMBERS");
        Style column;
        column.flex_direction = FlexDirection::Column;
        column.row_gap = Val::px(6);
        const Entity rows = sheet.child(UiNode{}, column);
        const auto me = me_of(ledger);
        auto members = known_members(group->members, ledger);
        sort_me_first(me, members);
        for (const wire::Actor* member : members) member_row(sheet.under(rows), *member, me && member->id == *me);

        std::vector<const wire::Actor*> others;
        auto outside = [&](const wire::Actor* actor) {
            if (std::find(group->members.begin(), group->members.end(), actor->id) == group->members.end())
                others.push_back(actor);
        };
        for (const ledger::Team& team : ledger.teams()) {
            outside(team.person);
            for (const wire::Actor* agent : team.agents) outside(agent);
        }
        if (!others.empty()) {
            section_label(sheet, "ADD");
            const Entity list = choice_list(sheet);
            for (const wire::Actor* actor : others) add_plate(sheet.under(list), *actor);
        }
    }
    // Without the group (not known yet) there is nobody to list and nowhere to add anyone.
    panel_note(sheet,
               "Someone added reads only what is said from then on. Someone taken out keeps what was said while they "
               "were in.",
               400, 11.5f, muted(0.57f, 0.5f));
}

} // namespace velmor_client::view

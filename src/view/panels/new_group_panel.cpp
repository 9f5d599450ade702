/*
 * Lays out the form for a new group: its name, the pills of those who can join, and the create
 * button. The choices are gathered from the ledger's teams as ids and passed to the long-list
 * code, while join_plate draws one such pill from an actor.
 */
#include "view/panels/new_group_panel.hpp"

#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/orders.hpp"
#include "view/panels/long_list.hpp"
#include "view/panels/panel_parts.hpp"
#include "view/text.hpp"

namespace velmor_client::view {

using app::Tap;

void join_plate(const Spawner& list, const wire::Actor& actor) {
    const engine::Entity content = choice_plate(list, actor.id, Tap{Tap::Pick{actor.id}});
    actor_avatar(list.under(content), actor, std::nullopt, 18);
    label(list.under(content), actor.name, 550, 12.5f, ink());
}

void build_new_group_panel(const Spawner& sheet, const app::AppState& state) {
    panel_title(sheet, "New group");
    form_field(sheet, "NAME", app::Field{app::Field::Title}, {}, "launch-plan");
    panel_note(sheet, "Lowercase, no spaces: a space becomes -", 500, 11.5f, secondary());
    section_label(sheet, "MEMBERS");
    const auto me = me_of(state.ledger);
    // The person is in every group they make; their agents are not.
    std::vector<wire::Uuid> choices;
    for (const ledger::Team& team : state.ledger.teams()) {
        // Without a known viewer everyone is offered, and testing `me` first keeps the empty
        // optional from being read. With the viewer's team holding fox and ann's holding owl, the
        // choices are fox, ann, owl.
        if (!me || team.person->id != *me) choices.push_back(team.person->id);
        for (const wire::Actor* agent : team.agents) choices.push_back(agent->id);
    }
    // The list has not been laid out yet, so the sheet's content width is what its first lines are
    // broken for.
    long_choices(sheet, state, LongList::Join, std::move(choices), sheet_content_width(PanelKind::NewGroup));
    panel_note(sheet, "In a group nobody is asked unless named: write @handle to ask an agent.", 400, 11.5f,
               secondary());
    form_button(sheet, "Create group", Tap{Tap::Create{}});
}

} // namespace velmor_client::view

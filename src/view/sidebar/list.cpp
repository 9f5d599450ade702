#include "theme/palette.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/orders.hpp"
#include "view/sidebar/sidebar.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

// The column beside an avatar that takes the room left in its row.
Style growing(FlexDirection direction, float gap) {
    Style style;
    style.flex_direction = direction;
    style.flex_grow = 1;
    style.flex_basis = Val::px(0);
    style.min_width = Val::px(0);
    if (direction == FlexDirection::Row) {
        style.column_gap = Val::px(gap);
        style.align_items = Align::Center;
    } else {
        style.row_gap = Val::px(gap);
    }
    return style;
}

std::uint32_t unread_with(const ledger::Ledger& ledger, const wire::Uuid& actor) {
    const wire::Conversation* dm = ledger.dm_with(actor);
    return dm ? ledger.unread(dm->id) : 0;
}

bool actor_selected(const app::AppState& state, const wire::Uuid& actor) {
    switch (state.mode) {
    case app::ComposerMode::Nothing: return false;
    case app::ComposerMode::Person: return state.open_id == actor;
    case app::ComposerMode::Conversation: {
        const wire::Conversation* dm = state.ledger.dm_with(actor);
        return dm && dm->id == state.open_id;
    }
    }
    return false;
}

void person_row(const Spawner& at, const app::AppState& state, const wire::Actor& person, bool me) {
    Entity row;
    if (me) {
        // One's own row is a plain node: there is nothing to open.
        Style plain;
        plain.padding = Edges::axes(Val::px(10), Val::px(7));
        plain.column_gap = Val::px(10);
        plain.align_items = Align::Center;
        row = at.child(UiNode{}, plain);
    } else {
        row = conversation_row(at, actor_selected(state, person.id), app::Tap{app::Tap::Open{true, person.id}});
    }
    const Spawner in = at.under(row);
    actor_avatar(in, person, std::nullopt, 28);
    const Entity names = in.child(UiNode{}, growing(FlexDirection::Row, 10));
    label(in.under(names), person.name, 600, 13.5f, ink());
    if (me) label(in.under(names), "you", 500, 11, muted(0.529f, 0.45f));
    unread_badge(in, unread_with(state.ledger, person.id));
}

void agent_row(const Spawner& at, const app::AppState& state, const wire::Actor& agent, wire::DateTime now) {
    const auto status = state.ledger.status(agent, now);
    const Entity row = conversation_row(at, actor_selected(state, agent.id), app::Tap{app::Tap::Open{true, agent.id}});
    const Spawner in = at.under(row);
    actor_avatar(in, agent, status, 28);
    const Entity texts = in.child(UiNode{}, growing(FlexDirection::Column, 1));
    Style line;
    line.column_gap = Val::px(6);
    line.align_items = Align::Center;
    const Entity top = in.under(texts).child(UiNode{}, line);
    label(in.under(top), agent.name, 550, 13.5f, ink());
    if (status) {
        label(in.under(top), std::string(status->label), 550, 11.5f, theme::kind_ink(status->tone));
        // A ready agent says nothing more.
        if (status->tone != 3) label(in.under(texts), status->detail, 400, 11, muted(0.57f, 0.5f), Wrap::Yes);
    }
    unread_badge(in, unread_with(state.ledger, agent.id));
}

void new_agent_row(const Spawner& at) {
    const Entity row = conversation_row(at, false, app::Tap{app::Tap::NewAgent{}});
    Style box;
    box.width = Val::px(28);
    box.flex_shrink = 0;
    box.justify_content = Justify::Center;
    box.align_items = Align::Center;
    const Entity holder = at.under(row).child(UiNode{}, box, Pickable::ignore());
    add_glyph(at.world, holder, "plus", theme::palette().ink_muted, 14);
    label(at.under(row), "New agent", 500, 12.5f, muted(0.652f, 0.60f));
}

void team(const Spawner& at, const app::AppState& state, const ledger::Team& team, bool runners, wire::DateTime now) {
    const Me me = me_of(state.ledger);
    const bool mine = me && team.person->id == *me;
    person_row(at, state, *team.person, mine);

    Style column;
    column.flex_direction = FlexDirection::Column;
    column.margin.left = Val::px(23);
    column.padding.left = Val::px(8);
    column.border.left = Val::px(1);
    column.row_gap = Val::px(1);
    const Entity agents = at.child(UiNode{}, column, BorderColor{well(0.081f, 0.045f)});
    for (const wire::Actor* agent : team.agents) agent_row(at.under(agents), state, *agent, now);
    if (mine && runners) new_agent_row(at.under(agents));
}

void group_row(const Spawner& at, const app::AppState& state, const wire::Conversation& group) {
    const bool selected = state.mode == app::ComposerMode::Conversation && state.open_id == group.id;
    const Entity row = conversation_row(at, selected, app::Tap{app::Tap::Open{false, group.id}});
    const Spawner in = at.under(row);
    glyph_avatar(in, "#", 28);
    const Entity texts = in.child(UiNode{}, growing(FlexDirection::Column, 1));
    const bool left = state.ledger.left(group.id);
    label(in.under(texts), state.ledger.title(group), 550, 13.5f, left ? muted(0.57f, 0.5f) : ink());
    label(in.under(texts), left ? std::string("you are no longer in it") : std::to_string(group.members.size()) + " members",
          400, 11, muted(0.57f, 0.5f));
    unread_badge(in, state.ledger.unread(group.id));
}

} // namespace

void build_sidebar_list(const Spawner& at, const app::AppState& state, wire::DateTime now) {
    const ledger::Ledger& ledger = state.ledger;
    section_header(at, "TEAMS", app::Tap{app::Tap::People{}});
    const std::vector<ledger::Team> teams = ledger.teams();
    const bool runners = !ledger.runners.empty();
    for (const ledger::Team& each : teams) team(at, state, each, runners, now);

    section_header(at, "GROUPS", app::Tap{app::Tap::NewGroup{}});
    const std::vector<const wire::Conversation*> groups = ledger.groups();
    if (groups.empty()) {
        const Entity line = label(at, "No groups yet. Make one to put people and agents in the same room.", 400, 12,
                                  muted(0.529f, 0.45f), Wrap::Yes);
        at.world.get_mut<Style>(line)->margin = Edges::axes(Val::px(10), Val::px(4));
    }
    for (const wire::Conversation* group : groups) group_row(at, state, *group);
}

} // namespace velmor_client::view

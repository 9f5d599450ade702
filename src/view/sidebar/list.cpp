/*
 * Builds the sidebar's list of teams and groups, but only the entries that the scroll position
 * calls for, with spacers standing in for the height of the rest. entries_of flattens the ledger
 * into entries in display order; build_sidebar_list gives each a height, measured or guessed, lets
 * entry_range pick a run of them, and passes that run to build_entry. The ListWindow on the list's
 * node carries the measured heights from one build to the next and records which entity stands for
 * which entry.
 */
#include "theme/palette.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/orders.hpp"
#include "view/sidebar/sidebar.hpp"
#include "view/list_window.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

#include <algorithm>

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
    // Without this a long name would hold the column at its text's width and push the badge out of
    // the row.
    style.min_width = Val::px(0);
    if (direction == FlexDirection::Row) {
        style.column_gap = Val::px(gap);
        style.align_items = Align::Center;
    } else {
        style.row_gap = Val::px(gap);
    }
    return style;
}

// A person or agent with no direct conversation yet counts as nothing unread.
std::uint32_t unread_with(const ledger::Ledger& ledger, const wire::Uuid& actor) {
    const wire::Conversation* dm = ledger.dm_with(actor);
    return dm ? ledger.unread(dm->id) : 0;
}

// open_id is an actor's id in Person mode but a conversation's id in Conversation mode, so the
// same row is matched directly in the first and through its direct conversation in the second.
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
    if (me) label(in.under(names), "you", 500, 11, aside_ink());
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
    // An agent without a status shows its name alone.
    if (status) {
        label(in.under(top), std::string(status->label), 550, 11.5f, theme::kind_ink(status->tone));
        // A ready agent says nothing more.
        if (status->tone != ledger::tone::READY)
            label(in.under(texts), status->detail, 400, 11, secondary(), Wrap::Yes);
    }
    unread_badge(in, unread_with(state.ledger, agent.id));
}

void new_agent_row(const Spawner& at) {
    const Entity row = conversation_row(at, false, app::Tap{app::Tap::NewAgent{}});
    Style box;
    // As wide as the avatars of the agent rows, so that the text lines up with the names above it.
    box.width = Val::px(28);
    box.flex_shrink = 0;
    box.justify_content = Justify::Center;
    box.align_items = Align::Center;
    // The holder takes no presses of its own, which leaves them to the row.
    const Entity holder = at.under(row).child(UiNode{}, box, Pickable::ignore());
    add_glyph(at.world, holder, "plus", theme::palette().ink_muted, 14);
    label(at.under(row), "New agent", 500, 12.5f, lead_ink());
}

void agents_column(const Spawner& at, const app::AppState& state, const ledger::Team& team, bool new_agent,
                   wire::DateTime now) {
    Style column;
    column.flex_direction = FlexDirection::Column;
    // The border lies between 23 and 24 px. In one's own row the padding of 10 and half of the 28
    // px avatar put the avatar's centre at 24, so the line runs down from there.
    column.margin.left = Val::px(23);
    column.padding.left = Val::px(8);
    column.border.left = Val::px(1);
    column.row_gap = Val::px(1);
    const Entity agents = at.child(UiNode{}, column, BorderColor{well(0.081f, 0.045f)});
    for (const wire::Actor* agent : team.agents) agent_row(at.under(agents), state, *agent, now);
    if (new_agent) new_agent_row(at.under(agents));
}

void group_row(const Spawner& at, const app::AppState& state, const wire::Conversation& group) {
    const bool selected = state.mode == app::ComposerMode::Conversation && state.open_id == group.id;
    const Entity row = conversation_row(at, selected, app::Tap{app::Tap::Open{false, group.id}});
    const Spawner in = at.under(row);
    glyph_avatar(in, "#", 28);
    const Entity texts = in.child(UiNode{}, growing(FlexDirection::Column, 1));
    // A group one has left keeps its row, dimmed and with a note in place of the member count.
    const bool left = state.ledger.left(group.id);
    label(in.under(texts), state.ledger.title(group), 550, 13.5f, left ? secondary() : ink());
    label(in.under(texts),
          left ? std::string("you are no longer in it") : std::to_string(group.members.size()) + " members", 400, 11,
          secondary());
    unread_badge(in, state.ledger.unread(group.id));
}

// One entry of the list: a section's header, a person's row, the column of a person's agents, a
// group's row, or the line that there are no groups.
struct Entry {
    enum Kind : std::uint8_t { Teams, Person, Agents, Groups, Group, NoGroups };
    Kind kind;
    // Points into the vector of teams that entries_of was given, so that vector must outlive the
    // entries and not grow meanwhile.
    const ledger::Team* team = nullptr;
    const wire::Conversation* group = nullptr;
    bool mine = false; // the signed-in person's row and column

    // The same entry gets the same key in every build, which is how its measured height is found
    // again. The kind sits in the low three bits: for an id hashing to 5, Person gives 41 and
    // Agents 42. Headers have no id and are told apart by kind alone. A kind above 7 would run
    // into the id's bits.
    std::uint64_t key() const {
        const wire::Uuid* id = team ? &team->person->id : group ? &group->id : nullptr;
        return (id ? wire::UuidHash{}(*id) : 0) * 8 + kind;
    }
    // Before the entry was ever on screen: the usual heights of its rows.
    float guess(bool new_agent) const {
        switch (kind) {
        case Teams:
        case Groups: return 46;
        case Person: return 42;
        // Two agents and the New agent row make 46 * 3 = 138; no rows at all make 0.
        case Agents: return 46 * float(team->agents.size() + (new_agent ? 1 : 0));
        case Group: return 47;
        case NoGroups: return 40;
        }
        return 42;
    }
};

std::vector<Entry> entries_of(const std::vector<ledger::Team>& teams,
                              const std::vector<const wire::Conversation*>& groups, const Me& me) {
    std::vector<Entry> out;
    // Two entries for each team, one for each group, and three for the two headers and the
    // NoGroups line.
    out.reserve(teams.size() * 2 + groups.size() + 3);
    out.push_back({Entry::Teams});
    for (const ledger::Team& team : teams) {
        // With nobody signed in no entry is mine, and so no column gets the New agent row.
        const bool mine = me && team.person->id == *me;
        out.push_back({Entry::Person, &team, nullptr, mine});
        // Always there, empty when the person has no agents, as the column is.
        out.push_back({Entry::Agents, &team, nullptr, mine});
    }
    out.push_back({Entry::Groups});
    if (groups.empty()) out.push_back({Entry::NoGroups});
    for (const wire::Conversation* group : groups) out.push_back({Entry::Group, nullptr, group});
    return out;
}

void build_entry(const Spawner& at, const app::AppState& state, const Entry& entry, bool new_agent,
                 wire::DateTime now) {
    switch (entry.kind) {
    case Entry::Teams: section_header(at, "TEAMS", app::Tap{app::Tap::People{}}); return;
    case Entry::Person: person_row(at, state, *entry.team->person, entry.mine); return;
    // The New agent row appears only under one's own agents, and only when the ledger has runners.
    case Entry::Agents: agents_column(at, state, *entry.team, entry.mine && new_agent, now); return;
    case Entry::Groups: section_header(at, "GROUPS", app::Tap{app::Tap::NewGroup{}}); return;
    case Entry::Group: group_row(at, state, *entry.group); return;
    case Entry::NoGroups: {
        const Entity line = label(at, "No groups yet. Make one to put people and agents in the same room.", 400, 12,
                                  aside_ink(), Wrap::Yes);
        at.world.get_mut<Style>(line)->margin = Edges::axes(Val::px(10), Val::px(4));
        return;
    }
    }
}

void spacer(const Spawner& at, float height) {
    Style style;
    style.height = Val::px(height);
    style.flex_shrink = 0;
    at.child(UiNode{}, style, Pickable::ignore());
}

} // namespace

void build_sidebar_list(const Spawner& at, const app::AppState& state, wire::DateTime now) {
    const ledger::Ledger& ledger = state.ledger;
    const std::vector<ledger::Team> teams = ledger.teams();
    // Without a runner in the ledger the list offers no new agent.
    const bool new_agent = !ledger.runners.empty();
    const std::vector<const wire::Conversation*> groups = ledger.groups();
    const std::vector<Entry> entries = entries_of(teams, groups, me_of(ledger));

    // The part of the list in view, from the scroll position and the height the list had last.
    ListWindow window;
    // Only the heights are carried over; what is shown and its bounds are worked out anew below.
    // Without them every entry would fall back to its guess and the rows would shift under the
    // scroll position.
    if (const auto* kept = at.world.get<ListWindow>(at.parent)) window.heights = kept->heights;
    const auto* scroll = at.world.get<ScrollPosition>(at.parent);
    const Node* node = node_of(at.world, at.parent);
    const float offset = scroll ? scroll->offset.y : 0;
    // Before the first layout the node has no height, and 800 px stand in so that the first build
    // already has rows to show.
    const float seen =
        node && node->computed.size.y > 0 ? node->computed.size.y * node->computed.inverse_scale_factor : 800;
    // Each entry's height with the list's gap of 1 px after it.
    std::vector<float> heights;
    heights.reserve(entries.size());
    float total = 0;
    for (const Entry& entry : entries) {
        const auto measured = window.heights.find(entry.key());
        heights.push_back((measured != window.heights.end() ? measured->second : entry.guess(new_agent)) + 1);
        total += heights.back();
    }
    // A scroll position past the end (the list got shorter) shows the end.
    const float top = std::clamp(offset, 0.0f, std::max(total - seen, 0.0f));
    // For a total of 1000 and 800 seen, an offset of 500 has become a top of 200, and the range is
    // asked for 200 to 1000.
    const EntryRange range = entry_range(heights, Seen{top, top + seen});
    const std::size_t first = range.first, last = range.last;
    const float above = range.above, y = range.total;
    window.top = above;
    window.above = range.any_above;
    window.below = range.any_below;

    // The list's own gap of 1 px follows the spacer, so 90 px above need a spacer of 89. The first
    // built entry then sits where it would with all entries present.
    if (window.above) spacer(at, std::max(above - 1, 0.0f));
    float built = above;
    for (std::size_t i = first; i <= last && i < entries.size(); ++i) {
        const std::size_t before = at.world.children(at.parent).size();
        build_entry(at, state, entries[i], new_agent, now);
        const auto children = at.world.children(at.parent);
        // An entry is recorded by the last child it added to the list, so each entry should add
        // just one; one that added nothing is not recorded.
        if (children.size() > before) window.shown.emplace_back(entries[i].key(), children.back());
        built += heights[i];
    }
    window.bottom = built;
    // The heights left over include a gap after the last entry, which the list does not have after
    // its last child: three entries of 43 leave 129, and the spacer gets 128.
    if (window.below) spacer(at, std::max(y - built - 1, 0.0f));
    // Stored last, once the shown entries and the bottom edge are filled in; the window is moved
    // from and must not be used after this.
    at.world.insert(at.parent, std::move(window));
}

} // namespace velmor_client::view

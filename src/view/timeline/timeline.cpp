/*
 * Fills the region with one screen: the rows of the open conversation, a greeting with agent
 * cards, or a plate with a short text. build_timeline clears the region's TimelineRows and picks
 * the screen by the composer mode; conversation asks the ledger for the entries and hands them to
 * show_rows, which stores a new TimelineRows on the region. The other screens leave it absent, and
 * that is how refresh_rows, refresh_turns and slide_rows know there are no rows to work on.
 */
#include "view/timeline/timeline.hpp"

#include "glass/card/look.hpp"
#include "glass/plate/look.hpp"
#include "ledger/local_time.hpp"
#include "theme/palette.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/orders.hpp"
#include "view/text.hpp"
#include "view/timeline/window.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unicode.hpp>

#include <algorithm>
#include <ctime>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

// The bounds are 5:00, 12:00 and 18:00 in seconds, each belonging to the later part: 43200 is
// already afternoon. The night before 5:00 falls through to evening, so 10800 (3:00) gives "Good
// evening".
std::string part_of_day(std::int64_t seconds) {
    if (seconds >= 18000 && seconds < 43200) return "Good morning";
    if (seconds >= 43200 && seconds < 64800) return "Good afternoon";
    return "Good evening";
}

std::string first_word(std::string_view name) {
    const auto words = engine::unicode::split_white_space(name);
    return std::string(words.empty() ? name : words.front());
}

namespace {

Style outer_frame() {
    Style outer;
    outer.flex_direction = FlexDirection::Column;
    outer.align_items = Align::Center;
    outer.flex_grow = 1;
    outer.flex_shrink = 1;
    return outer;
}

Entity plain_plate(const Spawner& at) {
    Style plate;
    plate.flex_direction = FlexDirection::Column;
    plate.align_items = Align::Center;
    plate.padding = Edges::axes(Val::px(22), Val::px(14));
    plate.border_radius = Corners::all(Val::px(22));
    plate.row_gap = Val::px(4);
    plate.flex_shrink = 0;
    return at.child(UiNode{}, plate, glass::plate::Plate{});
}

// The frame of the short screens: a plate in the middle of the region.
Spawner status_frame(const Spawner& at) {
    Style outer = outer_frame();
    outer.justify_content = Justify::Center;
    outer.padding = Edges::px(24);
    outer.row_gap = Val::px(10);
    const Entity holder = at.child(UiNode{}, outer);
    // The spawner handed back has the plate as its parent, so what the callers add lands inside
    // the plate, not beside it.
    return at.under(plain_plate(at.under(holder)));
}

void two_lines(const Spawner& at, std::string first) {
    const Spawner in = status_frame(at);
    label(in, std::move(first), 550, 15, soft_ink());
    label(in, "Write below to start.", 400, 12.5f, lead_ink());
}

void agent_card(const Spawner& at, const wire::Actor& agent, const std::optional<ledger::Status>& status) {
    Style card;
    card.width = Val::px(220);
    card.padding = Edges::px(14);
    card.border_radius = Corners::all(Val::px(18));
    card.align_items = Align::Center;
    card.column_gap = Val::px(12);
    card.flex_shrink = 1;
    const Entity box = at.child(UiNode{}, card, glass::card::Card{true}, HoverFlag{}, engine::ui::Button{},
                                app::Tap{app::Tap::Open{true, agent.id}});
    actor_avatar(at.under(box), agent, status, 36);
    Style column;
    column.flex_direction = FlexDirection::Column;
    column.min_width = Val::px(0);
    column.row_gap = Val::px(2);
    // The words ignore the pointer so that hovering and tapping over them reach the card, which
    // carries the button and the tap.
    const Entity words = at.under(box).child(UiNode{}, column, Pickable::ignore());
    label(at.under(words), agent.name, 600, 14, ink());
    if (status) label(at.under(words), std::string(status->label), 500, 11.5f, theme::kind_ink(status->tone));
}

void greeting(const Spawner& at, const app::AppState& state, wire::DateTime now) {
    const ledger::Ledger& ledger = state.ledger;
    const std::int64_t utc = std::time(nullptr);
    const std::int64_t local = utc + ledger::local_offset(utc);
    // C++ keeps the sign of the left side in %, so a day is added and the remainder taken again to
    // land in 0 to 86399. A local time of -3600 gives 82800 (23:00), and 90000 gives 3600 (1:00).
    const std::int64_t since_midnight = ((local % 86400) + 86400) % 86400;

    Style outer = outer_frame();
    outer.justify_content = Justify::SpaceBetween;
    outer.padding = Edges::axes(Val::px(24), Val::px(18));
    outer.row_gap = Val::px(18);
    const Entity holder = at.child(UiNode{}, outer);
    const Spawner plate = at.under(plain_plate(at.under(holder)));
    label(plate, part_of_day(since_midnight) + ", " + first_word(ledger.me ? ledger.me->person.name : std::string()),
          650, 30, ink());
    label(plate, "Who do you want to ask?", 400, 14.5f, quiet_ink());

    Style cards;
    cards.flex_wrap = FlexWrap::Wrap;
    cards.justify_content = Justify::Center;
    cards.align_items = Align::Center;
    cards.align_content = AlignContent::Center;
    cards.row_gap = Val::px(12);
    cards.column_gap = Val::px(12);
    // Taking 220 px as a card's full width, three cards and two gaps need 684 px and fit, while
    // four need 916, so eight cards wrap as 3, 3 and 2.
    cards.max_width = Val::px(720);
    cards.flex_shrink = 1;
    const Entity row = at.under(holder).child(UiNode{}, cards);

    std::vector<const wire::Actor*> agents = all_agents(ledger);
    sort_own_agents_first(me_of(ledger), agents);
    // The cut comes after the sort, so it drops from the end of the sorted list: of 11 agents, the
    // last 3 get no card.
    if (agents.size() > MOST_CARDS) agents.resize(MOST_CARDS);
    for (const wire::Actor* agent : agents) agent_card(at.under(row), *agent, ledger.status(*agent, now));
}

void conversation(const Spawner& at, const app::AppState& state, wire::DateTime now) {
    const ledger::Thread* thread = state.ledger.thread(state.open_id);
    if (!thread || !thread->loaded) {
        build_chip(status_frame(at), "Reading…", 13);
        return;
    }
    // The timeline starts without entries; follow fills it from the ledger. It is then moved into
    // show_rows, which keeps it so that refresh_rows can follow later changes.
    ledger::Timeline timeline{state.open_id, {}, {}};
    state.ledger.follow(timeline, now);
    if (timeline.items.empty()) {
        two_lines(at, "Nothing said here yet");
        return;
    }
    show_rows(at.world, at.parent, state, std::move(timeline), now);
}

} // namespace

void build_timeline(const Spawner& at, const app::AppState& state, wire::DateTime now) {
    at.world.remove<TimelineRows>(at.parent);
    switch (state.mode) {
    case app::ComposerMode::Nothing:
        if (!state.ledger.me) {
            build_chip(status_frame(at), state.status ? "Reaching the kestrune…" : "Connecting…", 14);
            return;
        }
        greeting(at, state, now);
        return;
    case app::ComposerMode::Person: {
        // Here open_id names an actor, while in Conversation mode it is the id of a thread.
        const wire::Actor* actor = state.ledger.actor(state.open_id);
        two_lines(at, "Nothing said yet with " + (actor ? actor->name : std::string("them")));
        return;
    }
    case app::ComposerMode::Conversation: conversation(at, state, now); return;
    }
}

} // namespace velmor_client::view

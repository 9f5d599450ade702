/*
 * Builds the entities that show one timeline entry and returns the outermost one, which the
 * windowing code later measures, reorders or despawns as the row. build_row picks a builder by the
 * entry's kind, and for a message also by whether it is the person's own. Others' messages and
 * open turns share one layout: an avatar or spacer, then a column with the header and a bubble
 * from bubbles.hpp. Names and statuses are looked up in the ledger while building, so a row shows
 * what held at that moment.
 */
#include "view/timeline/rows.hpp"

#include "glass/plate/look.hpp"
#include "theme/palette.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/text.hpp"
#include "view/timeline/bubbles.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unhandled.hpp>

#include <type_traits>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

// A message that follows one by the same author sits closer and drops its header.
float gap_above(bool follows) { return follows ? 3 : 12; }

// The 20 px of row padding and 8 px of pill padding are part of the flat 43 px that
// estimate_height assumes for days and lines, so a change here needs one there.
Entity pill_row(const Spawner& at, const std::string& text) {
    Style row;
    row.justify_content = Justify::Center;
    row.padding.top = Val::px(10);
    row.padding.bottom = Val::px(10);
    const Entity holder = at.child(UiNode{}, row);
    Style pill;
    pill.padding = Edges::axes(Val::px(12), Val::px(4));
    pill.border_radius = Corners::max();
    pill.flex_shrink = 1;
    const Color quiet = lead_ink();
    const Entity box = at.under(holder).child(UiNode{}, pill, glass::plate::Plate{std::nullopt, std::nullopt, quiet});
    label(at.under(box), text, 550, 11, quiet);
    return holder;
}

// The bubble's 74 % limit, its padding and the time under it reappear as numbers in
// estimate_height; keep the two in step.
Entity own_message(const Spawner& at, const ledger::Item::Message& m) {
    Style column;
    column.flex_direction = FlexDirection::Column;
    column.align_items = Align::End;
    column.row_gap = Val::px(3);
    column.padding.top = Val::px(gap_above(m.follows));
    const Entity row = at.child(UiNode{}, column);
    Style bubble;
    bubble.max_width = Val::percent(74);
    bubble.padding = Edges::axes(Val::px(14), Val::px(9));
    bubble.border_radius = {Val::px(18), Val::px(18), Val::px(6), Val::px(18)};
    bubble.flex_shrink = 1;
    const Entity box = at.under(row).child(UiNode{}, bubble, glass::plate::Plate{action_blue(), std::nullopt, white()});
    label(at.under(box), m.text, 450, 14.5f, white(), Wrap::Yes);
    if (!m.follows) label(at.under(row), m.time, 400, 10.5f, time_ink());
    return row;
}

// The avatar of a known actor, or a spacer that keeps the alignment.
void avatar_or_spacer(const Spawner& at, const wire::Actor* actor, const std::optional<ledger::Status>& status) {
    if (actor) {
        actor_avatar(at, *actor, status, 30);
        return;
    }
    // As wide as the 30 px avatar and unable to shrink, so a message without an avatar starts at
    // the same x as the one above it.
    Style spacer;
    spacer.width = Val::px(30);
    spacer.flex_shrink = 0;
    at.child(UiNode{}, spacer);
}

Entity beside_column(const Spawner& at) {
    Style column;
    column.flex_direction = FlexDirection::Column;
    // With a minimum of 0 the column may become narrower than its longest content, so text wraps
    // instead of pushing the row wider.
    column.min_width = Val::px(0);
    column.max_width = Val::percent(78);
    column.row_gap = Val::px(5);
    column.align_items = Align::Start;
    column.flex_shrink = 1;
    return at.child(UiNode{}, column);
}

Entity header_row(const Spawner& at, const wire::Actor* actor) {
    Style header;
    header.align_items = Align::Center;
    header.column_gap = Val::px(8);
    const Entity row = at.child(UiNode{}, header);
    label(at.under(row), actor ? actor->name : std::string("someone"), 600, 12.5f, muted(0.939f, 0.95f));
    return row;
}

Style beside_row(float top) {
    Style row;
    row.align_items = Align::Start;
    row.column_gap = Val::px(10);
    row.padding.top = Val::px(top);
    return row;
}

Entity others_message(const Spawner& at, const ledger::Item::Message& m, const ledger::Ledger& ledger) {
    const Entity row = at.child(UiNode{}, beside_row(gap_above(m.follows)));
    const wire::Actor* author = ledger.actor(m.actor);
    // A null actor asks for the spacer. A first message by an unknown author gets the spacer too,
    // but still has its header, with "someone" as the name.
    avatar_or_spacer(at.under(row), m.follows ? nullptr : author, std::nullopt);
    const Entity column = beside_column(at.under(row));
    if (!m.follows) {
        const Entity header = header_row(at.under(column), author);
        if (!m.time.empty()) label(at.under(header), m.time, 450, 11, time_ink());
    }
    message_bubble(at.under(column), m.text, m.marks, m.ending);
    return row;
}

Entity open_turn(const Spawner& at, const ledger::Item::Turn& t, const ledger::Ledger& ledger, wire::DateTime now) {
    const Entity row = at.child(UiNode{}, beside_row(12));
    const wire::Actor* assignee = ledger.actor(t.task.assignee);
    // Without a known assignee there is no status, so the header has no label and the turn is not
    // shown as stuck.
    const std::optional<ledger::Status> status = assignee ? ledger.status(*assignee, now) : std::nullopt;
    avatar_or_spacer(at.under(row), assignee, status);
    const Entity column = beside_column(at.under(row));
    const Entity header = header_row(at.under(column), assignee);
    if (status) label(at.under(header), std::string(status->label), 450, 11, theme::kind_ink(status->tone));
    // TypingTurn refers to the entry's text and marks and to the local status rather than owning
    // them, so it must not outlive this call.
    build_typing_row(at.under(column), TypingTurn{status && status->tone == ledger::tone::STUCK, t.marks, t.typing,
                                                  t.task.id, t.task.stop_seq.has_value(), status});
    return row;
}

} // namespace

Entity build_row(const Spawner& at, const ledger::Item& item, const ledger::Ledger& ledger, wire::DateTime now) {
    return std::visit(
        [&](const auto& entry) -> Entity {
            using T = std::decay_t<decltype(entry)>;
            // A new kind of entry fails to compile here, and in key_of and estimate_height, until
            // it has a branch.
            if constexpr (std::is_same_v<T, ledger::Item::Day>) return pill_row(at, entry.label);
            else if constexpr (std::is_same_v<T, ledger::Item::Line>) return pill_row(at, entry.text);
            else if constexpr (std::is_same_v<T, ledger::Item::Message>)
                return entry.mine ? own_message(at, entry) : others_message(at, entry, ledger);
            else if constexpr (std::is_same_v<T, ledger::Item::Turn>) return open_turn(at, entry, ledger, now);
            else static_assert(engine::unhandled<T>, "every kind of entry has its row");
        },
        item.value);
}

} // namespace velmor_client::view

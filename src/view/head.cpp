/*
 * Builds the head's children for whatever is open: back button, avatar, two lines of text, members
 * button and status pill, in that order from left to right. build_head resolves the open id
 * through the ledger to either an actor or a group, and one of the two pointers stays null from
 * then on. Nothing is remembered between calls, so a change of mode, status or width shows after a
 * rebuild.
 */
#include "glass/plate/look.hpp"
#include "theme/palette.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/orders.hpp"
#include "view/region.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

// Empty parts are skipped together with their separator: an empty owner, "a" and "b" give "a · b"
// with no leading dot.
std::string joined(const std::vector<std::string>& parts, const char* with) {
    std::string out;
    for (const auto& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += with;
        out += p;
    }
    return out;
}

void status_pill(const Spawner& at, const ledger::Status& status) {
    Style column;
    column.flex_direction = FlexDirection::Column;
    column.flex_shrink = 0;
    // The detail stands under the pill, both aligned to the right. The column does not shrink, so
    // a long title gives way instead.
    column.row_gap = Val::px(4);
    column.align_items = Align::End;
    const Entity holder = at.child(UiNode{}, column);
    Style pill;
    pill.padding = Edges::axes(Val::px(10), Val::px(4));
    pill.border_radius = Corners::max();
    pill.column_gap = Val::px(7);
    pill.align_items = Align::Center;
    // One colour serves twice, at a tenth of full opacity for the fill and three tenths for the
    // edge.
    Color fill = theme::kind_fill(status.tone), edge = fill;
    fill.a = 0.1f;
    edge.a = 0.3f;
    const Color ink_of_kind = theme::kind_ink(status.tone);
    const Entity box = at.under(holder).child(UiNode{}, pill, glass::plate::Plate{fill, edge, ink_of_kind});
    status_dot(at.under(box), theme::kind_fill(status.tone), ledger::busy_or_queued(status.tone), 7);
    label(at.under(box), std::string(status.label), 600, 12, ink_of_kind);
    label(at.under(holder), status.detail, 400, 11, secondary());
}

} // namespace

// An owner the ledger does not know, or a missing harness or model, is left out of an agent's
// line.
std::string head_line(const app::AppState& state, const wire::Actor& actor) {
    if (actor.kind != wire::ActorKind::Agent) return "@" + actor.handle;
    const ledger::Ledger& ledger = state.ledger;
    std::string owner;
    if (actor.owner) {
        const auto me = me_of(ledger);
        if (me && *me == *actor.owner) owner = "your agent";
        else if (const wire::Actor* who = ledger.actor(*actor.owner)) owner = who->name + "'s agent";
    }
    return joined({owner, actor.harness.value_or(""), actor.model.value_or("")}, " · ");
}

void build_head(const Spawner& at, const app::AppState& state, wire::DateTime now) {
    // The back button comes before the early returns, so a narrow window offers a way back even
    // when the ledger cannot resolve what is open.
    if (state.narrow) icon_button(at, "chevron-left", app::Tap{app::Tap::Back{}});
    const ledger::Ledger& ledger = state.ledger;
    const wire::Actor* actor = nullptr;
    const wire::Conversation* group = nullptr;
    switch (state.mode) {
    case app::ComposerMode::Nothing: return;
    case app::ComposerMode::Person: actor = ledger.actor(state.open_id); break;
    case app::ComposerMode::Conversation:
        group = ledger.conversation(state.open_id);
        if (group) {
            // A conversation with a single counterpart is shown as that actor, with avatar and
            // status, so the group is cleared.
            if (const wire::Actor* other = ledger.other(*group)) {
                actor = other;
                group = nullptr;
            }
        }
        break;
    }
    if (!actor && !group) return;

    std::optional<ledger::Status> status;
    std::string title, line;
    if (group) {
        title = ledger.title(*group);
        auto names = member_names(group->members, me_of(ledger), ledger);
        sort_you_first(names);
        line = joined(names, ", ");
        glyph_avatar(at, "#", 36);
    } else {
        status = ledger.status(*actor, now);
        title = actor->name;
        line = head_line(state, *actor);
        actor_avatar(at, *actor, status, 36);
    }
    // A narrow head has no pill, so the status label moves to the front of the line, and stands
    // alone if the line is empty.
    if (state.narrow && status)
        line = line.empty() ? std::string(status->label) : std::string(status->label) + " · " + line;

    Style texts;
    texts.flex_direction = FlexDirection::Column;
    texts.flex_grow = 1;
    // A zero basis and minimum width let long text be clipped rather than push the buttons out.
    texts.flex_basis = Val::px(0);
    texts.min_width = Val::px(0);
    texts.row_gap = Val::px(2);
    texts.overflow = Overflow::clip();
    const Entity column = at.child(UiNode{}, texts);
    label(at.under(column), title, 650, 16, ink());
    label(at.under(column), line, 400, 12, note_ink());

    if (group && group->kind == wire::ConversationKind::Group && !ledger.left(group->id))
        text_button(at, "Members", app::Tap{app::Tap::Members{}});
    if (!state.narrow && status) status_pill(at, *status);
}

} // namespace velmor_client::view

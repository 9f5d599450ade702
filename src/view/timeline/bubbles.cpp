/*
 * Builds the timeline's bubbles: finished messages, and the row of a turn still being worked on.
 * Both start with the turn's steps, drawn by step_lines, and go on with the text, so a message
 * keeps the same order when its turn ends. They share the corner shape and return the bubble's
 * entity to the caller. The typing row also marks its text node with the task.
 */
#include "view/timeline/bubbles.hpp"

#include "glass/plate/look.hpp"
#include "theme/palette.hpp"
#include "theme/pulse.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/components.hpp"
#include "view/glass.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

#include <algorithm>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

Color failed_red() { return pick(hex(0xD4502F), hex(0xFF9478)); }

// The bubble's corners: the small one next to the author's avatar.
Corners beside_avatar() { return {Val::px(6), Val::px(18), Val::px(18), Val::px(18)}; }

} // namespace

// Draws one row per step in the order given, a dot and then the title; an empty span adds nothing.
void step_lines(const Spawner& at, std::span<const ledger::Mark> steps) {
    for (const ledger::Mark& step : steps) {
        Style row;
        row.align_items = Align::Center;
        row.column_gap = Val::px(8);
        const Entity line = at.child(UiNode{}, row);
        // This is the strength of a finished or failed step's title; a running step raises it to
        // 0.9 to stand out.
        float strength = 0.62f;
        switch (step.glyph) {
        case ledger::Glyph::Completed:
            status_dot(at.under(line), theme::kind_fill(theme::kind::GREEN), false, 6);
            break;
        case ledger::Glyph::Failed: status_dot(at.under(line), failed_red(), false, 6); break;
        case ledger::Glyph::Running:
            status_dot(at.under(line), accent(), true, 6);
            strength = 0.9f;
            break;
        }
        // The first colour needs more opacity than the second at the same strength: 0.62 becomes
        // about 0.67 and 0.9 about 0.90, while the second uses the strength as it is.
        const Color title = pick(Color{0.17f, 0.18f, 0.23f, std::min(0.82f * strength + 0.16f, 1.0f)},
                                 Color{0.78f, 0.83f, 0.96f, strength});
        label(at.under(line), step.title, 450, 12, title);
    }
}

// Empty text adds no label, so a turn with steps alone leaves no blank line. Without an ending, or
// with one other than stopped or failed, no closing note is added.
Entity message_bubble(const Spawner& at, std::string text, std::span<const ledger::Mark> steps,
                      std::optional<ledger::Ending> ending) {
    Style style;
    style.flex_direction = FlexDirection::Column;
    style.row_gap = Val::px(7);
    style.padding = Edges::axes(Val::px(14), Val::px(10));
    style.border_radius = beside_avatar();
    style.flex_shrink = 1;
    const Entity bubble = at.child(UiNode{}, style, glass::plate::Plate{});
    const Spawner in = at.under(bubble);
    step_lines(in, steps);
    if (!text.empty()) label(in, std::move(text), 400, 14.5f, ink(), Wrap::Yes);
    if (ending == ledger::Ending::Stopped) label(in, "stopped before it finished", 550, 11, note_ink());
    else if (ending == ledger::Ending::Failed) label(in, "the turn failed", 550, 11, failed_red());
    return bubble;
}

// The whole row takes its tint from whether the turn is stuck, red if so and the accent otherwise.
Entity build_typing_row(const Spawner& at, const TypingTurn& turn) {
    Color tint = turn.stuck ? theme::kind_fill(theme::kind::RED) : accent();
    // Opacity is set to full before the edge and shadow are copied from the tint; each then sets
    // its own alpha.
    tint.a = 1;
    Color edge = tint;
    edge.a = 0.45f;
    Color shadow = tint;
    shadow.a = 0.04f;

    Style style;
    style.flex_direction = FlexDirection::Column;
    style.row_gap = Val::px(8);
    style.min_width = Val::px(170);
    style.padding = Edges::axes(Val::px(14), Val::px(11));
    style.border_radius = beside_avatar();
    style.flex_shrink = 1;
    const Entity bubble = at.child(UiNode{}, style, glass::plate::Plate{std::nullopt, edge, std::nullopt},
                                   BoxShadows{{BoxShadow{shadow, Val::px(0), Val::px(0), Val::px(0), Val::px(16)}}},
                                   theme::Pulse{tint, turn.stuck ? 0.05f : 0.12f, 0, 16});
    const Spawner in = at.under(bubble);
    step_lines(in, turn.steps);
    const Entity live =
        label(in, turn.live_text.empty() ? std::string("…") : turn.live_text, 400, 14.5f, ink(), Wrap::Yes);
    // The Typing component ties this text node to its task, so the node can be found again by that
    // task. It goes on the label, not on the bubble.
    at.world.insert(live, Typing{turn.task});

    Style foot;
    foot.align_items = Align::Center;
    foot.column_gap = Val::px(10);
    foot.flex_shrink = 1;
    const Entity footer = in.child(UiNode{}, foot);
    label(in.under(footer), turn.status ? turn.status->detail : std::string("waiting"), 400, 11, note_ink());
    // Once a stop has been asked for the button is left out, so a rebuilt row does not offer it
    // again.
    if (!turn.stop_asked) text_button(in.under(footer), "Stop", app::Tap{app::Tap::StopTurn{turn.task}});
    return bubble;
}

} // namespace velmor_client::view

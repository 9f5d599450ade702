/*
 * Derives the layout from the window's size, its insets and the app state, and writes it into
 * styles, text fields and scroll positions. fit_to_window settles narrow or wide, bounds the
 * sheets, publishes the area the town keeps clear of and shows or hides the grid's parts.
 * scroll_regions keeps the timeline at its end through follow_scroll, whose memory lives in
 * AppState between calls. Sheet and timeline sizes are read from nodes already laid out, so a new
 * node has to pass through layout before its numbers count.
 */
#include "view/fit.hpp"

#include "app/field.hpp"
#include "app/state.hpp"
#include "platform/desktop/native.hpp"
#include "view/components.hpp"
#include "view/layout.hpp"
#include "view/sheet.hpp"

#include <engine/ecs/query.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;
using Insets = platform::desktop::Insets;

// Padding is rewritten only when the insets resource has changed, so a root or panel layer has to
// exist by then to receive it.
void lay_out_regions(engine::World& world) {
    const auto* insets = world.try_resource<Insets>();
    if (!insets || !world.resource_changed<Insets>()) return;
    const Insets in = *insets;
    world.query<const Part, Style>().each([&](const Part& part, Style& style) {
        if (part.kind == Part::Root)
            style.padding = {Val::px(in.left + GRID_GAP), Val::px(in.right + GRID_GAP), Val::px(in.top + GRID_GAP),
                             Val::px(in.bottom + GRID_GAP)};
    });
    // The head carries both a Part and a Region and is passed over here. The panel layer gets the
    // bare insets, without the grid's gap.
    world.query<const Region, Style>().without<Part>().each([&](const Region& region, Style& style) {
        if (region.kind == Region::Panel)
            style.padding = {Val::px(in.left), Val::px(in.right), Val::px(in.top), Val::px(in.bottom)};
    });
}

namespace {

// What one part should look like; an empty width leaves the style's own width alone.
struct Wanted {
    Display display;
    std::optional<Val> width;
};

// In a narrow window the sidebar and the main column take turns: with something open the sidebar
// goes and the main column shows, with nothing open it is the reverse. A wide window keeps both.
Wanted wanted_for(Part::Kind kind, bool narrow, bool grid_shown, bool open, bool writable) {
    auto shown = [](bool on) { return on ? Display::Flex : Display::None; };
    switch (kind) {
    case Part::Root: return {shown(grid_shown), std::nullopt};
    case Part::Sidebar:
        return narrow ? Wanted{shown(!open), Val::percent(100)} : Wanted{Display::Flex, Val::px(SIDEBAR_WIDTH)};
    case Part::Main: return {shown(!narrow || open), std::nullopt};
    case Part::Head: return {shown(open), std::nullopt};
    default: return {shown(open && writable), std::nullopt};
    }
}

} // namespace

void fit_to_window(engine::World& world) {
    const auto* window = world.try_resource<engine::PrimaryWindow>();
    auto* state = world.try_resource_mut<app::AppState>();
    if (!window || !state) return;
    // A scale factor of zero or less counts as 1, which keeps the divisions valid. A window 1440
    // pixels wide at scale 2 is 720 logical pixels, below 760 and so narrow.
    const float scale = window->scale_factor > 0 ? window->scale_factor : 1;
    const float width = static_cast<float>(window->size.width) / scale;
    const float height = static_cast<float>(window->size.height) / scale;
    const Insets in = world.try_resource<Insets>() ? world.resource<Insets>() : Insets{};

    const bool narrow = width < NARROW_BELOW;
    // The head is built differently for the two layouts (back button, status pill), so it is
    // marked for rebuilding when the layout flips.
    if (narrow != state->narrow) {
        state->narrow = narrow;
        state->dirty_head = true;
    }
    const bool open = state->mode != app::ComposerMode::Nothing;
    // Only a conversation the ledger reports as left is unwritable. With nothing open this is true
    // as well, but the composer stays hidden because open is false.
    const bool writable = state->mode != app::ComposerMode::Conversation || !state->ledger.left(state->open_id);
    const bool sign_in = state->dialog && state->dialog->is<app::Dialog::SignIn>();
    const bool beside = !narrow && !sign_in;

    // Where the highest sheet starts, and whether every sheet has a size yet.
    float sheet_top = std::numeric_limits<float>::infinity();
    // Stays true when no sheet is up; sheet_top is then infinite and the isfinite test below rules
    // out room above.
    bool sized = true;
    world.query<const Up>().each([&](Entity e, const Up&) {
        const Node* node = node_of(world, e);
        if (!node || node->computed.size.y <= 0) {
            sized = false;
            return;
        }
        // The translation is the node's centre, so half the height is taken off before scaling to
        // logical pixels: centre 800, height 600 and inverse scale 0.5 give a top of 250.
        const float top =
            node->computed.inverse_scale_factor * (node->global_transform.translation.y - 0.5f * node->computed.size.y);
        sheet_top = std::min(sheet_top, top);
    });
    const bool room_above = narrow && std::isfinite(sheet_top) && sheet_top - in.top >= SHEET_ROOM;
    fit_sheets(world, sheet_room(height, in));

    // While a sheet has no height yet its top is unknown, so the previous clear area stays in
    // place.
    if (sized) {
        town::Clear clear;
        clear.left = beside ? in.left + GRID_GAP + SIDEBAR_WIDTH + GRID_GAP : 0;
        clear.right = beside ? in.right + GRID_GAP : 0;
        clear.top = room_above ? in.top : 0;
        clear.bottom = room_above ? height - sheet_top : 0;
        // An equal value is not inserted again, so the resource does not count as changed for
        // nothing.
        if (!world.has_resource<town::Clear>() || world.resource<town::Clear>() != clear) world.insert_resource(clear);
    }

    world.query<const Part, engine::Mut<Style>>().each([&](const Part& part, engine::Mut<Style> style) {
        const Wanted want = wanted_for(part.kind, narrow, !sign_in, open, writable);
        const Style& now = *style;
        // The style is compared before write() is called, so a part that already fits is not
        // written.
        if (now.display == want.display && (!want.width || now.width == *want.width)) return;
        Style& next = style.write();
        next.display = want.display;
        if (want.width) next.width = *want.width;
    });
}

float composer_lines(std::size_t line_count, bool stale) {
    if (stale) return 1;
    // An empty layout of 0 lines still gives 1, and 9 lines give 6.
    return static_cast<float>(std::clamp<std::size_t>(line_count, 1, 6));
}

void fit_field_lines(engine::World& world) {
    world.query<const app::Field, engine::Mut<EditableText>>().each(
        [](const app::Field& field, engine::Mut<EditableText> edit) {
            if (field.kind != app::Field::Composer) return;
            const float lines = composer_lines(edit->line_count, edit->layout_stale);
            if (!edit->lines || *edit->lines != lines) edit.write().lines = lines;
        });
}

// With the end at 1000 and the offset pinned there, content growing to 1100 makes this return
// 1100. Scrolling up to 900 instead unpins, since 900 is below 1000 - 24, and later growth leaves
// the offset alone.
std::optional<float> follow_scroll(ScrollBook& book, float offset, float maximum) {
    std::optional<float> wanted;
    if (std::abs(offset - book.last_offset) > 0.5f) {
        // The person scrolled, or the content moved under the offset.
        book.pinned = offset >= maximum - 24;
        // A move drops the anchor, so a view that lands within 24 of the end goes to the very end.
        book.anchor = 0;
        if (book.pinned) wanted = maximum;
    } else if (book.pinned) {
        // The anchor is a distance kept from the end: 200 with a maximum of 1000 gives 800.
        // Content shorter than the anchor stops at 0.
        wanted = std::max(maximum - book.anchor, 0.0f);
    }
    float after = offset;
    if (wanted && std::abs(*wanted - offset) > 0.1f) after = *wanted;
    else wanted.reset();
    // The offset about to be written is remembered, so the next call does not mistake it for a
    // scroll by the person.
    book.last_offset = after;
    book.from_end = maximum - after;
    return wanted;
}

void scroll_regions(engine::World& world) {
    auto* state = world.try_resource_mut<app::AppState>();
    if (!state) return;
    world.query<const Region, engine::Mut<ScrollPosition>>().each(
        [&](Entity e, const Region& region, engine::Mut<ScrollPosition> scroll) {
            if (region.kind != Region::Timeline) return;
            const Node* node = node_of(world, e);
            if (!node) return;
            // The scrollable distance is content height less visible height in logical pixels, and
            // 0 when everything fits.
            const float maximum = std::max(
                (node->computed.content_size.y - node->computed.size.y) * node->computed.inverse_scale_factor, 0.0f);
            ScrollBook book{state->pinned, state->anchor, state->last_offset, state->from_end};
            if (const auto wanted = follow_scroll(book, scroll->offset.y, maximum)) scroll.write().offset.y = *wanted;
            state->pinned = book.pinned;
            state->anchor = book.anchor;
            state->last_offset = book.last_offset;
            state->from_end = book.from_end;
        });
}

} // namespace velmor_client::view

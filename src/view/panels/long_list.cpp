/*
 * Draws long panel lists as a window of built entries between two spacers, where an entry is one
 * row or one line of pills. long_rows and long_choices set up the node and fill it once for a
 * guessed view, before there is a layout. slide_long_lists works on laid-out nodes: it notes
 * heights, finds the visible part, breaks pills again when the width changed, and calls fill if
 * the window runs short. carry_long_lists and resume_long_lists take heights and position over to
 * lists built anew. Without both LongList and ListWindow on the node, fill does nothing.
 */
#include "view/panels/long_list.hpp"

#include "app/tap.hpp"
#include "theme/faces.hpp"
#include "view/components.hpp"
#include "view/panels/members_panel.hpp"
#include "view/panels/new_group_panel.hpp"
#include "view/panels/people_panel.hpp"
#include "view/panels/rows.hpp"
#include "view/region.hpp"

#include <engine/ecs/query.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/tree.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

bool pills(LongList::Kind kind) { return kind == LongList::Join || kind == LongList::Add; }

// `lines` holds the index of each line's first pill and one closing index: {0, 2, 3} is two lines,
// pills 0 and 1, then pill 2. With no ids it is {0}, which gives no entries.
std::size_t entry_count(const LongList& list) {
    return pills(list.kind) ? (list.lines.empty() ? 0 : list.lines.size() - 1) : list.ids.size();
}

// A line of pills goes by its first pill's id. When new breaks make a line start with another
// pill, its key changes too, and unless that key was measured before it gets the usual height.
std::uint64_t entry_key(const LongList& list, std::size_t entry) {
    const std::size_t first = pills(list.kind) ? list.lines[entry] : entry;
    return wire::UuidHash{}(list.ids[first]);
}

// Before an entry was ever on screen: the usual height of a line of pills or of a row.
float guess(LongList::Kind kind) {
    switch (kind) {
    case LongList::Join:
    case LongList::Add: return 30;
    case LongList::Members: return 34;
    case LongList::People: return 34;
    case LongList::Invites: return 34;
    }
    return 34;
}

// Widths of texts in one face, weight and size, for breaking pills into lines before they are laid
// out: printable ASCII is summed from the advances of its characters (kerning aside, which the
// pill's slack covers), anything else is measured whole.
class Widths {
public:
    Widths(engine::text::TextSystem* text, float weight, float size)
        : text_(text), request_{theme::text_font(weight, size), engine::text::LineBreak::None} {}
    float of(std::string_view s) {
        if (!text_) return 7.5f * static_cast<float>(s.size());
        float sum = 0;
        for (char c : s) {
            // Plain char may be signed, so a UTF-8 byte could be negative; the cast makes it 128
            // or more, which the next check catches before it could index `advance_`.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7F) return text_->measure(s, request_).width;
            if (advance_[u] < 0) advance_[u] = text_->measure(std::string_view(&c, 1), request_).width;
            sum += advance_[u];
        }
        return sum;
    }

private:
    engine::text::TextSystem* text_;
    engine::text::LayoutRequest request_;
    std::array<float, 128> advance_ = filled();
    static std::array<float, 128> filled() {
        std::array<float, 128> a;
        a.fill(-1);
        return a;
    }
};

engine::text::TextSystem* text_system(engine::World& world) {
    const auto* text = world.try_resource<engine::UiText>();
    return text ? text->system.get() : nullptr;
}

void measure_pills(engine::World& world, const app::AppState& state, LongList& list) {
    Widths names(text_system(world), 550, 12.5f);
    // Padding, avatar and the gap beside it, and for an added one the "+" before them; a pixel
    // and a part in fifty to spare, so that a line never holds more than fits.
    float fixed = 10 + 10 + 18 + 7;
    if (list.kind == LongList::Add) fixed += Widths(text_system(world), 500, 13).of("+") + 7;
    list.widths.clear();
    list.widths.reserve(list.ids.size());
    for (const wire::Uuid& id : list.ids) {
        const wire::Actor* actor = state.ledger.actor(id);
        // An unknown actor still gets a width, since `widths` must stay parallel to `ids`;
        // build_entry leaves out its pill.
        const float text = actor ? names.of(actor->name) : 0;
        // A name of 80 px in a Join list gives (45 + 80) × 1.02 + 1 = 128.5, rounded up to 129.
        list.widths.push_back(std::ceil((fixed + text) * 1.02f + 1));
    }
}

void break_lines(LongList& list, float width) {
    list.width = width;
    list.lines.clear();
    float x = 0;
    for (std::uint32_t i = 0; i < list.widths.size(); ++i) {
        // With 300 px, a gap of 8 and three pills of 129, the second ends at 266 and stays; the
        // third would end at 403 and opens a new line. A pill wider than the whole width gets a
        // line to itself.
        if (i == 0 || x + list.gap + list.widths[i] > width) {
            list.lines.push_back(i);
            x = list.widths[i];
        } else {
            x += list.gap + list.widths[i];
        }
    }
    list.lines.push_back(static_cast<std::uint32_t>(list.ids.size()));
}

Style line_style(float gap) {
    Style line;
    // The breaks are worked out beforehand, yet wrapping stays on, so that a line wider than
    // reckoned grows taller instead of running over the edge.
    line.flex_wrap = FlexWrap::Wrap;
    line.column_gap = Val::px(gap);
    line.row_gap = Val::px(gap);
    line.align_items = Align::Center;
    line.flex_shrink = 0;
    return line;
}

// One entry: a line of pills, or one row.
void build_entry(const Spawner& at, const app::AppState& state, const LongList& list, std::size_t entry) {
    switch (list.kind) {
    case LongList::Join:
    case LongList::Add: {
        const Entity line = at.child(UiNode{}, line_style(list.gap));
        for (std::uint32_t i = list.lines[entry]; i < list.lines[entry + 1]; ++i) {
            const wire::Actor* actor = state.ledger.actor(list.ids[i]);
            if (!actor) continue;
            if (list.kind == LongList::Join) join_plate(at.under(line), *actor);
            else add_plate(at.under(line), *actor);
        }
        return;
    }
    case LongList::Members: {
        const wire::Actor* member = state.ledger.actor(list.ids[entry]);
        if (!member) return;
        const auto& me = state.ledger.me;
        member_row(at, *member, me && me->person.id == member->id);
        return;
    }
    case LongList::People: {
        const std::uint32_t place = list.places[entry];
        // `places` was taken when the list was made and `state.people` may have changed since, so
        // the bound is checked first and then the id; a stale place builds nothing rather than
        // another person's row.
        if (place < state.people.size() && state.people[place].id == list.ids[entry])
            person_row(at, state, state.people[place]);
        return;
    }
    case LongList::Invites: {
        const std::uint32_t place = list.places[entry];
        if (place < state.invites.size() && state.invites[place].id == list.ids[entry])
            invite_row(at, state.invites[place]);
        return;
    }
    }
}

// The Tap of the focused control when it lies in the list, and how it got the focus.
std::optional<std::pair<app::Tap, FocusCause>> held_tap(const engine::World& world, Entity list) {
    const Entity focus = focused(world);
    const auto* tap = focus ? world.get<app::Tap>(focus) : nullptr;
    if (!tap) return std::nullopt;
    for (Entity up = world.parent(focus); up; up = world.parent(up)) {
        if (up != list) continue;
        const auto* tree = world.try_resource<UiTree>();
        return std::pair{*tap, tree ? tree->focus.cause : FocusCause::Programmatic};
    }
    return std::nullopt;
}

void spacer_of(const Spawner& at, float height) {
    Style style;
    style.height = Val::px(height);
    // A spacer that shrank would move the built entries away from the offsets that `top` and
    // `bottom` record.
    style.flex_shrink = 0;
    at.child(UiNode{}, style, Pickable::ignore());
}

// Empties the list node and builds the entries that `seen` needs, with spacers for the others.
void fill(engine::World& world, Entity node, const app::AppState& state, Seen seen) {
    LongList* list = world.get_mut<LongList>(node);
    ListWindow* kept = world.get_mut<ListWindow>(node);
    if (!list || !kept) return;
    // Kept for carry_long_lists, which falls back on it when there is no layout to read the view
    // from.
    list->seen = seen;
    ListWindow window;
    window.heights = std::move(kept->heights);
    // A control of the list that has the keyboard is found again among the new entries.
    const auto held = held_tap(world, node);
    world.despawn_children(node);

    const std::size_t count = entry_count(*list);
    std::vector<float> heights;
    heights.reserve(count);
    const float usual = guess(list->kind);
    for (std::size_t i = 0; i < count; ++i) {
        const auto measured = window.heights.find(entry_key(*list, i));
        heights.push_back((measured != window.heights.end() ? measured->second : usual) + list->gap);
    }
    const EntryRange range = entry_range(heights, seen);
    window.top = range.above;
    window.above = range.any_above;
    window.below = range.any_below;
    const Spawner at{world, node};
    // The column adds its own gap after the spacer, so one gap comes off: ten rows of 34 with a
    // gap of 2 take 360, the spacer is 358 and the first built row starts at 360.
    if (window.above) spacer_of(at, std::max(range.above - list->gap, 0.0f));
    float built = range.above;
    // For an empty list first and last are both 0, and only `i < count` keeps the loop from
    // building entry 0.
    for (std::size_t i = range.first; i <= range.last && i < count; ++i) {
        const std::size_t before = world.children(node).size();
        build_entry(at, state, *list, i);
        const auto children = world.children(node);
        // build_entry may add no node, for an unknown actor or a stale place; without the count,
        // children.back() could be the spacer or the entry before.
        if (children.size() > before) window.shown.emplace_back(entry_key(*list, i), children.back());
        built += heights[i];
    }
    window.bottom = built;
    // `total` ends with a gap after the last entry that the column does not lay out, so it comes
    // off here.
    if (window.below) spacer_of(at, std::max(range.total - built - list->gap, 0.0f));
    *kept = std::move(window);
    if (held) {
        Entity again;
        for (Entity e : world.descendants(node)) {
            const auto* tap = world.get<app::Tap>(e);
            if (tap && *tap == held->first && world.has<TabIndex>(e)) {
                again = e;
                break;
            }
        }
        // Scrolled out of what is built: the sheet holds the keyboard, so that nothing else takes
        // it (nor moves the view to it).
        if (!again)
            for (Entity up = world.parent(node); up && !again; up = world.parent(up))
                if (world.has<Up>(up)) again = up;
        if (again) set_focus(world, again, held->second);
    }
}

// Before a layout: the window's height from the list's top.
Seen first_seen(const engine::World& world) {
    const auto* window = world.try_resource<engine::PrimaryWindow>();
    const float tall = window ? static_cast<float>(window->size.height) / std::max(window->scale_factor, 0.01f) : 800;
    return Seen{0, tall};
}

// The part of the list in view (logical px from its top), from the last layout: what the nearest
// scrolling node around it shows, else the window's height from its top. None before the list was
// laid out.
std::optional<Seen> seen_now(const engine::World& world, Entity list) {
    const Node* node = node_of(world, list);
    if (!node || node->computed.size.y <= 0) return std::nullopt;
    const float inv = node->computed.inverse_scale_factor;
    const float top = (node->global_transform.translation.y - node->computed.size.y / 2) * inv;
    for (Entity up = world.parent(list); up; up = world.parent(up)) {
        const Node* around = node_of(world, up);
        if (!around || around->style.overflow.y != OverflowAxis::Scroll) continue;
        const float view_top = (around->global_transform.translation.y - around->computed.size.y / 2) * inv;
        // Both edges are counted from the list's top: with that top at -500 and a 400 px view
        // starting at 100, the part seen is 600 to 1000.
        return Seen{view_top - top, view_top + around->computed.size.y * inv - top};
    }
    return Seen{-top, first_seen(world).to - top};
}

} // namespace

// For People and Invites `places` must be parallel to `ids`, because build_entry reads both at the
// same index; Members reads only `ids`.
Entity long_rows(const Spawner& at, const app::AppState& state, LongList::Kind kind, std::vector<wire::Uuid> ids,
                 std::vector<std::uint32_t> places, float gap) {
    const Entity node = column(at, gap);
    LongList list;
    list.kind = kind;
    list.ids = std::move(ids);
    list.places = std::move(places);
    list.gap = gap;
    at.world.insert(node, std::move(list));
    at.world.insert(node, ListWindow{});
    fill(at.world, node, state, first_seen(at.world));
    return node;
}

Entity long_choices(const Spawner& at, const app::AppState& state, LongList::Kind kind, std::vector<wire::Uuid> ids,
                    float width) {
    LongList list;
    list.kind = kind;
    list.ids = std::move(ids);
    list.gap = 8;
    // Widths first, then breaks, as fill counts its entries from `lines`. The caller's `width`
    // stands until slide_long_lists reads the laid-out one.
    measure_pills(at.world, state, list);
    break_lines(list, width);
    const Entity node = column(at, list.gap);
    at.world.insert(node, std::move(list));
    at.world.insert(node, ListWindow{});
    fill(at.world, node, state, first_seen(at.world));
    return node;
}

void slide_long_lists(engine::World& world, const app::AppState& state) {
    std::vector<Entity> lists;
    // Collected first, because fill despawns and spawns nodes, which should not happen while the
    // query is running over them.
    world.query<const LongList>().each([&](Entity e, const LongList&) { lists.push_back(e); });
    for (Entity e : lists) {
        ListWindow* window = world.get_mut<ListWindow>(e);
        LongList* list = world.get_mut<LongList>(e);
        const Node* node = node_of(world, e);
        if (!window || !list || !node) continue;
        // Before any refill, which despawns the nodes the heights are read from.
        note_heights(world, *window);
        const auto seen = seen_now(world, e);
        if (!seen) continue;
        bool again = window_short(*window, *seen);
        if (pills(list->kind) && node->computed.size.x > 0) {
            const float width = node->computed.size.x * node->computed.inverse_scale_factor;
            // Half a pixel of tolerance keeps rounding from breaking the lines and rebuilding them
            // again and again.
            if (std::abs(width - list->width) > 0.5f) {
                break_lines(*list, width);
                again = true;
            }
        }
        if (again) fill(world, e, state, *seen);
    }
}

CarriedLists carry_long_lists(const engine::World& world, Entity root) {
    CarriedLists carried;
    for (Entity e : world.descendants(root)) {
        const auto* list = world.get<LongList>(e);
        const auto* window = world.get<ListWindow>(e);
        if (!list || !window) continue;
        ListWindow heights;
        heights.heights = window->heights;
        carried.lists.emplace_back(std::move(heights), seen_now(world, e).value_or(list->seen));
    }
    return carried;
}

void resume_long_lists(engine::World& world, Entity root, const app::AppState& state, const CarriedLists& carried) {
    std::size_t n = 0;
    for (Entity e : world.descendants(root)) {
        if (!world.has<LongList>(e)) continue;
        // Lists are matched by their place in the tree walk, not by kind: the first carried one
        // goes to the first found, so both trees need their lists in the same order. Lists beyond
        // the carried ones keep their first fill.
        if (n >= carried.lists.size()) return;
        const auto& [window, seen] = carried.lists[n++];
        if (ListWindow* now = world.get_mut<ListWindow>(e)) {
            for (const auto& [key, height] : window.heights) now->heights.emplace(key, height);
            fill(world, e, state, seen);
        }
    }
}

// 26 px come off each side: a sheet of 560 leaves 508 for the content.
float sheet_content_width(PanelKind panel) { return sheet_width(panel) - 2 * 26; }

} // namespace velmor_client::view

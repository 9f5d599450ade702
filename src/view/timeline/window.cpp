/*
 * Keeps only the rows near the view alive as entities and lets two spacers stand in for the
 * heights of the entries before and after them. show_rows sets this up for a conversation and
 * stores it as TimelineRows on the region; refresh_rows and refresh_turns bring it up to date with
 * the ledger, and slide_rows moves the live span and replaces estimated heights with laid-out
 * ones. The items, keys and heights run in parallel, one per entry, and live[i] is the row of
 * entry first + i. The steps that change the live span end in move_span, which restores these
 * rules.
 */
#include "view/timeline/window.hpp"

#include "view/colours.hpp"
#include "view/glass.hpp"
#include "view/text.hpp"
#include "view/timeline/rows.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unhandled.hpp>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

std::size_t RowKeyHash::operator()(const RowKey& key) const {
    std::size_t h = std::hash<std::int64_t>{}(key.seq) * 31 + key.kind;
    // Turns have 0 as their seq in key_of, so without the task they would share one hash.
    if (key.kind == RowKey::Turn) h ^= wire::UuidHash{}(key.task);
    return h;
}

// The key identifies an entry wherever it stands in the list, so rows and measured heights can be
// found again after entries are inserted before it. The kind keeps a day and a message with the
// same seq apart.
RowKey key_of(const ledger::Item& item) {
    return std::visit(
        [](const auto& entry) -> RowKey {
            using T = std::decay_t<decltype(entry)>;
            if constexpr (std::is_same_v<T, ledger::Item::Day>) return {RowKey::Day, entry.seq, {}};
            else if constexpr (std::is_same_v<T, ledger::Item::Message>) return {RowKey::Message, entry.seq, {}};
            else if constexpr (std::is_same_v<T, ledger::Item::Line>) return {RowKey::Line, entry.seq, {}};
            else if constexpr (std::is_same_v<T, ledger::Item::Turn>) return {RowKey::Turn, 0, entry.task.id};
            else static_assert(engine::unhandled<T>, "every kind of entry has a key");
        },
        item.value);
}

namespace {

// Wrapped lines of a text of `chars` characters in a bubble `room` px wide, at 14.5 px.
float text_lines(std::size_t chars, float room) {
    // The average character is taken as 7.4 px wide, and the floor of 8 characters a line keeps
    // the divisor positive when the room is tiny or negative. 300 characters in 638 px make 86.2 a
    // line, so 3.48 is rounded up to 4 lines.
    const float per_line = std::max(room / 7.4f, 8.0f);
    return std::max(1.0f, std::ceil(static_cast<float>(chars) / per_line));
}

constexpr float LINE = 20;      // one wrapped line of 14.5 px text
constexpr float STEP_LINE = 17; // one step line and its gap

} // namespace

// Adds up the paddings and lines that rows.cpp and the bubbles lay out, for entries without a
// measured height. An own message of 300 characters that follows none, at a width of 900, gives 12
// + 18 + 4 * 20 + 17 = 127. A wrong guess shifts the spacers until slide_rows has measured the
// row.
float estimate_height(const ledger::Item& item, float width) {
    return std::visit(
        [&](const auto& entry) -> float {
            using T = std::decay_t<decltype(entry)>;
            if constexpr (std::is_same_v<T, ledger::Item::Day> || std::is_same_v<T, ledger::Item::Line>) {
                return 43;
            } else if constexpr (std::is_same_v<T, ledger::Item::Message>) {
                const float top = entry.follows ? 3 : 12;
                if (entry.mine)
                    return top + 18 + LINE * text_lines(entry.text.size(), 0.74f * width - 28) +
                           (entry.follows ? 0 : 17);
                // The 40 px taken from the width are the avatar's 30 and the gap of 10, and 0.78
                // is the limit in beside_column. A following message with two marks, an ending and
                // no text gives 3 + 20 + 34 + 22 = 79.
                float bubble = 20 + STEP_LINE * static_cast<float>(entry.marks.size());
                if (!entry.text.empty()) bubble += LINE * text_lines(entry.text.size(), 0.78f * (width - 40) - 28);
                if (entry.ending) bubble += 22;
                return top + bubble + (entry.follows ? 0 : 22);
            } else if constexpr (std::is_same_v<T, ledger::Item::Turn>) {
                return 12 + 22 + 22 + STEP_LINE * static_cast<float>(entry.marks.size()) +
                       LINE * text_lines(std::max<std::size_t>(entry.typing.size(), 1), 0.78f * (width - 40) - 28) + 38;
            } else {
                static_assert(engine::unhandled<T>, "every kind of entry has a height");
            }
        },
        item.value);
}

namespace {

struct View {
    float top = 0; // logical px from the start of the region's content
    float height = 0;
    float width = 0; // the content width
};

// prefix[i] is the top of entry i, prefix[i + 1] its bottom and the last value the total: heights
// 43, 127, 50 give 0, 43, 170, 220. Without entries it still holds one 0, so back() is valid.
std::vector<float> prefix_of(const std::vector<float>& heights) {
    std::vector<float> prefix(heights.size() + 1, 0);
    for (std::size_t i = 0; i < heights.size(); ++i) prefix[i + 1] = prefix[i] + heights[i];
    return prefix;
}

float lead_height(const engine::World& world, const TimelineRows& rows) {
    if (!rows.lead) return 0;
    const Node* node = node_of(world, rows.lead);
    // The computed size is in physical px; the inverse scale factor turns it into the logical px
    // used here. 44 stands in while the button's row has no node.
    return node ? node->computed.size.y * node->computed.inverse_scale_factor : 44;
}

// The region's view as the last layout left it (a window's size before the first layout).
View view_of(const engine::World& world, Entity region) {
    View v{0, 780, 900};
    const Node* node = node_of(world, region);
    if (node && node->computed.size.y > 0) {
        const float inv = node->computed.inverse_scale_factor;
        v.height = node->computed.size.y * inv;
        v.width = std::max(node->computed.size.x * inv - 28, 100.0f);
    }
    if (const auto* scroll = world.get<ScrollPosition>(region)) v.top = scroll->offset.y;
    return v;
}

// Where the view is among the rows, from the end when the timeline keeps to its end.
float rows_top(const engine::World& world, const TimelineRows& rows, const std::vector<float>& prefix,
               const app::AppState& state, const View& view) {
    const float lead = lead_height(world, rows);
    if (!state.pinned) return view.top - lead;
    // Counted from the end, so the scroll offset is not consulted and changed heights cannot shift
    // the view. The 8 is the spacer that show_rows puts in the tail. With 2000 px of rows, an
    // anchor of 0 and a view of 600 the top is 1408.
    return std::max(prefix.back() + 8 - state.anchor - view.height, 0.0f);
}

// Half-open: last is one past the final entry.
struct Span {
    std::size_t first = 0, last = 0;
};

// The entries within `reach` of the view.
Span span_of(const std::vector<float>& prefix, float top, float height, float reach) {
    // With prefix 0, 43, 170, 220, a top of 50, a height of 60 and no reach, lo is 50 and hi 110.
    // The first value above 50 is at 2, so first steps back to 1; the first value not below 110 is
    // at 2, so last is 2, and entry 1 alone covers the view.
    const std::size_t n = prefix.size() - 1;
    const float lo = top - reach, hi = top + height + reach;
    Span s;
    s.first = static_cast<std::size_t>(std::upper_bound(prefix.begin(), prefix.end(), lo) - prefix.begin());
    s.first = s.first == 0 ? 0 : std::min(s.first - 1, n);
    s.last = static_cast<std::size_t>(std::lower_bound(prefix.begin(), prefix.end(), hi) - prefix.begin());
    // Keeps at least one entry in the span, except when there are none or lo lies at or beyond the
    // end of the rows; then the span is empty.
    s.last = std::clamp(s.last, std::min(s.first + 1, n), n);
    return s;
}

Entity spacer(const Spawner& at, float height) {
    Style style;
    style.height = Val::px(height);
    // Flex layout would otherwise squeeze the spacer when the content is taller than the region,
    // and the rows would lose their place.
    style.flex_shrink = 0;
    return at.child(UiNode{}, style);
}

void set_height(engine::World& world, Entity e, float height) {
    const Style* style = world.get<Style>(e);
    // An unchanged height leaves the Style component alone, so calling this on each pass costs no
    // write.
    if (!style || style->height == Val::px(height)) return;
    Style next = *style;
    next.height = Val::px(height);
    world.set(e, std::move(next));
}

// build_row and spacer append to the region, so fresh rows land after the tail until this puts the
// children in order: lead, top spacer, live rows, bottom spacer, tail. The list has to name each
// child that is to stay. An order that already holds is not written again.
void order_children(engine::World& world, Entity region, const TimelineRows& rows) {
    std::vector<Entity> order;
    order.reserve(rows.live.size() + 6);
    if (rows.lead) order.push_back(rows.lead);
    order.push_back(rows.top);
    order.insert(order.end(), rows.live.begin(), rows.live.end());
    order.push_back(rows.bottom);
    order.insert(order.end(), rows.tail.begin(), rows.tail.end());
    const auto now = world.children(region);
    if (!std::equal(now.begin(), now.end(), order.begin(), order.end())) world.replace_children(region, order);
}

using Reuse = std::unordered_map<std::size_t, Entity>; // entry index → its row still alive

// Makes the entries of `want` the live rows, reusing the rows given; the others go.
void move_span(engine::World& world, Entity region, TimelineRows& rows, const app::AppState& state, Span want,
               Reuse reuse, wire::DateTime now) {
    // Rows in `reuse` are keyed by their present entry index, and a former live row that is
    // neither there nor despawned by the caller would be left behind. Going from entries 10 to 19
    // to entries 15 to 24 keeps 15 to 19, builds 20 to 24 and despawns 10 to 14.
    std::vector<Entity> live(want.last - want.first);
    const Spawner in{world, region};
    for (std::size_t i = 0; i < live.size(); ++i) {
        const auto found = reuse.find(want.first + i);
        if (found != reuse.end()) {
            live[i] = found->second;
            // Taking a claimed row out of the map leaves just the rows outside the new span, which
            // the loop below despawns.
            reuse.erase(found);
        } else {
            live[i] = build_row(in, rows.timeline.items[want.first + i], state.ledger, now);
        }
    }
    for (const auto& [index, entity] : reuse) world.despawn(entity);
    rows.first = want.first;
    rows.live = std::move(live);
    const std::vector<float> prefix = prefix_of(rows.heights);
    // The spacers take the summed heights on either side of the live rows, so the total scroll
    // length stays the same wherever the span lies.
    set_height(world, rows.top, prefix[rows.first]);
    set_height(world, rows.bottom, prefix.back() - prefix[rows.first + rows.live.size()]);
    order_children(world, region, rows);
}

Reuse live_rows(const TimelineRows& rows) {
    Reuse reuse;
    for (std::size_t i = 0; i < rows.live.size(); ++i) reuse.emplace(rows.first + i, rows.live[i]);
    return reuse;
}

// The keys and heights of the entries from `from` on, after the entries changed there.
void take_from(TimelineRows& rows, std::size_t from) {
    // Entries before `from` must be as they were, and rows.width must be set, since the estimates
    // use it. A measured height wins over an estimate and is found by key, so it outlives the row
    // it was read from.
    const std::vector<ledger::Item>& items = rows.timeline.items;
    rows.keys.resize(items.size());
    rows.heights.resize(items.size());
    for (std::size_t i = from; i < items.size(); ++i) {
        rows.keys[i] = key_of(items[i]);
        const auto found = rows.measured.find(rows.keys[i]);
        rows.heights[i] = found != rows.measured.end() ? found->second : estimate_height(items[i], rows.width);
    }
}

Span wanted_span(const engine::World& world, Entity region, const TimelineRows& rows, const app::AppState& state) {
    const View view = view_of(world, region);
    const std::vector<float> prefix = prefix_of(rows.heights);
    // Reaches a view's height, or OVERSCAN if that is more, beyond both edges.
    return span_of(prefix, rows_top(world, rows, prefix, state, view), view.height, std::max(view.height, OVERSCAN));
}

} // namespace

void show_rows(engine::World& world, Entity region, const app::AppState& state, ledger::Timeline timeline,
               wire::DateTime now) {
    const ledger::Ledger& ledger = state.ledger;
    const ledger::Thread* thread = ledger.thread(state.open_id);
    TimelineRows rows;
    rows.conversation = state.open_id;
    rows.more = thread && thread->more;
    rows.left = ledger.left(state.open_id);
    // Must come before take_from, whose estimates depend on it.
    rows.width = view_of(world, region).width;
    rows.timeline = std::move(timeline);
    take_from(rows, 0);

    const Spawner at{world, region};
    if (rows.more) {
        Style row;
        row.justify_content = Justify::Center;
        row.padding.top = Val::px(6);
        row.padding.bottom = Val::px(6);
        row.flex_shrink = 0;
        rows.lead = at.child(UiNode{}, row);
        text_button(at.under(rows.lead), "Earlier messages", app::Tap{app::Tap::Earlier{}});
    }
    rows.top = spacer(at, 0);
    rows.bottom = spacer(at, 0);
    if (rows.left) {
        const auto by = ledger.removed_by(state.open_id);
        // Without a known remover, or when the remover is the person, the notice says they left by
        // themselves.
        const bool by_other = by && (!ledger.me || *by != ledger.me->person.id);
        std::string text = by_other
                               ? ledger.name(*by) + " took you out of this group. You can read what was said while "
                                                    "you were in it."
                               : std::string("You left this group. You can read what was said while you were in it.");
        Style row;
        row.justify_content = Justify::Center;
        row.padding.top = Val::px(14);
        row.padding.bottom = Val::px(14);
        const Entity notice = at.child(UiNode{}, row);
        label(at.under(notice), std::move(text), 450, 12.5f, note_ink(), Wrap::Yes);
        rows.tail.push_back(notice);
    }
    rows.tail.push_back(spacer(at, 8));
    const Span want = wanted_span(world, region, rows, state);
    // No rows exist yet, so there is nothing to reuse and the whole span is built; this also gives
    // the two spacers their heights.
    move_span(world, region, rows, state, want, {}, now);
    world.insert(region, std::move(rows));
}

bool refresh_rows(engine::World& world, Entity region, const app::AppState& state, wire::DateTime now) {
    TimelineRows* rows = world.get_mut<TimelineRows>(region);
    if (!rows || state.mode != app::ComposerMode::Conversation || rows->conversation != state.open_id) return false;
    const ledger::Ledger& ledger = state.ledger;
    const ledger::Thread* thread = ledger.thread(state.open_id);
    // The lead button and the notice in the tail are made by show_rows alone, so a change in
    // either cannot be handled in place and is answered with false.
    if (!thread || !thread->loaded || thread->more != rows->more || ledger.left(state.open_id) != rows->left)
        return false;
    // The live rows' entries as they were, for the rows whose entries the ledger changed.
    std::vector<ledger::Item>& items = rows->timeline.items;
    const std::size_t old_first = rows->first;
    const auto live_from = static_cast<std::ptrdiff_t>(old_first);
    const auto live_to = static_cast<std::ptrdiff_t>(old_first + rows->live.size());
    const std::vector<ledger::Item> old_items(items.begin() + live_from, items.begin() + live_to);
    const std::vector<RowKey> old_keys(rows->keys.begin() + live_from, rows->keys.begin() + live_to);
    // follow edits the items in place and returns the first index that may differ, so the copies
    // of the old entries and keys have to be taken before it. If it leaves no entries, the false
    // below comes with items that no longer match the live rows, and the stored TimelineRows must
    // be replaced.
    const std::size_t changed = ledger.follow(rows->timeline, now);
    if (items.empty()) return false;
    take_from(*rows, changed);
    // From here each old row has to end up in `reuse` or be despawned, since TimelineRows no
    // longer lists it.
    const std::vector<Entity> old_live = std::exchange(rows->live, {});

    // Rows before the first changed entry stand; the others are matched by key, and a row whose
    // entry is unchanged keeps its node wherever it now stands.
    Reuse reuse;
    std::unordered_map<RowKey, std::size_t, RowKeyHash> was; // key → place among the old live rows
    for (std::size_t i = 0; i < old_live.size(); ++i) {
        // With live rows 10 to 19 and changed at 12, rows 10 and 11 keep their index and the
        // others wait in `was`. If one entry was inserted at 12, the old row 12 is found by key at
        // 13 and moves there.
        if (old_first + i < changed) reuse.emplace(old_first + i, old_live[i]);
        else was.emplace(old_keys[i], i);
    }
    for (std::size_t i = changed; i < items.size() && !was.empty(); ++i) {
        const auto found = was.find(rows->keys[i]);
        if (found == was.end()) continue;
        const Entity row = old_live[found->second];
        // The same key with different content means the row shows old data; it goes, and move_span
        // builds a new one if the entry is in the span.
        if (old_items[found->second] == items[i]) reuse.emplace(i, row);
        else world.despawn(row);
        // Erased in both cases, so that what remains in `was` are rows whose entries are gone, and
        // no row is despawned twice or while it is being reused.
        was.erase(found);
    }
    for (const auto& [key, index] : was) world.despawn(old_live[index]);
    const Span want = wanted_span(world, region, *rows, state);
    move_span(world, region, *rows, state, want, std::move(reuse), now);
    return true;
}

bool refresh_turns(engine::World& world, Entity region, const app::AppState& state,
                   const std::vector<wire::Uuid>& turns, wire::DateTime now) {
    TimelineRows* rows = world.get_mut<TimelineRows>(region);
    if (!rows || rows->conversation != state.open_id) return false;
    for (const wire::Uuid& task : turns) {
        const RowKey key{RowKey::Turn, 0, task};
        const auto at = std::find(rows->keys.begin(), rows->keys.end(), key);
        std::optional<ledger::Item> item = state.ledger.turn(task);
        // Turns handled earlier in the loop stay updated when this gives up; the caller learns
        // only that not all could be done in place.
        if (at == rows->keys.end() || !item) return false;
        const std::size_t i = static_cast<std::size_t>(at - rows->keys.begin());
        if (rows->timeline.items[i] == *item) continue;
        rows->timeline.items[i] = std::move(*item);
        // An entry outside the live span needs no row now; move_span will build it from the
        // updated item when the view comes near.
        if (i < rows->first || i >= rows->first + rows->live.size()) continue;
        Entity& row = rows->live[i - rows->first];
        world.despawn(row);
        // The new row takes the old one's slot in `live` but is spawned as the region's last
        // child, so the order has to be restored. The stored height stays until slide_rows
        // measures the new row.
        row = build_row(Spawner{world, region}, rows->timeline.items[i], state.ledger, now);
        order_children(world, region, *rows);
    }
    return true;
}

void slide_rows(engine::World& world, Entity region, app::AppState& state, wire::DateTime now) {
    // Works on the sizes of the last layout, in this order: measure the live rows, drop the
    // measurements if the width changed, correct the scroll offset, then move the span if the view
    // has come too near its edge.
    TimelineRows* rows = world.get_mut<TimelineRows>(region);
    if (!rows) return;
    const View view = view_of(world, region);
    // The laid-out heights of the live rows; a row above the view that changed height moves what
    // the person reads, unless the view keeps to the end.
    float above = 0;
    bool changed = false;
    const std::vector<float> before = prefix_of(rows->heights);
    const float top = rows_top(world, *rows, before, state, view);
    for (std::size_t i = 0; i < rows->live.size(); ++i) {
        const Node* node = node_of(world, rows->live[i]);
        // A row that has not been laid out keeps its stored height.
        if (!node || node->computed.size.y <= 0) continue;
        const float height = node->computed.size.y * node->computed.inverse_scale_factor;
        const std::size_t at = rows->first + i;
        if (std::abs(height - rows->heights[at]) < 0.25f) continue;
        // before[at + 1] is the row's old bottom, so this counts rows that ended above the view.
        // One estimated at 100 and measured at 130 adds 30, and scrolling 30 further keeps the
        // text being read in place.
        if (before[at + 1] <= top) above += height - rows->heights[at];
        rows->heights[at] = height;
        rows->measured[rows->keys[at]] = height;
        changed = true;
    }
    if (std::abs(view.width - rows->width) > 1) {
        rows->width = view.width;
        // Heights measured at another width no longer hold, including those just stored above, so
        // the entries go back to estimates until they are laid out again.
        rows->measured.clear();
        take_from(*rows, 0);
        changed = true;
    }
    if (above != 0 && !state.pinned) {
        if (auto* scroll = world.get_mut<ScrollPosition>(region)) {
            scroll->offset.y += above;
            state.last_offset += above;
        }
    }
    const std::vector<float> prefix = changed ? prefix_of(rows->heights) : before;
    // `view` was read before the offset was corrected, so the shift is added here by hand. A
    // pinned view is counted from the end and needs none.
    const float now_top = rows_top(world, *rows, prefix, state, view) + (state.pinned ? 0 : above);
    const float reach = std::max(view.height, OVERSCAN);
    // Two limits keep small scrolls from moving the span. With a reach of 800, it moves when an
    // entry within 400 px of the view has no row or a live row lies beyond 1600 px, and the new
    // span then covers 800.
    const Span need = span_of(prefix, now_top, view.height, reach / 2);
    const Span far = span_of(prefix, now_top, view.height, reach * 2);
    const std::size_t last = rows->first + rows->live.size();
    if (rows->first > need.first || last < need.last || rows->first < far.first || last > far.last) {
        move_span(world, region, *rows, state, span_of(prefix, now_top, view.height, reach), live_rows(*rows), now);
    } else if (changed) {
        // The same rows stay alive, but their heights or the estimates around them changed, so
        // just the spacers are set again.
        set_height(world, rows->top, prefix[rows->first]);
        set_height(world, rows->bottom, prefix.back() - prefix[last]);
    }
}

} // namespace velmor_client::view

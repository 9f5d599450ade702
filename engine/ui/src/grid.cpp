/*
 * Lays out a grid container in three steps: children are placed into cells, tracks are sized, and
 * children are positioned if the caller asks for it. Placement marks taken cells in an occupancy
 * block that grows on demand, so implicit rows and columns appear as items need them. Columns are
 * sized before rows because an item's height depends on the width its columns give it. Items are
 * measured by recursive calls to compute, and the working lists are borrowed from the layout
 * context instead of being allocated for each call.
 */
#include "layout_impl.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui::detail {

namespace {

// Track index of a placement's start line; -1 when placed automatically.
int start_index(const GridPlacement& p, int explicit_count) {
    // Zero means automatic, as lines are counted from 1.
    if (p.start == 0) return -1;
    if (p.start > 0) return p.start - 1;
    return std::max(explicit_count + 1 + p.start, 0);
}

// The cells taken so far, in a block of `width` cells a row that grows as items are marked;
// cells outside it are free.
struct Occupancy {
    // Row-major storage owned by the caller; its size must stay height * width.
    std::vector<std::uint8_t>& cells;
    // Where row flow wraps. It is separate from width, which can grow past it when an item is
    // placed at a far column.
    int cols = 1;
    int width = 0, height = 0;
    // The loops are clipped to the block, so an area wholly outside it is free. That is what ends
    // the open-ended searches below.
    bool free(int r, int c, int rs, int cs) const {
        for (int y = r; y < std::min(r + rs, height); ++y)
            for (int x = c; x < std::min(c + cs, width); ++x)
                if (cells[static_cast<std::size_t>(y * width + x)]) return false;
        return true;
    }
    void mark(int r, int c, int rs, int cs) {
        if (c + cs > width) { // wider rows: spread the rows out in place, the last first
            const int w = c + cs;
            cells.resize(static_cast<std::size_t>(height * w), 0);
            // Each cell's new index is never below its old one, so going backwards reads a cell
            // before it is overwritten. Widening 2 to 3 moves row 1 from indexes 2 and 3 to 3 and
            // 4, the higher first.
            for (int y = height - 1; y >= 0; --y)
                for (int x = w - 1; x >= 0; --x)
                    cells[static_cast<std::size_t>(y * w + x)] =
                        x < width ? cells[static_cast<std::size_t>(y * width + x)] : std::uint8_t{0};
            width = w;
        }
        if (r + rs > height) {
            // Comes after the widening, so the added rows are laid out with the new width.
            height = r + rs;
            cells.resize(static_cast<std::size_t>(height * width), 0);
        }
        for (int y = r; y < r + rs; ++y)
            for (int x = c; x < c + cs; ++x) cells[static_cast<std::size_t>(y * width + x)] = 1;
    }
};

} // namespace

// Returns the outer size, padding and border included. Without perform it only measures, and the
// children's positions are not written.
glm::vec2 Ctx::grid(NodeId id, Opt2 size, Opt2 parent, Opt2 avail, bool perform, Sides pad, Sides border) {
    const Style& st = tree.linked(id).style;
    const float pbx = pad.x() + border.x(), pby = pad.y() + border.y();
    // Sizes of the content box, held at zero when padding and border exceed the given size. An
    // unset size stays unset, which later means sizing by content.
    const Opt iw = size.w ? Opt(std::max(*size.w - pbx, 0.0f)) : Opt();
    const Opt ih = size.h ? Opt(std::max(*size.h - pby, 0.0f)) : Opt();
    const Opt aw = iw ? iw : (avail.w ? Opt(std::max(*avail.w - pbx, 0.0f)) : Opt());
    const float col_gap = res(st.column_gap, iw).value_or(0);
    const float row_gap = res(st.row_gap, ih).value_or(0);
    const int ncols_explicit = static_cast<int>(st.grid_template_columns.size());
    const int nrows_explicit = static_cast<int>(st.grid_template_rows.size());

    // Fetched before Deeper acts on the depth. The compute calls below can lay out nested
    // containers while these lists are still in use, so those must not share them.
    ContainerLists& lists = lists_here();
    const Deeper deeper(depth);

    // Placement: explicit items first, then the rest in flow order into the first free cells.
    std::vector<GridItem>& items = lists.grid_items;
    items.clear();
    lists.cells.clear();
    Occupancy occ{lists.cells};
    occ.cols = std::max(ncols_explicit, 1);
    occ.width = occ.cols;
    for (NodeId c : tree.linked(id).children) {
        const Style& cs = tree.linked(c).style;
        // These take no cell. Absolute children are handled after the items, and undisplayed ones
        // are reset at the end.
        if (cs.display == Display::None || cs.position == Position::Absolute) continue;
        GridItem it;
        it.id = c;
        it.margin = margin_of(c, cs, iw);
        it.row = start_index(cs.grid_row, nrows_explicit);
        it.col = start_index(cs.grid_column, ncols_explicit);
        it.row_span = std::max<int>(cs.grid_row.span, 1);
        it.col_span = std::max<int>(cs.grid_column.span, 1);
        // Keeps a wide item within the wrap limit. Otherwise a span of 3 in a 2-column grid would
        // wrap at once and leave row 0 empty.
        occ.cols = std::max(occ.cols, it.col_span);
        // Only items fixed on both axes are marked in this pass. They are not tested against each
        // other, so two of them may overlap.
        if (it.row >= 0 && it.col >= 0) occ.mark(it.row, it.col, it.row_span, it.col_span);
        items.push_back(it);
    }
    const bool by_row = st.grid_auto_flow == GridFlow::Row;
    // Shared by the fully automatic items and never moved back to an earlier row or column of the
    // flow, so gaps left behind stay empty. Items fixed on one axis search from 0 and leave the
    // cursor alone.
    int cursor_r = 0, cursor_c = 0;
    for (auto& it : items) {
        if (it.row >= 0 && it.col >= 0) continue;
        if (it.col >= 0) { // column fixed: first free row
            int r = 0;
            while (!occ.free(r, it.col, it.row_span, it.col_span)) ++r;
            it.row = r;
        } else if (it.row >= 0) { // row fixed: first free column
            int c = 0;
            while (!occ.free(it.row, c, it.row_span, it.col_span)) ++c;
            it.col = c;
        } else if (by_row) {
            while (true) {
                // Wraps when the span would cross the limit: with 3 columns, a span of 2 at column
                // 2 goes to column 0 of the next row.
                if (cursor_c + it.col_span > occ.cols) {
                    cursor_c = 0;
                    ++cursor_r;
                }
                if (occ.free(cursor_r, cursor_c, it.row_span, it.col_span)) break;
                ++cursor_c;
            }
            it.row = cursor_r;
            it.col = cursor_c;
            cursor_c += it.col_span;
        } else {
            // The wrap limit is the explicit row count, or one row without a template, which puts
            // single-row items side by side.
            const int nrows = std::max(nrows_explicit, 1);
            while (true) {
                if (cursor_r + it.row_span > nrows) {
                    cursor_r = 0;
                    ++cursor_c;
                }
                if (occ.free(cursor_r, cursor_c, it.row_span, it.col_span)) break;
                ++cursor_r;
            }
            it.row = cursor_r;
            it.col = cursor_c;
            cursor_r += it.row_span;
        }
        // Marked at once, so the next item's search sees it.
        occ.mark(it.row, it.col, it.row_span, it.col_span);
    }
    // Grown to cover every placed item, including those beyond the template. With neither template
    // nor items the count stays 0.
    int ncols = ncols_explicit, nrows = nrows_explicit;
    for (const auto& it : items) {
        ncols = std::max(ncols, it.col + it.col_span);
        nrows = std::max(nrows, it.row + it.row_span);
    }

    auto tracks_of = [&](bool cols, int count, std::vector<GridTrack>& t) -> const std::vector<GridTrack>& {
        t.assign((cols ? st.grid_template_columns : st.grid_template_rows).begin(),
                 (cols ? st.grid_template_columns : st.grid_template_rows).end());
        // This only ever appends, since the count starts at the template's length. The added
        // implicit tracks take the auto track size.
        t.resize(count, cols ? st.grid_auto_columns : st.grid_auto_rows);
        return t;
    };

    // Sizes the tracks of one axis; `contribution(item, min)` is the item's outer size on that axis.
    auto size_tracks = [&](const std::vector<GridTrack>& tracks, Opt inner, float gap, bool cols,
                           std::vector<float>& out, auto contribution) -> const std::vector<float>& {
        const int count = static_cast<int>(tracks.size());
        // One block for the four working lists: this runs several times per grid and layout.
        std::vector<float>& work = lists.work;
        // Zeroing matters: the content sizes below are running maxima that start from 0.
        work.assign(4 * static_cast<std::size_t>(count), 0.0f);
        float* const base = work.data();
        float* const limit = base + count;
        float* const min_content = limit + count;
        float* const max_content = min_content + count;
        for (const auto& it : items) {
            // An item spanning several tracks does not enlarge them; it gets the sum of what they
            // come to.
            if ((cols ? it.col_span : it.row_span) != 1) continue;
            const int k = cols ? it.col : it.row;
            const auto& t = tracks[k];
            const bool need_min = t.min.kind == TrackSize::Kind::Auto || t.min.kind == TrackSize::Kind::MinContent ||
                                  t.min.kind == TrackSize::Kind::MaxContent;
            // A flexible maximum needs the content size only when the inner size is unknown,
            // because there is then no space to share out.
            const bool need_max = t.max.kind == TrackSize::Kind::Auto || t.max.kind == TrackSize::Kind::MaxContent ||
                                  t.max.kind == TrackSize::Kind::MinContent ||
                                  (t.max.kind == TrackSize::Kind::Fr && !inner);
            // Which measurement each bound uses. An auto column takes the smallest width for its
            // minimum and the largest for its maximum, so its items are measured twice.
            const bool min_of_min = t.min.kind != TrackSize::Kind::MaxContent;
            const bool min_of_max = t.max.kind == TrackSize::Kind::MinContent;
            float c = 0;
            if (need_min) {
                c = contribution(it, min_of_min);
                min_content[k] = std::max(min_content[k], c);
            }
            if (need_max) {
                // A row's contribution is the item's height at its width, the smallest as the
                // largest: measured once.
                if (!need_min || (cols && min_of_min != min_of_max)) c = contribution(it, min_of_max);
                max_content[k] = std::max(max_content[k], c);
            }
        }
        float fr_total = 0;
        for (int k = 0; k < count; ++k) {
            const auto& t = tracks[k];
            auto fixed = [&](TrackSize ts) -> Opt {
                if (ts.kind == TrackSize::Kind::Px) return ts.value * scale;
                // A percentage of an unknown size counts as zero.
                if (ts.kind == TrackSize::Kind::Percent) return inner ? Opt(*inner * ts.value / 100) : Opt(0.0f);
                return Opt();
            };
            // The starting size: a fixed minimum if there is one, zero for a flexible minimum,
            // otherwise the content size.
            base[k] = fixed(t.min).value_or(t.min.kind == TrackSize::Kind::Fr ? 0.0f : min_content[k]);
            if (t.max.kind == TrackSize::Kind::Fr) {
                fr_total += t.max.value;
                // With a known size a flexible track grows only in the sharing step, so its limit
                // stays at its base.
                limit[k] = inner ? base[k] : std::max(base[k], max_content[k]);
            } else {
                // The minimum wins over a smaller maximum.
                limit[k] = std::max(base[k], fixed(t.max).value_or(max_content[k]));
            }
        }
        out.assign(base, base + count);
        const float gaps = gap * static_cast<float>(std::max(count - 1, 0));
        if (inner) {
            // Grow non-flexible tracks towards their limits, then share what is left among fr tracks.
            float used = gaps;
            for (float v : out) used += v;
            float free = *inner - used;
            // Served in track order, not evenly: with 50 free and two tracks that could each grow
            // by 40, the first gets 40 and the second 10.
            for (int k = 0; k < count && free > 0; ++k) {
                if (tracks[k].max.kind == TrackSize::Kind::Fr) continue;
                const float add = std::min(limit[k] - out[k], free);
                if (add > 0) {
                    out[k] += add;
                    free -= add;
                }
            }
            if (fr_total > 0) {
                std::vector<std::uint8_t>& flexible = lists.flexible;
                flexible.assign(static_cast<std::size_t>(count), 0);
                for (int k = 0; k < count; ++k) flexible[k] = tracks[k].max.kind == TrackSize::Kind::Fr;
                // Each round that continues has fixed at least one more track at its minimum, so
                // count + 1 rounds are enough to settle.
                for (int round = 0; round < count + 1; ++round) {
                    float space = *inner - gaps, frs = 0;
                    for (int k = 0; k < count; ++k) {
                        if (flexible[k]) frs += tracks[k].max.value;
                        else space -= out[k];
                    }
                    if (frs <= 0) break;
                    // A total below 1 takes only that fraction: a lone 0.5fr track in 200 gets
                    // 100, not 200.
                    const float unit = std::max(space, 0.0f) / std::max(frs, 1.0f);
                    bool changed = false;
                    for (int k = 0; k < count; ++k) {
                        if (!flexible[k]) continue;
                        const float want = unit * tracks[k].max.value;
                        // Two 1fr tracks in 300 with no gap, the first with a minimum of 200: the
                        // unit is 150, so the first is fixed at 200. The next round shares the
                        // remaining 100, and the second ends at 100.
                        if (want < base[k]) {
                            flexible[k] = false; // its minimum wins; share the rest again
                            out[k] = base[k];
                            changed = true;
                        } else {
                            out[k] = want;
                        }
                    }
                    if (!changed) break;
                }
            }
        } else {
            // With no size to fill, each track takes its limit, and flexible ones fit their
            // content.
            for (int k = 0; k < count; ++k) out[k] = limit[k];
        }
        return out;
    };

    const auto& col_tracks = tracks_of(true, ncols, lists.col_tracks);
    const auto& row_tracks = tracks_of(false, nrows, lists.row_tracks);
    const std::vector<float>& col_sizes =
        size_tracks(col_tracks, iw ? iw : aw, col_gap, true, lists.col_sizes, [&](const GridItem& it, bool min) {
            // Zero available width asks for the smallest width, an unset one for the largest.
            const Opt2 av{min ? Opt(0.0f) : Opt(), Opt()};
            return compute(it.id, Opt2{}, Opt2{iw, ih}, av, false).x + it.margin.x();
        });
    // Size of a run of tracks with the gaps between them, but none at the ends: 100 and 50 with a
    // gap of 10 make 160. An empty run is 0, not a negative gap.
    auto span_size = [](const std::vector<float>& sizes, int start, int span, float gap) {
        if (span <= 0) return 0.0f;
        float v = 0;
        for (int k = start; k < start + span && k < static_cast<int>(sizes.size()); ++k) v += sizes[k];
        return v + gap * static_cast<float>(span - 1);
    };
    // Item widths follow their column areas before rows are sized.
    std::vector<float>& widths = lists.widths;
    widths.assign(items.size(), 0.0f);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& it = items[i];
        const Style& cs = tree.linked(it.id).style;
        const float area = span_size(col_sizes, it.col, it.col_span, col_gap) - it.margin.x();
        // The margin is added back because percentages refer to the whole cell area, while
        // automatic widths must leave room for the margin.
        const Opt w = res(cs.width, Opt(area + it.margin.x()));
        const Align a = cs.justify_self != Align::Default ? cs.justify_self : st.justify_items;
        if (w) widths[i] = *w;
        else if (a == Align::Default || a == Align::Stretch) widths[i] = std::max(area, 0.0f);
        else
            widths[i] =
                std::min(compute(it.id, Opt2{}, Opt2{iw, ih}, Opt2{area, Opt()}, false).x, std::max(area, 0.0f));
        // Applied after the alignment choice, so a minimum width can make the item wider than its
        // area.
        widths[i] = clamp_opt(widths[i], res(cs.min_width, iw), res(cs.max_width, iw));
    }
    const std::vector<
        float>& row_sizes = size_tracks(row_tracks, ih, row_gap, false, lists.row_sizes, [&](const GridItem& it, bool) {
        // The index comes from the item's address, so size_tracks must pass references into items,
        // never copies.
        const std::size_t i = static_cast<std::size_t>(&it - items.data());
        // Measured at the width settled above, so wrapped content gives the height it will really
        // have.
        return compute(it.id, Opt2{widths[i], Opt()}, Opt2{iw, ih}, Opt2{widths[i], Opt()}, false).y + it.margin.y();
    });

    const float grid_w = span_size(col_sizes, 0, ncols, col_gap);
    const float grid_h = span_size(row_sizes, 0, nrows, row_gap);
    // A given size is used as it is. Otherwise the track total plus padding and border is clamped,
    // and never falls below the padding and border alone.
    const glm::vec2 result{size.w ? *size.w
                                  : std::max(clamp_opt((ncols ? grid_w : 0) + pbx, res(st.min_width, parent.w),
                                                       res(st.max_width, parent.w)),
                                             pbx),
                           size.h ? *size.h
                                  : std::max(clamp_opt((nrows ? grid_h : 0) + pby, res(st.min_height, parent.h),
                                                       res(st.max_height, parent.h)),
                                             pby)};
    if (perform) {
        glm::vec2 content{0};
        const glm::vec2 origin{border.l + pad.l, border.t + pad.t};
        // Taken from the final result, so both axes are set here even where iw or ih was not.
        const Opt2 inner{result.x - pbx, result.y - pby};
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& it = items[i];
            const Style& cs = tree.linked(it.id).style;
            // Tracks before the item plus the gap that separates them from it. Column 2 after 100
            // and 50 with a gap of 10 starts at 160 + 10 = 170.
            const float ax = span_size(col_sizes, 0, it.col, col_gap) + (it.col > 0 ? col_gap : 0);
            const float ay = span_size(row_sizes, 0, it.row, row_gap) + (it.row > 0 ? row_gap : 0);
            const float aw_ = span_size(col_sizes, it.col, it.col_span, col_gap) - it.margin.x();
            const float ah_ = span_size(row_sizes, it.row, it.row_span, row_gap) - it.margin.y();
            const float w = widths[i];
            const Opt hs = res(cs.height, Opt(ah_ + it.margin.y()));
            const Align va = cs.align_self != Align::Default ? cs.align_self : st.align_items;
            float h;
            if (hs) h = *hs;
            else if (va == Align::Default || va == Align::Stretch) h = std::max(ah_, 0.0f);
            else h = compute(it.id, Opt2{w, Opt()}, inner, Opt2{w, Opt()}, false).y;
            h = clamp_opt(h, res(cs.min_height, inner.h), res(cs.max_height, inner.h));
            const Align ha = cs.justify_self != Align::Default ? cs.justify_self : st.justify_items;
            float x = ax + it.margin.l, y = ay + it.margin.t;
            // Start, stretch and default stay at the start edge. The difference is negative for an
            // oversized item, so a centred one spills over on both sides.
            if (ha == Align::End) x += aw_ - w;
            else if (ha == Align::Center) x += (aw_ - w) / 2;
            if (va == Align::End) y += ah_ - h;
            else if (va == Align::Center) y += (ah_ - h) / 2;
            // The only call here that performs the item's layout; its width and height are now
            // final.
            compute(it.id, Opt2{w, h}, inner, Opt2{w, h}, true);
            s(it.id).local = origin + glm::vec2(x, y);
            // Tracks the farthest margin edge before the relative offset is added, so shifting an
            // item does not change the content size.
            content = glm::max(content, s(it.id).local + glm::vec2(w + it.margin.r, h + it.margin.b));
            s(it.id).local += relative_offset(cs, inner);
        }
        content += glm::vec2(pad.r + border.r, pad.b + border.b);
        // Needs the container's final size, so it runs after the items are done.
        absolute_children(id, result, border, pad, content, true);
        s(id).content = content;
        // Clears what an earlier layout may have left on children that are not displayed now.
        for (NodeId c : tree.linked(id).children)
            if (tree.linked(c).style.display == Display::None) s(c) = Scratch{};
    }
    return result;
}

} // namespace engine::ui::detail

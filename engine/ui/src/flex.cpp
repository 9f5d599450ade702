/*
 * Sizes and places the nodes of the tree: empty boxes, images, texts and flex containers. prepare
 * goes first, from the children up, and boils each style down to flags and a compact box that
 * compute relies on. compute then finds a node's size under given constraints, from a cache where
 * it can, and hands containers to flex or grid. flex measures its children through compute,
 * settles their lengths, and calls compute again with perform set, which stores sizes, text
 * layouts and positions. Absolutely positioned children come last, as they need their parent's
 * final size.
 */
#include "layout_impl.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {} // namespace engine::ui

namespace engine::ui::detail {

namespace {

bool is_row(FlexDirection d) { return d == FlexDirection::Row || d == FlexDirection::RowReverse; }
bool is_reverse(FlexDirection d) { return d == FlexDirection::RowReverse || d == FlexDirection::ColumnReverse; }

} // namespace

namespace {

bool pct(Val v) { return v.unit == Val::Unit::Percent; }
bool pct(const Edges& e) { return pct(e.left) || pct(e.right) || pct(e.top) || pct(e.bottom); }
// Viewport units depend on the window and not on the parent, so they are tracked apart from
// percentages.
bool of_view(Val v) { return v.unit == Val::Unit::Vw || v.unit == Val::Unit::Vh; }
bool of_view(const Edges& e) { return of_view(e.left) || of_view(e.right) || of_view(e.top) || of_view(e.bottom); }

// Moves an editable text within its box so that the caret stays in view, and no further than the
// text reaches.
void follow_caret(EditableText& e, const text::TextLayout& layout, glm::vec2 box, float caret_width) {
    const std::string shown = e.display();
    const auto c =
        text::TextSystem::caret_at(layout, e.empty() ? 0 : e.display_byte(e.caret), e.empty() ? 0 : shown.size());
    // Scrolls just enough to bring lo..hi into the room. With room 100 and a caret at 120..122,
    // scroll 0 becomes 22. The second test wins when the caret is larger than the room, showing
    // its start. The clamp pulls the text back after it has become shorter, and gives 0 when it
    // fits.
    auto follow = [](float scroll, float lo, float hi, float room, float extent) {
        if (hi - scroll > room) scroll = hi - room;
        if (lo < scroll) scroll = lo;
        return std::clamp(scroll, 0.0f, std::max(extent - room, 0.0f));
    };
    // The caret's width is added to the text's, so a caret after the last character can still be
    // scrolled into view.
    e.scroll_x = follow(e.scroll_x, c.x, c.x + caret_width, box.x, layout.width + caret_width);
    e.scroll_y = follow(e.scroll_y, c.top, c.top + c.height, box.y, layout.height);
}

} // namespace

void Ctx::prepare(NodeId root) {
    // An explicit stack instead of recursion, so a deep tree cannot exhaust the call stack. Each
    // node is pushed twice: the second visit comes after its children, whose flags prepare_one
    // reads.
    std::vector<std::pair<NodeId, bool>> todo{{root, false}};
    while (!todo.empty()) {
        auto [id, done] = todo.back();
        todo.pop_back();
        if (!done) {
            todo.emplace_back(id, true);
            for (NodeId k : tree.linked(id).children) todo.emplace_back(k, false);
            continue;
        }
        prepare_one(id);
    }
}

void Ctx::prepare_one(NodeId id) {
    {
        const Node& n = tree.linked(id);
        const Style& st = n.style;
        Scratch& sc = s(id);
        const bool one_line = st.display != Display::Grid && st.flex_wrap == FlexWrap::NoWrap;
        // "Free" means the available length on that axis cannot affect the node's size, so compute
        // may leave it out of the cache key. Text wraps to the available width, and wrapping
        // containers and grids may use both lengths, so they start as not free.
        bool free_w = one_line && !(n.text || n.editable), free_h = one_line;
        const bool row = is_row(st.flex_direction);
        bool view = of_view(st.left) || of_view(st.right) || of_view(st.top) || of_view(st.bottom) ||
                    of_view(st.width) || of_view(st.height) || of_view(st.min_width) || of_view(st.min_height) ||
                    of_view(st.max_width) || of_view(st.max_height) || of_view(st.flex_basis) || of_view(st.row_gap) ||
                    of_view(st.column_gap) || of_view(st.margin) || of_view(st.padding) || of_view(st.border) ||
                    of_view(st.border_radius.top_left) || of_view(st.border_radius.top_right) ||
                    of_view(st.border_radius.bottom_right) || of_view(st.border_radius.bottom_left);
        for (NodeId k : n.children) {
            // Along its main axis a flex container measures children with no available length, or
            // with 0 for their minimum, so its own is not passed on. The cross one is, and the
            // node is free of it only if its children in turn are.
            if (row) free_h = free_h && scratch[k.index].avail_free_h;
            else free_w = free_w && scratch[k.index].avail_free_w;
            view = view || scratch[k.index].reads_view;
        }
        sc.avail_free_w = free_w;
        sc.avail_free_h = free_h;
        sc.reads_view = view;
        BoxStyle& b = sc.box;
        b.display = st.display;
        b.position = st.position;
        b.insets = !st.left.is_auto() || !st.right.is_auto() || !st.top.is_auto() || !st.bottom.is_auto();
        b.align_self = st.align_self;
        b.overflow = st.overflow;
        b.auto_left = st.margin.left.is_auto();
        b.auto_right = st.margin.right.is_auto();
        b.auto_top = st.margin.top.is_auto();
        b.auto_bottom = st.margin.bottom.is_auto();
        b.grow = st.flex_grow;
        b.shrink = st.flex_shrink;
        b.width = st.width;
        b.height = st.height;
        b.min_width = st.min_width;
        b.min_height = st.min_height;
        b.max_width = st.max_width;
        b.max_height = st.max_height;
        b.basis = st.flex_basis;
        // An image counts only on a node with no children and no text. If its size is not known,
        // sc.image stays empty and the node is treated as an empty box below.
        sc.image.reset();
        if (n.children.empty() && !n.text && !n.editable && n.image)
            if (auto px = tree.images.size(n.image->handle)) sc.image = *px * scale;
        sc.leaf = n.children.empty() && !n.text && !n.editable && !sc.image;
        // A text keeps its own size when its children are all out of the flow (a placeholder laid
        // over an editable text): they are placed over it, as over any box.
        bool out_of_flow = true;
        for (NodeId k : n.children) {
            const Style& ks = tree.linked(k).style;
            out_of_flow = out_of_flow && (ks.position == Position::Absolute || ks.display == Display::None);
        }
        sc.text = out_of_flow && (n.text || n.editable);
        sc.editable = n.editable.has_value();
        const bool edges_pct = pct(st.margin) || pct(st.padding) || pct(st.border);
        // Percentages on margins, padding and borders resolve against the parent's width, vertical
        // ones too, so they count for pct_w alone. flex_basis counts for both, because its axis is
        // the parent's choice.
        sc.pct_w = pct(st.width) || pct(st.min_width) || pct(st.max_width) || pct(st.flex_basis) || edges_pct;
        sc.pct_h = pct(st.height) || pct(st.min_height) || pct(st.max_height) || pct(st.flex_basis);
        // Edges in viewport units are resolved where used: the flags outlive a resize.
        sc.fixed_edges = !edges_pct && !of_view(st.margin) && !of_view(st.padding) && !of_view(st.border);
        if (sc.fixed_edges) {
            sc.margin = edges(st.margin, Opt());
            sc.pad = edges(st.padding, Opt());
            sc.border = edges(st.border, Opt());
        }
    }
}

// Returns the node's outer size. `known` sides are settled by the caller and taken as they are,
// `avail` is the room to wrap into, and `parent` is the base for percentages. With `perform` false
// it only measures; with it true it also stores the results and places the children. `intrinsic`
// ignores the style's own width and height, to find what the content needs.
glm::vec2 Ctx::compute(NodeId id, Opt2 known, Opt2 parent_in, Opt2 avail, bool perform, bool intrinsic) {
    // With both sides known there is nothing to measure, only to place.
    if (known.w && known.h && !perform) return {*known.w, *known.h};
    Scratch& sc = s(id);
    // The parent's sizes matter to a node only through its own percentages: dropping those it does
    // not use lets measurements under different parents share the cache.
    const Opt2 parent{sc.pct_w ? parent_in.w : Opt(), sc.pct_h ? parent_in.h : Opt()};
    const Opt2 avail_key{sc.avail_free_w ? Opt() : avail.w, sc.avail_free_h ? Opt() : avail.h};
    // A subtree off the changed paths, placed last frame under the same constraints: as it was.
    const Constraints under(known, parent, avail_key, intrinsic);
    if (perform && incremental && !sc.on_path && sc.performed && sc.performed_under == under) {
        sc.laid_out = true;
        return sc.size;
    }
    // Placing cannot be answered from here, because a cached size says nothing of the children's
    // positions.
    if (!perform && !sc.leaf) {
        for (std::uint8_t i = 0; i < sc.cached; ++i)
            if (sc.cache[i].under == under) return sc.cache[i].result;
    }
    Node& n = tree.linked(id); // its fields are far apart in memory: read only where needed
    const Style& st = n.style;
    const BoxStyle& b = sc.box;
    const Sides pad = padding_of(id, st, parent.w);
    const Sides border = border_of(id, st, parent.w);
    const float pbx = pad.x() + border.x(), pby = pad.y() + border.y();
    const Opt min_w = res(b.min_width, parent.w), max_w = res(b.max_width, parent.w);
    const Opt min_h = res(b.min_height, parent.h), max_h = res(b.max_height, parent.h);
    // Clamps to the style's limits, but not below padding and border, which win over a smaller
    // maximum: with 20 of padding and border, a width of 10 becomes 20.
    auto cw = [&](float v) { return std::max(clamp_opt(v, min_w, max_w), pbx); };
    auto ch = [&](float v) { return std::max(clamp_opt(v, min_h, max_h), pby); };
    Opt2 size{known.w ? known.w : (intrinsic ? Opt() : res(b.width, parent.w)),
              known.h ? known.h : (intrinsic ? Opt() : res(b.height, parent.h))};
    if (size.w && !known.w) size.w = cw(*size.w);
    if (size.h && !known.h) size.h = ch(*size.h);

    glm::vec2 result;
    // A node with both sides fixed is measured without looking at its content.
    if (size.w && size.h && !perform) {
        result = {*size.w, *size.h};
    } else if (sc.leaf) {
        // An empty box: its padding and border, or its own size.
        result = {size.w ? *size.w : cw(pbx), size.h ? *size.h : ch(pby)};
        // Content is measured from the box's corner and ends with the far padding and border, as
        // in flex; here there is nothing before them.
        if (perform) sc.content = {pad.r + border.r, pad.b + border.b};
    } else if (sc.image) {
        // An image: its picture's size, or the picture's aspect ratio to the one side given.
        const glm::vec2 natural = *sc.image;
        float w = natural.x, h = natural.y;
        // The given side loses its padding and border before the ratio is applied: a 200 by 100
        // picture in a width of 60 with 10 of padding and border is 50 wide and 25 high, before
        // the vertical padding and border are added. The test for a positive size avoids dividing
        // by zero.
        if (size.w && !size.h && natural.x > 0) {
            w = std::max(*size.w - pbx, 0.0f);
            h = w * natural.y / natural.x;
        } else if (size.h && !size.w && natural.y > 0) {
            h = std::max(*size.h - pby, 0.0f);
            w = h * natural.x / natural.y;
        }
        result = {size.w ? *size.w : cw(w + pbx), size.h ? *size.h : ch(h + pby)};
        if (perform) sc.content = result;
    } else if (b.display == Display::Grid) {
        result = grid(id, size, parent, avail, perform, pad, border);
    } else if (sc.text && tree.text) {
        // Text: wraps within the inner width when it is known, else within the available space.
        Opt wrap = size.w ? Opt(*size.w - pbx) : (avail.w ? Opt(std::max(*avail.w - pbx, 0.0f)) : Opt());
        // Without this, text would be broken for the available space and then squeezed into a
        // narrower box.
        if (wrap && max_w && !size.w) wrap = std::min(*wrap, *max_w - pbx);
        text::LayoutRequest req;
        static const TextBlock no_text{}; // an editable text without a block: the defaults
        const TextBlock& block = n.text ? *n.text : no_text;
        req.font = block.font;
        req.font.size *= scale;
        req.font.letter_spacing *= scale;
        // Only an absolute line height is scaled here: another kind is resolved from the font
        // size, which is already scaled.
        if (req.font.line_height.kind == text::LineHeight::Kind::Absolute) req.font.line_height.value *= scale;
        req.line_break = block.line_break;
        req.justify = block.justify;
        req.max_width = wrap;
        // Whether it is editable from the flag prepare set: the optional lies far out in the node.
        EditableText* const edit = sc.editable ? &*n.editable : nullptr;
        std::string shown;
        if (!edit) {
            req.max_lines = block.max_lines;
            req.ellipsis = block.ellipsis;
        } else {
            // Visible lines set the height only: whether the text wraps is the block's breaking.
            shown = edit->display();
            if (shown.empty()) shown = edit->placeholder.empty() ? std::string() : edit->placeholder;
        }
        const std::string& str = edit ? shown : block.text;
        if (!sc.text_memo) sc.text_memo = std::make_unique<TextMemo>();
        const std::shared_ptr<const text::TextLayout>* layout =
            &memo_layout(*sc.text_memo, *tree.text, str, req, perform, !edit);
        float tw = (*layout)->width, th = (*layout)->height;
        if (edit) {
            const float lh = req.font.line_height.resolve(req.font.size);
            // The set number of lines decides the height whatever the text holds: 3 lines of 20
            // give 60.
            if (edit->lines) th = std::max(*edit->lines, 0.0f) * lh;
            // Keeps an empty field at least as wide as its caret.
            tw = std::max(tw, n.cursor.width * scale);
        }
        // The width is rounded up so that the last word is not wrapped for a fraction of a pixel.
        // The 0.001 forgives float noise: 80.0005 stays 80, while 80.2 becomes 81.
        result = {size.w ? *size.w : cw(std::ceil(tw - 0.001f) + pbx), size.h ? *size.h : ch(th + pby)};
        if (perform) {
            // The width used for wrapping may differ from the box's final inner width, for example
            // when a short text sits in a wide space. Another layout at the final width makes the
            // alignment refer to the box itself.
            if (wrap != Opt(result.x - pbx) || block.justify == text::Justify::Center) {
                req.max_width = result.x - pbx;
                layout = &memo_layout(*sc.text_memo, *tree.text, str, req, true, !edit);
            }
            if (edit) {
                // Line count of the value itself, not of the placeholder.
                if (edit->empty()) {
                    edit->line_count = 1;
                } else {
                    edit->line_count = (*layout)->lines.size();
                }
                edit->layout_stale = false;
                // Comes after the last layout, because the scroll depends on its lines and on the
                // final box.
                follow_caret(*edit, **layout, glm::vec2(result.x - pbx, result.y - pby), n.cursor.width * scale);
            }
            // Shared with the caret code, which reads this layout until a later pass replaces it.
            n.text_layout = *layout;
            sc.content = result;
            absolute_children(id, result, border, pad, sc.content, true);
            for (NodeId c : n.children)
                if (s(c).box.display == Display::None) forget_layout(s(c));
        }
    } else {
        result = flex(id, size, parent, avail, perform, pad, border);
    }
    if (perform) {
        sc.size = result;
        sc.laid_out = true;
        sc.performed = true;
        sc.performed_at = frame;
        ++tree.last_layout.laid_out;
        // Remembered so that the next incremental pass can skip this subtree when its constraints
        // are the same.
        sc.performed_under = under;
    } else if (!sc.leaf) { // an empty box costs less than its cache
        // The cache is a ring: once it is full, the oldest entry is overwritten. Entries are keyed
        // by the reduced constraints, so a lookup has to reduce them the same way.
        sc.cache[sc.next] = CacheEntry{under, result};
        sc.next = static_cast<std::uint8_t>((sc.next + 1) % sc.cache.size());
        sc.cached = static_cast<std::uint8_t>(std::min<std::size_t>(sc.cached + 1, sc.cache.size()));
    }
    return result;
}

// Lays out a flex container in steps that build on each other: collect items with a basis and
// limits, break them into lines, stretch or shrink them along the main axis, measure their cross
// sizes at those lengths, then align. The steps run when measuring too; `perform` adds the final
// placing of children. The result includes padding and border.
glm::vec2 Ctx::flex(NodeId id, Opt2 size, Opt2 parent, Opt2 avail, bool perform, Sides pad, Sides border) {
    (void)parent;
    const Node& n = tree.linked(id);
    const Style& st = n.style;
    const bool row = is_row(st.flex_direction);
    const bool reverse = is_reverse(st.flex_direction);
    const bool wrap = st.flex_wrap != FlexWrap::NoWrap;
    const float pbx = pad.x() + border.x(), pby = pad.y() + border.y();
    // iw and ih are set only when the container's own size is settled; aw and ah fall back to the
    // room available. Stretching and percentages use the former, since a size that is still open
    // gives them no base.
    const Opt iw = size.w ? Opt(std::max(*size.w - pbx, 0.0f)) : Opt();
    const Opt ih = size.h ? Opt(std::max(*size.h - pby, 0.0f)) : Opt();
    const Opt aw = iw ? iw : (avail.w ? Opt(std::max(*avail.w - pbx, 0.0f)) : Opt());
    const Opt ah = ih ? ih : (avail.h ? Opt(std::max(*avail.h - pby, 0.0f)) : Opt());
    // From here on the code speaks of main and cross axes, so rows and columns share it; the small
    // helpers below convert back to x and y.
    const Opt inner_main = row ? iw : ih, inner_cross = row ? ih : iw;
    const Opt avail_main = row ? aw : ah, avail_cross = row ? ah : aw;
    const float gap_main = res(row ? st.column_gap : st.row_gap, inner_main).value_or(0);
    const float gap_cross = res(row ? st.row_gap : st.column_gap, inner_cross).value_or(0);
    const float pb_main = row ? pbx : pby, pb_cross = row ? pby : pbx;
    const Opt min_main_c = row ? res(st.min_width, parent.w) : res(st.min_height, parent.h);
    const Opt max_main_c = row ? res(st.max_width, parent.w) : res(st.max_height, parent.h);
    const Opt min_cross_c = row ? res(st.min_height, parent.h) : res(st.min_width, parent.w);
    const Opt max_cross_c = row ? res(st.max_height, parent.h) : res(st.max_width, parent.w);
    const Opt2 child_parent{iw, ih};

    auto mk = [&](float main, float cross) { return row ? glm::vec2(main, cross) : glm::vec2(cross, main); };
    auto main_of = [&](glm::vec2 v) { return row ? v.x : v.y; };
    auto cross_of = [&](glm::vec2 v) { return row ? v.y : v.x; };
    auto opt2 = [&](Opt main, Opt cross) { return row ? Opt2{main, cross} : Opt2{cross, main}; };

    // Measuring a child can enter flex again while these lists are in use, so each depth has its
    // own. They are reused between calls, which is why each is cleared or reassigned before use.
    ContainerLists& lists = lists_here();
    const Deeper deeper(depth);
    std::vector<Item>& items = lists.items;
    items.clear();
    bool out_of_flow = false; // a child hidden or absolutely positioned: seen to after the flow
    for (NodeId c : n.children) {
        const BoxStyle& cs = s(c).box;
        if (cs.display == Display::None || cs.position == Position::Absolute) {
            out_of_flow = true;
            continue;
        }
        const Style& c_style = tree.linked(c).style; // for edges that are not fixed only
        Item& it = items.emplace_back();             // filled in place: an item is too large to copy for free
        it.id = c;
        it.grow = cs.grow;
        it.shrink = cs.shrink;
        const Opt mw = iw; // margins and paddings resolve against the container's width
        it.margin = margin_of(c, c_style, mw);
        it.main_start = row ? it.margin.l : it.margin.t;
        it.main_end = row ? it.margin.r : it.margin.b;
        it.cross_start = row ? it.margin.t : it.margin.l;
        it.cross_end = row ? it.margin.b : it.margin.r;
        it.auto_main_start = row ? cs.auto_left : cs.auto_top;
        it.auto_main_end = row ? cs.auto_right : cs.auto_bottom;
        it.auto_cross_start = row ? cs.auto_top : cs.auto_left;
        it.auto_cross_end = row ? cs.auto_bottom : cs.auto_right;
        // The child's own alignment wins over the container's, and with neither set the child is
        // stretched.
        it.align = cs.align_self != Align::Default
                       ? cs.align_self
                       : (st.align_items == Align::Default ? Align::Stretch : st.align_items);
        const Opt main_style = row ? res(cs.width, iw) : res(cs.height, ih);
        it.cross_style = row ? res(cs.height, ih) : res(cs.width, iw);
        it.min_cross = row ? res(cs.min_height, ih) : res(cs.min_width, iw);
        it.max_cross = row ? res(cs.max_height, ih) : res(cs.max_width, iw);
        const Sides cpad = padding_of(c, c_style, iw), cborder = border_of(c, c_style, iw);
        const float child_pb_main = row ? cpad.x() + cborder.x() : cpad.y() + cborder.y();
        const float margins_cross = it.cross_start + it.cross_end;
        // Cross size known while measuring: the style's, or the stretched line of a single-line
        // container of known cross size.
        Opt known_cross = it.cross_style;
        // Measuring at the stretched size matters for text: in a column 200 wide, a text with
        // margins of 10 on both sides is wrapped at 180, so its height is right from the start. An
        // automatic margin takes the free space itself and so rules out stretching.
        if (!known_cross && it.align == Align::Stretch && !wrap && inner_cross && !it.auto_cross_start &&
            !it.auto_cross_end)
            known_cross = clamp_opt(*inner_cross - margins_cross, it.min_cross, it.max_cross);
        if (known_cross) known_cross = std::max(*known_cross, 0.0f);
        const Opt cross_avail =
            known_cross ? known_cross : (avail_cross ? Opt(std::max(*avail_cross - margins_cross, 0.0f)) : Opt());
        const Opt basis_style = res(cs.basis, inner_main);
        // The starting length is the flex basis, else the style's width or height, else the
        // content's length with no limit along the main axis.
        if (basis_style) it.basis = *basis_style;
        else if (main_style) it.basis = *main_style;
        else it.basis = main_of(compute(c, opt2(Opt(), known_cross), child_parent, opt2(Opt(), cross_avail), false));
        const Opt min_style = row ? res(cs.min_width, iw) : res(cs.min_height, ih);
        const Opt max_style = row ? res(cs.max_width, iw) : res(cs.max_height, ih);
        it.max_main = max_style.value_or(INFINITY);
        if (min_style) {
            it.min_main = *min_style;
        } else if ((row ? cs.overflow.x : cs.overflow.y) == OverflowAxis::Visible) {
            // Automatic minimum: the content's smallest size, never above the specified size. A
            // height does not shrink with less room below, so in a column it is the content's
            // height as measured for the basis.
            const bool empty = s(c).leaf; // the flag prepare set, without touching the node's far fields
            // In a row the content is measured with 0 available width, so it wraps wherever it
            // can. A specified size caps the outcome: content needing 140 in an item 100 wide
            // gives a minimum of 100, so it may overflow but does not force the item wider.
            float content_min = empty ? child_pb_main
                                : row || main_style || basis_style
                                    ? main_of(compute(c, opt2(Opt(), known_cross), child_parent,
                                                      opt2(Opt(0.0f), cross_avail), false, true))
                                    : it.basis;
            if (main_style) content_min = std::min(content_min, *main_style);
            it.min_main = std::min(content_min, it.max_main);
        }
        // Applies to items that clip as well: they may shrink to nothing but their padding and
        // border.
        it.min_main = std::max(it.min_main, child_pb_main);
        // The basis within its limits. Lines are broken by this length, and flexing starts from
        // it.
        it.hyp = std::max(clamp_opt(it.basis, it.min_main, it.max_main), child_pb_main);
        it.target = it.hyp;
    }

    // Lines.
    std::vector<Line>& lines = lists.lines;
    lines.clear();
    {
        Line cur{0, 0};
        float used = 0;
        const Opt limit = inner_main ? inner_main : avail_main;
        // Fills lines greedily, counting the gap between items only. With a limit of 100, a gap of
        // 10 and items of 40, two items use 90 and the third would make 140, so it starts a new
        // line. An item larger than the limit stays alone on its line, because a line is not
        // closed while empty.
        for (std::size_t i = 0; i < items.size(); ++i) {
            const float outer = items[i].hyp + items[i].main_start + items[i].main_end;
            if (wrap && limit && cur.last > cur.first && used + gap_main + outer > *limit + 0.001f) {
                lines.push_back(cur);
                cur = Line{i, i};
                used = 0;
            }
            used += (cur.last > cur.first ? gap_main : 0) + outer;
            cur.last = i + 1;
        }
        // Added even without items, so there is always a lines[0] for the steps below.
        lines.push_back(cur);
    }

    auto line_used = [&](const Line& l, bool hyp) {
        float u = 0;
        for (std::size_t i = l.first; i < l.last; ++i)
            u += (hyp ? items[i].hyp : items[i].target) + items[i].main_start + items[i].main_end;
        if (l.last > l.first) u += gap_main * static_cast<float>(l.last - l.first - 1);
        return u;
    };

    // The container's inner main size.
    float main_size;
    if (inner_main) {
        main_size = *inner_main;
    } else {
        float longest = 0;
        for (const auto& l : lines) longest = std::max(longest, line_used(l, true));
        // Once the items have wrapped, the container takes all the available length, not just that
        // of its longest line.
        if (lines.size() > 1 && avail_main) longest = std::max(longest, *avail_main);
        // The limits are for the outer size, so padding and border are added for the clamp and
        // taken off again.
        main_size = clamp_opt(longest + pb_main, min_main_c, max_main_c) - pb_main;
        main_size = std::max(main_size, 0.0f);
    }

    // Flexible lengths, line by line.
    std::vector<float>& unclamped = lists.floats;
    for (const auto& l : lines) {
        const float initial_used = line_used(l, true);
        // The whole line either grows or shrinks, decided once from the clamped lengths.
        const bool grow = initial_used < main_size;
        for (std::size_t i = l.first; i < l.last; ++i) {
            auto& it = items[i];
            const float factor = grow ? it.grow : it.shrink;
            // Items that cannot flex keep their length, as do those whose limit already pushed
            // them against the line's direction.
            it.frozen = factor <= 0 || (grow && it.basis > it.hyp) || (!grow && it.basis < it.hyp);
            it.target = it.hyp;
        }
        // Space is shared out, clamped and shared again among the items still free. With 300 to
        // fill, bases of 100 and 50, equal growth and a maximum of 120 on the first, round one
        // gives 175 and 125. The first is held at 120 and frozen, and round two gives the second
        // 180.
        for (int round = 0; round < 16; ++round) {
            float remaining = main_size;
            float sum_factor = 0;
            bool any = false;
            for (std::size_t i = l.first; i < l.last; ++i) {
                const auto& it = items[i];
                remaining -= (it.frozen ? it.target : it.basis) + it.main_start + it.main_end;
                if (!it.frozen) {
                    any = true;
                    // Shrinking is weighted by the basis, so large items give up more: bases of
                    // 200 and 100 in a space of 240 lose 40 and 20.
                    sum_factor += grow ? it.grow : it.shrink * it.basis;
                }
            }
            if (!any) break;
            if (l.last > l.first) remaining -= gap_main * static_cast<float>(l.last - l.first - 1);
            float violation = 0;
            unclamped.assign(l.last - l.first, 0.0f);
            for (std::size_t i = l.first; i < l.last; ++i) {
                auto& it = items[i];
                if (it.frozen) continue;
                float t = it.basis;
                // The sum is zero when the unfrozen items have no basis to shrink, and dividing by
                // it would spoil the lengths.
                if (sum_factor > 0) {
                    if (grow) t += remaining * it.grow / sum_factor;
                    else t += remaining * (it.shrink * it.basis) / sum_factor;
                }
                unclamped[i - l.first] = t;
                it.target = std::max(clamp_opt(t, it.min_main, it.max_main), 0.0f);
                violation += it.target - t;
            }
            for (std::size_t i = l.first; i < l.last; ++i) {
                auto& it = items[i];
                if (it.frozen) continue;
                const float d = it.target - unclamped[i - l.first];
                // A positive total means minimums took more than was shared, so the raised items
                // freeze; a negative one freezes those held at their maximum. With no net
                // difference all freeze, and the next round ends the loop.
                if (std::abs(violation) < 0.0001f || (violation > 0 && d > 0) || (violation < 0 && d < 0))
                    it.frozen = true;
            }
        }
    }

    // Cross sizes of the items before stretching.
    for (auto& it : items) {
        const float margins_cross = it.cross_start + it.cross_end;
        if (it.cross_style) {
            it.cross = clamp_opt(*it.cross_style, it.min_cross, it.max_cross);
        } else {
            Opt known_cross;
            if (it.align == Align::Stretch && !wrap && inner_cross && !it.auto_cross_start && !it.auto_cross_end)
                known_cross = std::max(clamp_opt(*inner_cross - margins_cross, it.min_cross, it.max_cross), 0.0f);
            const Opt cross_avail =
                known_cross ? known_cross : (avail_cross ? Opt(std::max(*avail_cross - margins_cross, 0.0f)) : Opt());
            it.cross = cross_of(
                compute(it.id, opt2(it.target, known_cross), child_parent, opt2(it.target, cross_avail), false));
        }
    }
    for (auto& l : lines) {
        l.cross = 0;
        for (std::size_t i = l.first; i < l.last; ++i) l.cross = std::max(l.cross, items[i].outer_cross());
    }
    // A single line fills the container's cross size, so that items can be stretched or centred in
    // all of it.
    if (!wrap && inner_cross) lines[0].cross = *inner_cross;

    float cross_size;
    float lines_total = 0;
    for (const auto& l : lines) lines_total += l.cross;
    lines_total += gap_cross * static_cast<float>(lines.size() - 1);
    if (inner_cross) {
        cross_size = *inner_cross;
    } else {
        cross_size = std::max(clamp_opt(lines_total + pb_cross, min_cross_c, max_cross_c) - pb_cross, 0.0f);
        // The line follows the clamped size, so a minimum height, for instance, gives its items
        // room to align in.
        if (!wrap) lines[0].cross = cross_size;
    }

    // Lines along the cross axis.
    float free_cross = cross_size - lines_total;
    float cross_cursor = 0, between = gap_cross;
    if (wrap) {
        const std::size_t nl = lines.size();
        switch (st.align_content) {
        case AlignContent::Default:
        case AlignContent::Stretch:
            if (free_cross > 0)
                for (auto& l : lines) l.cross += free_cross / static_cast<float>(nl);
            break;
        case AlignContent::Start: break;
        case AlignContent::End: cross_cursor = free_cross; break;
        case AlignContent::Center: cross_cursor = free_cross / 2; break;
        case AlignContent::SpaceBetween:
            if (free_cross > 0 && nl > 1) between += free_cross / static_cast<float>(nl - 1);
            break;
        case AlignContent::SpaceAround:
            if (free_cross > 0) {
                cross_cursor = free_cross / static_cast<float>(nl) / 2;
                between += free_cross / static_cast<float>(nl);
            } else cross_cursor = free_cross / 2;
            break;
        case AlignContent::SpaceEvenly:
            if (free_cross > 0) {
                cross_cursor = free_cross / static_cast<float>(nl + 1);
                between += free_cross / static_cast<float>(nl + 1);
            } else cross_cursor = free_cross / 2;
            break;
        }
    }
    for (auto& l : lines) {
        l.offset = cross_cursor;
        cross_cursor += l.cross + between;
    }
    // Mirrors the lines within the container: in a cross size of 100, a line of 30 at offset 0
    // moves to 70.
    if (st.flex_wrap == FlexWrap::WrapReverse)
        for (auto& l : lines) l.offset = cross_size - l.offset - l.cross;

    // Stretch, then place along both axes.
    glm::vec2 content{0};
    for (const auto& l : lines) {
        for (std::size_t i = l.first; i < l.last; ++i) {
            auto& it = items[i];
            // Repeated here because a line's cross size may have grown since the item was
            // measured.
            if (it.align == Align::Stretch && !it.cross_style && !it.auto_cross_start && !it.auto_cross_end)
                it.cross =
                    std::max(clamp_opt(l.cross - it.cross_start - it.cross_end, it.min_cross, it.max_cross), 0.0f);
            const float free = l.cross - it.outer_cross();
            float off = it.cross_start;
            // Automatic margins come before alignment: two centre the item, one at the start
            // pushes it to the end, and one at the end leaves it at the start.
            if (it.auto_cross_start && it.auto_cross_end) off += free / 2;
            else if (it.auto_cross_start) off += free;
            else if (!it.auto_cross_end) {
                if (it.align == Align::End) off += free;
                else if (it.align == Align::Center) off += free / 2;
            }
            it.cross_pos = l.offset + off;
        }
        float free = main_size - line_used(l, false);
        const std::size_t count = l.last - l.first;
        int autos = 0;
        for (std::size_t i = l.first; i < l.last; ++i) autos += items[i].auto_main_start + items[i].auto_main_end;
        float cursor = 0, gap = gap_main;
        // Automatic margins share the free space before justify_content sees it: 60 free over
        // three such margins adds 20 to each. Setting free to 0 then leaves nothing to justify.
        if (autos > 0 && free > 0) {
            const float each = free / static_cast<float>(autos);
            for (std::size_t i = l.first; i < l.last; ++i) {
                if (items[i].auto_main_start) items[i].main_start += each;
                if (items[i].auto_main_end) items[i].main_end += each;
            }
            free = 0;
        }
        switch (st.justify_content) {
        case Justify::Default:
        case Justify::Start:
        case Justify::Stretch: break;
        case Justify::End: cursor = free; break;
        case Justify::Center: cursor = free / 2; break;
        // When items overflow, SpaceBetween starts them at the front, while SpaceAround and
        // SpaceEvenly centre them, so free / 2 is negative there.
        case Justify::SpaceBetween:
            if (free > 0 && count > 1) gap += free / static_cast<float>(count - 1);
            break;
        case Justify::SpaceAround:
            if (free > 0) {
                cursor = free / static_cast<float>(count) / 2;
                gap += free / static_cast<float>(count);
            } else cursor = free / 2;
            break;
        case Justify::SpaceEvenly:
            if (free > 0) {
                cursor = free / static_cast<float>(count + 1);
                gap += free / static_cast<float>(count + 1);
            } else cursor = free / 2;
            break;
        }
        for (std::size_t i = l.first; i < l.last; ++i) {
            auto& it = items[i];
            cursor += it.main_start;
            // The cursor runs in the items' order; a reversed direction mirrors the position. In a
            // main size of 300, a first item of 50 lands at 250.
            it.main_pos = reverse ? main_size - cursor - it.target : cursor;
            cursor += it.target + it.main_end + gap;
        }
    }

    const glm::vec2 result{size.w ? *size.w : (row ? main_size : cross_size) + pbx,
                           size.h ? *size.h : (row ? cross_size : main_size) + pby};
    if (perform) {
        // Children are placed against the final inner size, which may have been open while they
        // were measured.
        const Opt2 final_inner{result.x - pbx, result.y - pby};
        const glm::vec2 origin{border.l + pad.l, border.t + pad.t};
        for (auto& it : items) {
            const glm::vec2 sz = mk(it.target, it.cross);
            // Both sides are passed as known, so the child's own style cannot undo the lengths
            // settled above.
            compute(it.id, Opt2{sz.x, sz.y}, final_inner, Opt2{sz.x, sz.y}, true);
            s(it.id).local = origin + mk(it.main_pos, it.cross_pos);
            // Taken before the relative offset, so shifting a child does not change how far the
            // content reaches.
            const glm::vec2 far = s(it.id).local + sz + mk(it.main_end, it.cross_end);
            if (s(it.id).box.insets) s(it.id).local += relative_offset(tree.linked(it.id).style, final_inner);
            content = glm::max(content, far);
        }
        content += glm::vec2(pad.r + border.r, pad.b + border.b);
        // After the flow, because the content's extent is passed on and grows to take in absolute
        // children.
        if (out_of_flow) {
            absolute_children(id, result, border, pad, content, true);
            for (NodeId c : n.children)
                if (s(c).box.display == Display::None) forget_layout(s(c));
        }
        s(id).content = content;
    }
    return result;
}

// Places absolutely positioned children against the box inside the border, so their insets and
// percentages ignore the padding. The parent's size must be final. `content` grows to their far
// edges, margins included.
void Ctx::absolute_children(NodeId id, glm::vec2 size, Sides border, Sides pad, glm::vec2& content, bool perform) {
    const Node& n = tree.linked(id);
    const Opt2 cb{size.x - border.x(), size.y - border.y()};
    for (NodeId c : n.children) {
        if (s(c).box.display == Display::None || s(c).box.position != Position::Absolute) continue;
        const Style& cs = tree.linked(c).style;
        const Sides m = margin_of(c, cs, cb.w);
        const Opt l = res(cs.left, cb.w), r = res(cs.right, cb.w), t = res(cs.top, cb.h), b = res(cs.bottom, cb.h);
        Opt w = res(cs.width, cb.w), h = res(cs.height, cb.h);
        // Opposite insets fix a size the style leaves open: left 10 and right 20 in a width of 200
        // give 170, less the margins.
        if (!w && l && r) w = std::max(*cb.w - *l - *r - m.x(), 0.0f);
        if (!h && t && b) h = std::max(*cb.h - *t - *b - m.y(), 0.0f);
        if (w) w = clamp_opt(*w, res(cs.min_width, cb.w), res(cs.max_width, cb.w));
        if (h) h = clamp_opt(*h, res(cs.min_height, cb.h), res(cs.max_height, cb.h));
        const Opt2 avail{w ? w : Opt(std::max(*cb.w - l.value_or(0) - r.value_or(0) - m.x(), 0.0f)),
                         h ? h : Opt(std::max(*cb.h - t.value_or(0) - b.value_or(0) - m.y(), 0.0f))};
        // Measured before placing, since a child held by its right or bottom edge needs its size
        // for its position.
        glm::vec2 sz = compute(c, Opt2{w, h}, cb, avail, false);
        // Left wins over right. With neither, the child starts at the inner edge of the padding,
        // where the flow would begin. With right 10, a child 50 wide in a borderless box of 200
        // sits at 140.
        float x = l ? border.l + *l + m.l : (r ? size.x - border.r - *r - sz.x - m.r : border.l + pad.l + m.l);
        float y = t ? border.t + *t + m.t : (b ? size.y - border.b - *b - sz.y - m.b : border.t + pad.t + m.t);
        if (perform) {
            compute(c, Opt2{sz.x, sz.y}, cb, Opt2{sz.x, sz.y}, true);
            s(c).local = {x, y};
            content = glm::max(content, glm::vec2(x + sz.x + m.r, y + sz.y + m.b));
        }
    }
}

} // namespace engine::ui::detail

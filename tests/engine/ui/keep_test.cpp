// Layout that keeps what did not change: a frame after a change gives what a layout from scratch
// gives, lays out only what the change reaches, and nothing when nothing changed; opacity that
// multiplies down the tree; scroll containers anchored to the end of their content.
#include <engine/ui/interact.hpp>
#include <engine/ui/layout.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine::ui;

namespace {

struct Keep : ::testing::Test {
    engine::text::TextSystem text;
    UiTree t;
    NodeId list, card_text, card_box, hidden_card, middle;
    std::vector<NodeId> cards;
    void SetUp() override {
        ASSERT_TRUE(text.fonts().add_static(engine::text::default_face_bytes()));
        t.text = &text;
        t.add_camera(Camera{.physical_size = {400, 300}, .default_ui = true});
        Style l;
        l.width = 100_pct;
        l.height = 100_pct;
        l.flex_direction = FlexDirection::Column;
        l.overflow = Overflow::scroll_y();
        l.row_gap = 4_px;
        list = t.spawn(l);
        for (int i = 0; i < 12; ++i) {
            Style c;
            c.flex_shrink = 0;
            c.padding = Edges::px(4);
            c.column_gap = 6_px;
            const NodeId card = t.spawn(c, list);
            cards.push_back(card);
            Style box;
            box.width = 20_px;
            box.height = 20_px;
            const NodeId b = t.spawn(box, card);
            Style m;
            m.flex_grow = 1;
            m.flex_direction = FlexDirection::Column;
            const NodeId mid = t.spawn(m, card);
            const NodeId words = t.spawn(Style{}, mid);
            t.get(words).text = TextBlock{"Card number " + std::to_string(i) + " says something", {{}, 14}};
            if (i == 5) {
                card_text = words;
                card_box = b;
                middle = mid;
            }
        }
        hidden_card = cards[8];
    }
    struct Seen {
        glm::vec2 position, size;
        std::optional<Rect> clip;
        std::uint32_t stack;
        float opacity;
        glm::vec2 scroll;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    std::vector<std::pair<std::uint32_t, Seen>> seen() {
        std::vector<std::pair<std::uint32_t, Seen>> out;
        t.for_each_quiet([&](NodeId id, Node& n) {
            out.emplace_back(id.index, Seen{n.computed.position, n.computed.size, n.clip, n.computed.stack_index,
                                            n.computed.opacity, n.scroll});
        });
        return out;
    }
    // Lays everything out anew on the flags kept from the styles: another camera size and back.
    void resized() {
        t.camera(t.default_camera()).physical_size.x += 1;
        update_layout(t);
        t.camera(t.default_camera()).physical_size.x -= 1;
        update_layout(t);
        EXPECT_TRUE(t.last_layout.full);
    }
    // Lays everything out anew, the flags too: a node added and removed.
    void from_scratch() {
        const NodeId extra = t.spawn(Style{});
        update_layout(t);
        t.despawn(extra);
        update_layout(t);
        EXPECT_TRUE(t.last_layout.full);
    }
};

TEST_F(Keep, EveryChangeGivesWhatALayoutFromScratchGives) {
    update_layout(t);
    struct Change {
        const char* what;
        std::function<void(UiTree&)> apply;
    };
    const Change changes[] = {
        {"a text that wraps onto more lines",
         [&](UiTree& u) {
             u.get(card_text).text->text += " and a great deal more, enough to wrap twice over in this card";
         }},
        {"a text made short", [&](UiTree& u) { u.get(card_text).text->text = "short"; }},
        {"a leaf's width", [&](UiTree& u) { u.get(card_box).style.width = 60_px; }},
        {"a middle node's padding", [&](UiTree& u) { u.get(middle).style.padding = Edges::px(9); }},
        {"a margin in view units, then the window resized",
         [&](UiTree& u) {
             u.get(middle).style.margin.left = Val::vw(3);
             update_layout(u);
             u.camera(u.default_camera()).physical_size.x = 360;
         }},
        {"a leaf's width as the window is resized",
         [&](UiTree& u) {
             u.get(card_box).style.width = 40_px;
             u.camera(u.default_camera()).physical_size.x = 420;
         }},
        {"a card hidden", [&](UiTree& u) { u.get(hidden_card).style.display = Display::None; }},
        {"a card shown again", [&](UiTree& u) { u.get(hidden_card).style.display = Display::Flex; }},
        {"a z-index", [&](UiTree& u) { u.get(cards[2]).z_index = 3; }},
        {"the list scrolled", [&](UiTree& u) { u.get(list).scroll.y = 40; }},
        {"a transform", [&](UiTree& u) { u.get(cards[1]).transform.translate_x = 10_px; }},
        {"an opacity", [&](UiTree& u) { u.get(list).opacity = 0.5f; }},
        {"a visibility", [&](UiTree& u) { u.get(cards[3]).visibility = Visibility::Hidden; }},
        {"a card removed", [&](UiTree& u) { u.despawn(cards[10]); }},
        {"a card added",
         [&](UiTree& u) {
             Style s;
             s.width = 30_px;
             s.height = 30_px;
             u.spawn(s, list);
         }},
    };
    for (const Change& c : changes) {
        c.apply(t);
        update_layout(t);
        const auto kept = seen();
        resized();
        EXPECT_EQ(kept, seen()) << c.what << " (resized)";
        from_scratch();
        EXPECT_EQ(kept, seen()) << c.what;
    }
}

TEST_F(Keep, OnlyWhatAChangeReachesIsLaidOutAgain) {
    update_layout(t);
    EXPECT_TRUE(t.last_layout.full);
    const std::size_t all = t.last_layout.laid_out;
    EXPECT_GE(all, t.node_count());

    // Nothing changed: nothing is laid out, placed or stacked.
    update_layout(t);
    EXPECT_FALSE(t.last_layout.full);
    EXPECT_EQ(t.last_layout.laid_out, 0u);
    EXPECT_EQ(t.last_layout.placed, 0u);
    // Reading a node changes nothing.
    (void)std::as_const(t).get(card_text).computed.size;
    update_layout(t);
    EXPECT_EQ(t.last_layout.laid_out, 0u);

    // A text changed to one of the same size: its card, the list and the text itself, no sibling.
    std::string same = t.get(card_text).text->text;
    same.back() = 'X';
    t.get(card_text).text->text = same;
    update_layout(t);
    EXPECT_FALSE(t.last_layout.full);
    EXPECT_GT(t.last_layout.laid_out, 0u);
    EXPECT_LE(t.last_layout.laid_out, 8u);
    EXPECT_LE(t.last_layout.placed, 8u);

    // Hover is no layout input.
    pointer_move(t, {50, 50});
    update_layout(t);
    EXPECT_EQ(t.last_layout.laid_out, 0u);
}

// A text node keeps the layouts it was measured with lately. What it shows after a change of its
// text, its size, its weight or its box's width is what a tree that never saw it before shows.
struct TextInABox {
    std::string words = "Some words that wrap in a narrow box";
    float size = 14, weight = 400, box_width = 240;
};
struct TextTree {
    engine::text::TextSystem text;
    UiTree t;
    NodeId box, words;
    explicit TextTree(const TextInABox& s) {
        EXPECT_TRUE(text.fonts().add_static(engine::text::default_face_bytes()));
        t.text = &text;
        t.add_camera(Camera{.physical_size = {400, 300}, .default_ui = true});
        Style b;
        b.flex_direction = FlexDirection::Column;
        box = t.spawn(b);
        words = t.spawn(Style{}, box);
        set(s);
    }
    void set(const TextInABox& s) {
        t.get(box).style.width = Val::px(s.box_width);
        t.get(words).text = TextBlock{s.words, {{}, s.size, s.weight}};
    }
    struct Shown {
        glm::vec2 size;
        std::size_t lines, glyphs;
        float width, weight;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown() {
        update_layout(t);
        const Node& n = std::as_const(t).get(words);
        return {n.computed.size, n.text_layout->lines.size(), n.text_layout->glyphs.size(), n.text_layout->width,
                n.text_layout->weight};
    }
};

TEST(KeptTextLayouts, AChangedTextSizeWeightOrWidthIsLaidOutAnew) {
    TextInABox state;
    TextTree kept(state);
    // Measured under several widths already, so that each change below finds a memory to miss.
    for (float w : {240.0f, 90.0f, 60.0f, 240.0f}) {
        kept.t.get(kept.box).style.width = Val::px(w);
        kept.shown();
    }
    struct Change {
        const char* what;
        std::function<void(TextInABox&)> apply;
    };
    const Change changes[] = {
        {"the text", [](TextInABox& s) { s.words = "Other words, rather more of them than before"; }},
        {"the font size", [](TextInABox& s) { s.size = 20; }},
        {"the weight", [](TextInABox& s) { s.weight = 700; }},
        {"the width", [](TextInABox& s) { s.box_width = 90; }},
        {"a width seen before", [](TextInABox& s) { s.box_width = 240; }},
        {"the text back", [](TextInABox& s) { s.words = "Some words that wrap in a narrow box"; }},
    };
    for (const Change& c : changes) {
        const TextTree::Shown before = kept.shown();
        c.apply(state);
        kept.set(state);
        const TextTree::Shown after = kept.shown();
        EXPECT_NE(after, before) << c.what; // each change shows: the case tests something
        EXPECT_EQ(after, TextTree(state).shown()) << c.what;
    }
}

TEST(KeptTextLayouts, AChangeOfTheFacesLaysTheTextOutAnew) {
    TextTree kept(TextInABox{});
    kept.shown();
    const auto before = std::as_const(kept.t).get(kept.words).text_layout;
    ASSERT_TRUE(kept.text.fonts().add_static(engine::text::default_face_bytes()));
    kept.text.fonts().set_fallbacks(engine::text::FontId{0}, {engine::text::FontId{1}});
    kept.shown();
    EXPECT_NE(std::as_const(kept.t).get(kept.words).text_layout, before);
}

// A tree laid out at one window size and then resized shows what a tree laid out only at the new
// size shows: nothing measured or placed before a resize leaks into the layout after it. The tree
// mixes what a resize reaches (percentages, view units, wrapped text, fr tracks, auto margins) with
// what it does not (fixed boxes, unwrapped text), and a box of fixed width whose content the view's
// width still reaches.
struct Resizable {
    engine::text::TextSystem text;
    UiTree t;
    explicit Resizable(glm::vec2 view) {
        EXPECT_TRUE(text.fonts().add_static(engine::text::default_face_bytes()));
        t.text = &text;
        t.add_camera(Camera{.physical_size = view, .default_ui = true});
        Style root;
        root.width = 100_pct;
        root.height = 100_pct;
        root.flex_direction = FlexDirection::Column;
        root.overflow = Overflow::scroll_y();
        root.row_gap = 4_px;
        root.padding = Edges::all(Val::vw(1));
        const NodeId r = t.spawn(root);
        for (int card = 0; card < 6; ++card) {
            Style c;
            c.flex_shrink = 0;
            c.padding = Edges::px(6);
            c.column_gap = 8_px;
            c.align_items = Align::Center;
            if (card == 4) {
                c.display = Display::Grid;
                c.grid_template_columns = repeat(3, GridTrack::flex(1));
                c.row_gap = 4_px;
            }
            const NodeId cn = t.spawn(c, r);
            if (card == 4) {
                for (int i = 0; i < 5; ++i) {
                    Style tile;
                    tile.height = Val::px(20.0f + static_cast<float>(i));
                    t.get(t.spawn(tile, cn)).text = TextBlock{"tile " + std::to_string(i), {{}, 12}};
                }
                continue;
            }
            Style icon;
            icon.width = 32_px;
            icon.height = 32_px;
            t.spawn(icon, cn);
            Style middle;
            middle.flex_grow = 1;
            middle.min_width = 0_px;
            middle.flex_direction = FlexDirection::Column;
            if (card == 2) middle.max_width = 60_pct;
            const NodeId m = t.spawn(middle, cn);
            t.get(t.spawn(Style{}, m)).text =
                TextBlock{"Card " + std::to_string(card), {{}, 14, 650}, engine::text::LineBreak::None};
            t.get(t.spawn(Style{}, m)).text = TextBlock{
                "A line of text that says what card " + std::to_string(card) + " holds, long enough to wrap", {{}, 12}};
            Style badge;
            badge.width = card == 3 ? Val::vw(10) : 40_px;
            badge.height = 18_px;
            badge.margin.left = Val::auto_();
            const NodeId b = t.spawn(badge, cn);
            Style pin;
            pin.position = Position::Absolute;
            pin.right = 2_px;
            pin.top = 2_px;
            pin.width = 6_px;
            pin.height = 6_px;
            t.spawn(pin, b);
        }
        Style fixed_box;
        fixed_box.width = 120_px;
        fixed_box.flex_shrink = 0;
        const NodeId fb = t.spawn(fixed_box, r);
        t.get(t.spawn(Style{}, fb)).text = TextBlock{"Words in a box of its own width, wrapped", {{}, 12}};
        Style side; // takes room from the words by the view's width, inside a box of fixed width
        side.width = Val::vw(8);
        side.height = 10_px;
        side.flex_shrink = 0;
        t.spawn(side, fb);
        update_layout(t);
    }
    struct Shown {
        glm::vec2 position, size, content;
        std::optional<Rect> clip;
        std::uint32_t stack;
        std::size_t lines;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::vector<Shown> shown() {
        std::vector<Shown> out;
        t.for_each_quiet([&](NodeId, Node& n) {
            out.push_back({n.computed.position, n.computed.size, n.computed.content_size, n.clip,
                           n.computed.stack_index, n.text_layout ? n.text_layout->lines.size() : 0});
        });
        return out;
    }
};

TEST(Resize, ShowsWhatATreeLaidOutAtTheNewSizeShows) {
    Resizable kept({400, 300});
    // Narrower and wider, a pixel apart and far apart, taller and shorter, and back to sizes seen.
    const glm::vec2 sizes[] = {{401, 300}, {400, 300}, {250, 300}, {640, 200},
                               {251, 200}, {400, 300}, {180, 500}, {401, 300}};
    for (glm::vec2 size : sizes) {
        kept.t.camera(kept.t.default_camera()).physical_size = size;
        update_layout(kept.t);
        EXPECT_TRUE(kept.t.last_layout.full);
        // The icons' fixed boxes are as they were: their layouts stand.
        EXPECT_LT(kept.t.last_layout.laid_out, kept.t.node_count());
        const auto now = kept.shown();
        EXPECT_EQ(now, Resizable(size).shown()) << size.x << "x" << size.y;
    }
    // The sizes differ enough to matter: the wrapped lines and the grid's tiles move.
    EXPECT_NE(Resizable({180, 500}).shown(), Resizable({640, 200}).shown());
}

TEST(Opacity, MultipliesDownTheTree) {
    UiTree t;
    struct Case {
        float own;
        float seen; // with the parent at 0.5
    };
    const Case cases[] = {{1, 0.5f}, {0.5f, 0.25f}, {0, 0}, {2, 0.5f}, {-1, 0}, {NAN, 0.5f}};
    const NodeId root = t.spawn(Style{});
    t.get(root).opacity = 0.5f;
    std::vector<NodeId> kids, grandkids;
    for (const Case& c : cases) {
        kids.push_back(t.spawn(Style{}, root));
        t.get(kids.back()).opacity = c.own;
        grandkids.push_back(t.spawn(Style{}, kids.back()));
    }
    update_layout(t);
    EXPECT_FLOAT_EQ(t.get(root).computed.opacity, 0.5f);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FLOAT_EQ(t.get(kids[i]).computed.opacity, cases[i].seen) << cases[i].own;
        EXPECT_FLOAT_EQ(t.get(grandkids[i]).computed.opacity, cases[i].seen) << cases[i].own;
    }
    // A fade of the root reaches every descendant the same frame.
    t.get(root).opacity = 1;
    update_layout(t);
    EXPECT_FLOAT_EQ(t.get(grandkids[1]).computed.opacity, 0.5f);
}

TEST(EndAnchoredScroll, KeepsItsDistanceFromTheEndAsContentIsAppended) {
    UiTree t;
    t.add_camera(Camera{.physical_size = {200, 100}, .default_ui = true});
    Style s;
    s.width = 100_pct;
    s.height = 100_pct;
    s.flex_direction = FlexDirection::Column;
    s.overflow = Overflow::scroll_y();
    const NodeId timeline = t.spawn(s);
    t.get(timeline).scroll_from_end = 0.0f;
    Style row;
    row.height = 30_px;
    row.flex_shrink = 0;
    NodeId last;
    struct Step {
        int rows_added;
        float from_end;        // the anchor
        float last_row_bottom; // in the view, the same frame
    };
    const Step steps[] = {
        {1, 0, 30},                 // content shorter than the view: nothing to scroll
        {3, 0, 100},                // 120 px of rows: the newest row's bottom on the view's bottom
        {2, 0, 100},  {1, 25, 125}, // 25 px short of the end
        {4, 25, 125},
    };
    for (const Step& st : steps) {
        t.get(timeline).scroll_from_end = st.from_end;
        for (int i = 0; i < st.rows_added; ++i) last = t.spawn(row, timeline);
        update_layout(t);
        const Node& r = t.get(last);
        EXPECT_FLOAT_EQ(r.computed.position.y + r.computed.size.y, st.last_row_bottom) << st.rows_added;
    }
    // A row that grows (no new node) keeps the end in place too.
    t.get(timeline).scroll_from_end = 0.0f;
    t.get(last).style.height = 50_px;
    update_layout(t);
    EXPECT_FLOAT_EQ(t.get(last).computed.position.y + t.get(last).computed.size.y, 100);
    // The wheel moves the kept distance.
    pointer_move(t, {10, 10});
    ASSERT_TRUE(pointer_wheel(t, {0, -40}));
    EXPECT_FLOAT_EQ(*t.get(timeline).scroll_from_end, 40);
    update_layout(t);
    EXPECT_FLOAT_EQ(t.get(last).computed.position.y + t.get(last).computed.size.y, 140);
    // Without the anchor a written position is applied in the same frame.
    t.get(timeline).scroll_from_end.reset();
    t.get(timeline).scroll.y = 10;
    update_layout(t);
    EXPECT_FLOAT_EQ(t.get(t.get(timeline).children[0]).computed.position.y, -10);
}

} // namespace

// Pagination: the row of page buttons and gaps for a page and a count, and turning pages with the
// pointer.
#include "bars_world.hpp"

#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"

namespace bars_test {
namespace {

namespace pg = glass::pagination;

// Spawns a pagination and turns its row into one line of text, so that a case can be compared at a
// glance. The buttons are replaced at a rebuild, so they are looked up by label each time.
struct Pages : BarsWorld {
    Entity row;
    void build(std::uint32_t page, std::uint32_t pages) {
        row = w.spawn(ui::UiNode{}, pg::Pagination{page, pages});
        w.set_parent(row, root());
        // The first frame creates the buttons. Another call to build spawns a new row beside the
        // old one, and the helpers then use the new one.
        frame();
    }
    // The row as text: labels in order, a checked button in brackets, a disabled one in
    // parentheses.
    std::string shown() {
        // On page 1 of 20 this starts with "(←) [1] 2". The gaps are children too and add their
        // dots, so the text shows the order of the whole row.
        std::string out;
        for (Entity c : kids(row)) {
            std::string t = text_in(c);
            if (w.has<ui::Checked>(c)) t = "[" + t + "]";
            if (w.has<ui::Disabled>(c)) t = "(" + t + ")";
            out += (out.empty() ? "" : " ") + t;
        }
        return out;
    }
    // Only children with a Turn can match, so a gap is never returned. A missing label records a
    // failure and gives the null entity, and the test goes on from there.
    Entity button(const std::string& label) {
        for (Entity c : kids(row))
            if (w.has<pg::Turn>(c) && text_in(c) == label) return c;
        ADD_FAILURE() << "no button " << label;
        return {};
    }
};

// Up to seven pages are shown in full. Above that, pages 1 to 4 show the first five and the last,
// and the final four pages show the first and the last five. A page between has one neighbour on
// each side: 10 of 20 gives 9, 10 and 11 between two gaps. A stored 0 is shown as page 1 and 9 of
// 5 as page 5.
TEST_F(Pages, TheRowForAPageAndACount) {
    struct Case {
        std::uint32_t page, pages;
        const char* row;
    };
    const std::vector<Case> cases{
        {1, 20, "(←) [1] 2 3 4 5 … 20 →"},
        {10, 20, "← 1 … 9 [10] 11 … 20 →"},
        {17, 20, "← 1 … 16 [17] 18 19 20 →"},
        {5, 20, "← 1 … 4 [5] 6 … 20 →"},
        {4, 7, "← 1 2 3 [4] 5 6 7 →"},
        {7, 7, "← 1 2 3 4 5 6 [7] (→)"},
        {4, 8, "← 1 2 3 [4] 5 … 8 →"},
        {5, 8, "← 1 … 4 [5] 6 7 8 →"},
        {0, 5, "(←) [1] 2 3 4 5 →"},
        {9, 5, "← 1 2 3 4 [5] (→)"},
        {1, 0, "(←) (→)"},
        {1, 1, "(←) [1] (→)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " of " + std::to_string(c.pages));
        build(c.page, c.pages);
        EXPECT_EQ(shown(), c.row);
        EXPECT_EQ(w.get<pg::Pagination>(row)->page, c.page) << "the stored page is not corrected";
    }
}

TEST_F(Pages, APageButtonsTreeAndItsLabelWeight) {
    // The names are compared as a list, so the order in which the components are applied counts as
    // well as which ones they are.
    EXPECT_EQ(resolved(w, pg::page_scene(3, "3", false, root())),
              names(types<ui::UiNode, ui::Style, pg::Turn, ui::Button, ui::HoverFlag, glass::paint::Surface,
                          glass::dress::Spring, ui::NodeTransform>()));
    build(3, 9);
    const Entity b = button("3");
    const ui::Style& st = *w.get<ui::Style>(b);
    EXPECT_EQ(st.min_width, ui::Val::px(34));
    EXPECT_EQ(st.min_height, ui::Val::px(34));
    EXPECT_EQ(st.padding, (ui::Edges{ui::Val::px(6), ui::Val::px(6), ui::Val::px(1), ui::Val::px(1)}));
    EXPECT_EQ(st.align_items, ui::Align::Center);
    EXPECT_EQ(st.justify_content, ui::Justify::Center);
    EXPECT_EQ(st.border_radius, ui::Corners::all(ui::Val::px(999)));
    EXPECT_EQ(w.get<pg::Turn>(b)->page, 3u);
    const ui::TextBlock& current = *w.get<ui::TextBlock>(kids(b)[0]);
    EXPECT_EQ(current.font.weight, 650);
    EXPECT_EQ(current.font.size, 16);
    EXPECT_EQ(current.font.line_height, engine::text::LineHeight::px(22));
    EXPECT_EQ(w.get<ui::TextBlock>(kids(button("4"))[0])->font.weight, 400);
    // The arrows carry the target page itself and not a step, so on page 3 they hold 2 and 4. They
    // have to be rebuilt whenever the page changes.
    EXPECT_EQ(w.get<pg::Turn>(button("←"))->page, 2u);
    EXPECT_EQ(w.get<pg::Turn>(button("→"))->page, 4u);
}

TEST_F(Pages, PressingTurnsThePageAndRebuildsTheRow) {
    build(3, 9);
    click(button("→"));
    // The press changes the stored page at once, but the row still shows the old one until the
    // next frame runs the rebuild.
    EXPECT_EQ(w.get<pg::Pagination>(row)->page, 4u);
    frame();
    EXPECT_EQ(shown(), "← 1 2 3 [4] 5 … 9 →");

    // Pressing the current page leaves the number at 4, yet the buttons are made anew. An entity
    // kept from before a press may be dead after the next frame.
    const Entity old = button("4");
    click(old);
    frame();
    EXPECT_EQ(shown(), "← 1 2 3 [4] 5 … 9 →");
    EXPECT_FALSE(w.alive(old)) << "the current page's button rebuilds the row";

    click(button("9"));
    frame();
    EXPECT_EQ(shown(), "← 1 … 5 6 7 8 [9] (→)");
    // On page 9 of 9 the right arrow is disabled, so the press must not store a page 10.
    click(button("→"));
    frame();
    EXPECT_EQ(w.get<pg::Pagination>(row)->page, 9u) << "the disabled arrow refuses";
}

TEST_F(Pages, WithNoPagesAPressChangesNothing) {
    build(2, 0);
    const Entity next = button("→");
    // Without the flag the press gets through to the pagination itself, so this checks its own
    // guard for a count of 0: the stored page stays at 2 and is not clamped to some other value.
    w.remove<ui::Disabled>(next); // even a button that takes the press
    frame();
    click(next);
    EXPECT_EQ(w.get<pg::Pagination>(row)->page, 2u);
}

// The row is all there is in this world, so with its buttons left out Tab finds nothing to stop at
// and the focus stays null.
TEST_F(Pages, PageButtonsAreNotInTheTabOrder) {
    build(2, 5);
    frame();
    key(ui::Key::Tab);
    EXPECT_EQ(focused(), Entity{});
}

} // namespace
} // namespace bars_test

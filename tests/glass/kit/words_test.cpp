// Words: numbers as display text, icon glyphs by name, and the search up and down a widget's tree.
#include "assets/assets.hpp"
#include "glass/words/find.hpp"
#include "glass/words/words.hpp"
#include "kit_world.hpp"

namespace {

using namespace velmor_client;
using namespace kit;
namespace words = velmor_client::glass::words;

TEST(NumberText, RoundsToFourDecimalsAndDropsTrailingZeros) {
    const struct {
        float x;
        const char* text;
    } cases[] = {
        {0, "0"},        {10, "10"},           {100, "100"},    {0.5f, "0.5"}, {1.23456f, "1.2346"}, {-0.00004f, "0"},
        {0.00004f, "0"}, {0.00005f, "0.0001"}, {-2.5f, "-2.5"}, {-0.0f, "0"},  {1200.25f, "1200.25"}};
    for (const auto& c : cases) EXPECT_EQ(words::number_text(c.x), c.text) << c.x;
}

TEST(Glyph, TheIconsCharacterInTheIconFont) {
    const ui::Color red{1, 0, 0, 1};
    const ui::TextBlock g = words::glyph("plus", red, 12);
    EXPECT_EQ(g.text, assets::icon_text("plus"));
    EXPECT_EQ(g.text.size(), 3u); // the icon font's characters lie in the private-use plane
    EXPECT_EQ(g.font.size, 12);
    EXPECT_EQ(g.font.weight, 400);
    EXPECT_EQ(g.color, red);
    EXPECT_EQ(g.line_break, engine::text::LineBreak::None);
    EXPECT_TRUE(words::glyph("no-such-icon", red, 12).text.empty());
    for (const char* name :
         {"check", "chevron-down", "chevron-left", "minus", "plus", "search", "upload", "x", "arrow-up"})
        EXPECT_TRUE(assets::icon(name).has_value()) << name;
}

struct Find : KitWorld {
    struct Mark {
        int id = 0;
    };
    Entity make(int id, Entity parent) {
        const Entity e = w.spawn(Mark{id});
        if (parent) w.set_parent(e, parent);
        return e;
    }
    std::function<bool(Entity)> is(int id) {
        return [this, id](Entity e) { return w.has<Mark>(e) && w.get<Mark>(e)->id == id; };
    }
};

TEST_F(Find, UpToTheFirstMatchThenBreadthFirstDown) {
    // 1 ─┬─ 2 ── 4 (the start)
    //    └─ 3 ── 5 ── 6
    const Entity one = make(1, {});
    const Entity two = make(2, one);
    make(3, one);
    const Entity four = make(4, two);
    const Entity five = make(5, w.get<engine::Children>(one)->list[1]);
    make(6, five);
    auto found = [&](Entity start, int up, int down) {
        auto r = glass::find_in_ancestor_tree(w, start, is(up), is(down));
        return r ? w.get<Mark>(*r)->id : 0;
    };
    EXPECT_EQ(found(four, 1, 6), 6);
    EXPECT_EQ(found(four, 1, 4), 4);
    EXPECT_EQ(found(four, 2, 4), 4); // the start's own parent matches
    EXPECT_EQ(found(four, 4, 4), 0); // the entity itself is not among its descendants
    EXPECT_EQ(found(two, 2, 4), 4);  // the entity itself matches upward: its own subtree
    EXPECT_EQ(found(four, 9, 4), 0); // nothing matches upward
    // Breadth-first: a shallower match wins over a deeper one met first in depth order.
    auto any_of = [&](std::initializer_list<int> ids) {
        return [this, ids](Entity e) {
            if (!w.has<Mark>(e)) return false;
            for (int id : ids)
                if (w.get<Mark>(e)->id == id) return true;
            return false;
        };
    };
    auto r = glass::find_in_ancestor_tree(w, four, is(1), any_of({4, 3}));
    ASSERT_TRUE(r);
    EXPECT_EQ(w.get<Mark>(*r)->id, 3);
    w.despawn(four);
    EXPECT_FALSE(glass::find_in_ancestor_tree(w, four, is(1), is(6)));
}

} // namespace

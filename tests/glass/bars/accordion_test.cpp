// The accordion: an item's tree, opening and closing by pointer and keyboard, the height cut and
// hairline of each item, and the turn of its glyph.
#include "bars_world.hpp"

#include "assets/assets.hpp"
#include "glass/dress/colour.hpp"
#include "glass/paint/surface.hpp"
#include "theme/palette.hpp"

#include <cmath>

namespace bars_test {
namespace {

namespace acc = glass::accordion;
namespace paint = glass::paint;
const auto& LIGHT = velmor_client::theme::LIGHT_PALETTE;

// Builds an accordion in the headless world and finds its parts by their place in the tree. Inside
// this struct the plain name Accordion means the fixture, so the component is written
// acc::Accordion.
struct Accordion : BarsWorld {
    Entity box;
    std::vector<Entity> items;

    // Each value in open adds one item with that starting state and an answer of 60 px below its
    // title.
    void build(bool multiple, std::vector<bool> open) {
        box = w.spawn(ui::UiNode{}, acc::Accordion{multiple}, column());
        w.set_parent(box, root());
        for (std::size_t i = 0; i < open.size(); ++i) {
            const Entity item = spawn(acc::accordion_title("Question " + std::to_string(i + 1), open[i]), box);
            const Entity answer = w.spawn(ui::UiNode{}, sized(200, 60));
            w.set_parent(answer, item);
            items.push_back(item);
        }
        // A frame lays out first and runs the systems after it, so styles that the systems write
        // in the first frame are measured only in the second.
        frames(2);
    }
    Entity title(std::size_t i) { return kids(items.at(i)).at(0); }
    // The title holds its label first and the glyph second. Here at() throws if the tree has
    // another shape, where an index would read past the end.
    Entity mark(std::size_t i) { return kids(title(i)).at(1); }
    std::vector<bool> open() {
        std::vector<bool> out;
        for (Entity e : items) out.push_back(w.get<acc::AccordionItem>(e)->open);
        return out;
    }
    float turn(std::size_t i) { return w.get<ui::NodeTransform>(mark(i))->rotation; }
};

// No frame is run here, so the checks see the scene just as it was built, before a system has
// changed it.
TEST_F(Accordion, AnItemsTree) {
    const Entity item = spawn(acc::accordion_title("Why glass?", true), root());
    EXPECT_EQ(*w.get<acc::AccordionItem>(item), (acc::AccordionItem{true, false}));
    const ui::Style& st = *w.get<ui::Style>(item);
    EXPECT_EQ(st.flex_direction, ui::FlexDirection::Column);
    // The third edge is the top and the fourth the bottom, so this is 13.6 px of space below the
    // answer. It sits on the item and not on the answer, so it must vanish along with it when the
    // item closes.
    EXPECT_EQ(st.padding, (ui::Edges{ui::Val::px(0), ui::Val::px(0), ui::Val::px(0), ui::Val::px(13.6f)}));
    // Closing cuts the height of the item while the answer stays in the tree, so without the clip
    // the answer would be drawn over the items below.
    EXPECT_EQ(st.overflow, ui::Overflow::clip());
    EXPECT_TRUE(w.has<paint::Surface>(item));

    ASSERT_EQ(kids(item).size(), 1u);
    const Entity title = kids(item)[0];
    EXPECT_EQ(names(w.component_types(title)).size(), w.component_types(title).size());
    for (bool has : {w.has<acc::Title>(title), w.has<ui::Button>(title), w.has<ui::HoverFlag>(title)}) EXPECT_TRUE(has);
    EXPECT_EQ(w.get<ui::TabIndex>(title)->value, 0);
    const ui::Style& ts = *w.get<ui::Style>(title);
    EXPECT_EQ(ts.flex_shrink, 0);
    EXPECT_EQ(ts.padding, (ui::Edges{ui::Val::px(1.6f), ui::Val::px(1.6f), ui::Val::px(14.4f), ui::Val::px(14.4f)}));
    EXPECT_EQ(ts.align_items, ui::Align::Center);
    EXPECT_EQ(ts.justify_content, ui::Justify::SpaceBetween);

    ASSERT_EQ(kids(title).size(), 2u);
    const ui::TextBlock& label = *w.get<ui::TextBlock>(kids(title)[0]);
    EXPECT_EQ(label.text, "Why glass?");
    EXPECT_EQ(label.font.weight, 600);
    EXPECT_EQ(label.font.size, 12.48f);
    EXPECT_EQ(label.color, LIGHT.ink);
    const Entity glyph = kids(title)[1];
    EXPECT_TRUE(w.has<acc::Mark>(glyph));
    EXPECT_EQ(w.get<ui::TextBlock>(glyph)->text, velmor_client::assets::icon_text("plus"));
    EXPECT_EQ(w.get<ui::TextBlock>(glyph)->font.size, 12);
    const ui::Color soft = w.get<ui::TextBlock>(glyph)->color;
    EXPECT_NEAR(soft.r, 0.7f * LIGHT.ink.r + 0.3f * LIGHT.ink_muted.r, 1e-6f);
    // The item is open, yet its glyph is not turned: the rotation is brought in by the animation
    // system, which has not run.
    EXPECT_EQ(w.get<ui::NodeTransform>(glyph)->rotation, 0);
}

// Opening item 2 closes item 1. A second click on the open title closes that too, so having none
// open is allowed.
TEST_F(Accordion, AnExclusiveAccordionKeepsAtMostOneOpen) {
    build(false, {false, true, false});
    click(title(2));
    EXPECT_EQ(open(), (std::vector<bool>{false, false, true}));
    click(title(2));
    EXPECT_EQ(open(), (std::vector<bool>{false, false, false}));
}

TEST_F(Accordion, AMultipleAccordionOpensEachOnItsOwn) {
    build(true, {false, false, false});
    click(title(0));
    click(title(2));
    EXPECT_EQ(open(), (std::vector<bool>{true, false, true}));
    click(title(0));
    EXPECT_EQ(open(), (std::vector<bool>{false, false, true}));
}

// Focus stays on a title after it is toggled, so the second Space acts on the same title and
// closes it again.
TEST_F(Accordion, TabReachesTheTitlesAndEnterOrSpaceToggles) {
    build(true, {false, false});
    key(ui::Key::Tab);
    EXPECT_EQ(focused(), title(0));
    key(ui::Key::Enter);
    EXPECT_EQ(open(), (std::vector<bool>{true, false}));
    key(ui::Key::Tab);
    EXPECT_EQ(focused(), title(1));
    key(ui::Key::Space);
    EXPECT_EQ(open(), (std::vector<bool>{true, true}));
    key(ui::Key::Space);
    EXPECT_EQ(open(), (std::vector<bool>{true, false}));
}

TEST_F(Accordion, ADisabledTitleRefusesPointerAndKeys) {
    build(false, {false, false});
    w.insert(title(1), ui::Disabled{});
    frame();
    click(title(1));
    // Focus is put on the title directly, so the key is tried on it even if Tab would pass a
    // disabled title by.
    ui::set_focus(w, title(1), ui::FocusCause::Keyboard);
    key(ui::Key::Enter);
    EXPECT_EQ(open(), (std::vector<bool>{false, false}));
}

TEST_F(Accordion, ClosedItemsShowTheirTitleAndLaterItemsAHairline) {
    build(false, {false, true, false});
    frame();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The width of the hairline: 0 for the first item and 1 for the later ones. It enters the
        // border, the alpha of the painted line and the expected height, which have to agree.
        const float d = i == 0 ? 0.0f : 1.0f;
        const ui::Style& st = *w.get<ui::Style>(items[i]);
        EXPECT_EQ(st.border, (ui::Edges{ui::Val::px(0), ui::Val::px(0), ui::Val::px(d), ui::Val::px(0)}));
        const paint::Surface& s = *w.get<paint::Surface>(items[i]);
        ASSERT_EQ(s.layers.size(), 1u);
        // The first item has a layer as well, with its alpha multiplied by 0, so the count of
        // layers is the same for each item.
        EXPECT_EQ(s.layers[0], paint::Layer(paint::Inset{glass::dress::times_alpha(LIGHT.line, d), 0, 1, 0, 0, 0}));
        const float title_h = node(title(i)).computed.size.y;
        const float item_h = node(items[i]).computed.size.y;
        // The open item adds 60 for the answer, 13.6 of bottom padding and 1 for the hairline,
        // 74.6 px more than its title. A closed one adds only the hairline, so the padding has to
        // be cut off along with the answer.
        if (i == 1) EXPECT_NEAR(item_h, title_h + 60 + 13.6f + d, 1) << "open: all of it (rounded to pixels)";
        else EXPECT_NEAR(item_h, title_h + d, 0.01f) << "closed: the title row";
    }
    // Reordering moves the hairline to the new first item.
    w.insert_child(box, 0, items[2]);
    frames(2);
    EXPECT_EQ(w.get<acc::AccordionItem>(items[2])->divided, false);
    EXPECT_EQ(w.get<acc::AccordionItem>(items[0])->divided, true);
    EXPECT_EQ(w.get<ui::Style>(items[2])->border.top, ui::Val::px(0));
}

TEST_F(Accordion, TheGlyphTurnsByAnEaseToFortyFiveDegrees) {
    build(false, {false, false});
    click(title(0));
    frame(1.0 / 60.0);
    // Each frame covers the share 1 - exp(-dt / 0.07) of the way that is left. The click itself
    // runs no system, so this frame is the first step, starting from a turn of 0.
    const float k = 1 - std::exp(-(1.0f / 60.0f) / 0.07f);
    EXPECT_NEAR(turn(0), k * acc::OPEN_TURN, 1e-5f);
    EXPECT_NEAR(k, 0.212f, 0.001f) << "about a fifth per frame at 60 per second";
    const float before = turn(0);
    frame(0.5);
    // With the cap, the step covers about 0.51 of the rest and the glyph stands at about 0.61 of
    // the full turn. Without it, half a second would cover more than 0.99 of the rest and the
    // glyph would seem to jump.
    const float k50 = 1 - std::exp(-0.05f / 0.07f);
    EXPECT_NEAR(turn(0), before + k50 * (acc::OPEN_TURN - before), 1e-5f) << "a long frame counts as 50 ms";
    frames(60);
    // The ease alone only draws nearer to its target, so exact equality requires the animation to
    // land on it once it is close.
    EXPECT_EQ(turn(0), acc::OPEN_TURN) << "settled exactly";
    EXPECT_EQ(turn(1), 0);
    click(title(0));
    frames(60);
    EXPECT_EQ(turn(0), 0);
}

// The systems take the first child as the title only if it is one. Here the content is put in
// front of it, and the item must keep its style and get no hairline layer, even over several
// frames.
TEST_F(Accordion, AnItemWhoseFirstChildIsNotItsTitleIsLeftAsBuilt) {
    box = w.spawn(ui::UiNode{}, acc::Accordion{false});
    w.set_parent(box, root());
    const Entity item = spawn(acc::accordion_title("Odd", false), box);
    const Entity content = w.spawn(ui::UiNode{}, sized(100, 50));
    w.insert_child(item, 0, content);
    const ui::Style style = *w.get<ui::Style>(item);
    frames(3);
    EXPECT_EQ(*w.get<ui::Style>(item), style);
    EXPECT_TRUE(w.get<paint::Surface>(item)->layers.empty());
}

} // namespace
} // namespace bars_test

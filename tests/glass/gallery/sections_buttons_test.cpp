// The buttons section: five rows of buttons whose looks are all held, whatever the pointer does.
#include "section_world.hpp"

#include "glass/button/button.hpp"
#include "glass/dress/state.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/paint/surface.hpp"

namespace gallery_test {
namespace {

namespace glass = velmor_client::glass;
namespace dress = glass::dress;

// Builds the buttons section in a test world and checks it twice: first what each button is at
// rest, then that a pointer pressing each one in turn leaves its painted surface unchanged. Both
// tests start from the same build call and find the buttons by walking the entity tree. The two
// accessors dereference whatever the world returns, so they may only be given entities that carry
// the component they read.
struct ButtonsSection : SectionWorld {
    std::uint8_t look(Entity e) const { return w.get<dress::State>(e)->code; }
    std::uint8_t variant(Entity e) const { return w.get<glass::button::Button>(e)->variant; }
};

TEST_F(ButtonsSection, TwentySixButtonsInThreeSizesAndTwoHeldLooks) {
    const Entity section = build(gallery::buttons_section);
    const std::vector<Entity> rows = children(section);
    ASSERT_EQ(rows.size(), 5u);
    // One count per row, indexed by the row number, so the size check above must stop the test
    // before the loop could run past the end. The counts add up to the total expected below: 6 + 6
    // + 6 + 4 + 4 = 26.
    const std::vector<std::size_t> counts{6, 6, 6, 4, 4};
    std::size_t total = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const std::vector<Entity> buttons = children(rows[r]);
        ASSERT_EQ(buttons.size(), counts[r]);
        total += buttons.size();
        std::vector<std::string> labels;
        std::vector<int> variants, looks;
        for (Entity b : buttons) {
            ASSERT_TRUE(w.has<glass::button::Button>(b));
            EXPECT_FALSE(w.has<ui::Disabled>(b)) << "the disabled ones are a look only";
            labels.push_back(texts(b).at(0));
            variants.push_back(variant(b));
            looks.push_back(look(b));
        }
        // The first three rows use their own index as the size, 0 to 2. The two rows of held looks
        // both use size 1.
        const float height = glass::button::size_row(r < 3 ? std::uint8_t(r) : 1).height;
        for (Entity b : buttons) EXPECT_NEAR(node(b).computed.size.y, height, 0.5f);
        if (r < 3) {
            EXPECT_EQ(labels,
                      (std::vector<std::string>{"Primary", "Secondary", "Quiet", "Danger", "Disabled", "Disabled"}));
            EXPECT_EQ(variants, (std::vector<int>{0, 1, 2, 3, 1, 0}));
            // The two disabled samples carry look code 3 but no Disabled component, and differ
            // from each other in variant, 1 and then 0.
            EXPECT_EQ(looks, (std::vector<int>{0, 0, 0, 0, 3, 3}));
        } else {
            EXPECT_EQ(labels, (std::vector<std::string>{"Primary", "Secondary", "Quiet", "Danger"}));
            EXPECT_EQ(variants, (std::vector<int>{0, 1, 2, 3}));
            // The round brackets matter: they make four copies of one look, while braces would
            // make a list of two numbers.
            EXPECT_EQ(looks, (std::vector<int>(4, r == 3 ? dress::HOVERED : dress::PRESSED)));
        }
    }
    EXPECT_EQ(total, 26u);
}

TEST_F(ButtonsSection, HeldLooksIgnoreThePointer) {
    const Entity section = build(gallery::buttons_section);
    // A button of the kit without a held look, beside the section: it does follow the pointer.
    const Entity free = spawn(glass::button::button_with_label({"Free", 1, glass::button::PRIMARY}));
    settle(60);
    const std::vector<Entity> buttons = all_with<glass::button::Button>(section);
    ASSERT_EQ(buttons.size(), 26u);
    std::vector<glass::paint::Surface> before;
    for (Entity b : buttons) before.push_back(*w.get<glass::paint::Surface>(b));
    // Copied by value like the others, so that later frames cannot alter what the final comparison
    // is made against.
    const glass::paint::Surface free_before = *w.get<glass::paint::Surface>(free);

    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        point_at(buttons[i]);
        press(true);
        settle(30);
        EXPECT_EQ(*w.get<glass::paint::Surface>(buttons[i]), before[i]);
        // Released before moving on, so that the next button gets a press of its own.
        press(false);
        settle(2);
    }
    point_at(free);
    settle(60);
    // The control for the loop above: if the pointer reached nothing at all, the held buttons
    // would pass, but this one would fail.
    EXPECT_NE(*w.get<glass::paint::Surface>(free), free_before);
}

} // namespace
} // namespace gallery_test

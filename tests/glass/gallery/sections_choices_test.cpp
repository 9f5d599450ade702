// The toggles and choices sections: the starting state of every sample, held looks on the "Held"
// switches, and refusals of the disabled ones.
#include "section_world.hpp"

#include "glass/button/button.hpp"
#include "glass/dress/state.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/icon_button/icon_button.hpp"
#include "glass/paint/surface.hpp"
#include "glass/segmented/segmented.hpp"

namespace gallery_test {
namespace {

namespace glass = velmor_client::glass;
namespace dress = glass::dress;

// Builds the toggles and the choices sections and checks how each sample starts, then drives the
// pointer to see which samples change. The helpers turn an entity's state into a short string, so
// that a whole row can be compared with one list, and the interaction tests compare the same
// strings before and after a click. Held switches are judged by the painted surface of their knob
// instead, because a press shows there and not in the string. Samples are found by their position
// among their parent's children, so reordering a section means changing the indexes here.
struct ChoiceSections : SectionWorld {
    // "c" checked, "d" disabled, "h1" a held look of 1, in that order.
    std::string start(Entity e) const {
        // The order of the appended parts is fixed, so one state has one spelling: checked with a
        // held look of 2 is "ch2", checked and disabled is "cd", and a plain sample is the empty
        // string.
        std::string s;
        if (w.has<ui::Checked>(e)) s += "c";
        if (w.has<ui::Disabled>(e)) s += "d";
        if (const auto* look = w.get<dress::State>(e)) s += "h" + std::to_string(look->code);
        return s;
    }
    std::vector<std::string> starts(const std::vector<Entity>& list) const {
        std::vector<std::string> out;
        for (Entity e : list) out.push_back(start(e));
        return out;
    }
    std::vector<std::string> first_texts(const std::vector<Entity>& list) const {
        std::vector<std::string> out;
        // An entity without any text still adds an empty string, which keeps the list in step with
        // the entities it was made from.
        for (Entity e : list) out.push_back(texts(e).empty() ? "" : texts(e).front());
        return out;
    }
};

TEST_F(ChoiceSections, TogglesStartAsListed) {
    const Entity section = build(gallery::toggles_section);
    const std::vector<Entity> rows = children(section);
    ASSERT_EQ(rows.size(), 2u);

    const std::vector<Entity> buttons = children(rows[0]);
    ASSERT_EQ(buttons.size(), 9u);
    // The row mixes two kinds: the first four are toggles with a label, the other five are icon
    // buttons, which the loop below starts on at index 4. The count of nine must hold before this
    // range is cut.
    const std::vector<Entity> toggles(buttons.begin(), buttons.begin() + 4);
    EXPECT_EQ(first_texts(toggles), (std::vector<std::string>{"Bold", "Italic", "Disabled", "Disabled"}));
    EXPECT_EQ(starts(toggles), (std::vector<std::string>{"", "c", "d", "cd"}));
    std::vector<float> heights;
    std::vector<int> variants;
    for (std::size_t i = 4; i < buttons.size(); ++i) {
        EXPECT_EQ(w.get<glass::icon_button::IconButton>(buttons[i])->icon, "plus");
        EXPECT_EQ(start(buttons[i]), "");
        // Rounded because the lists are compared exactly, and a fraction of a pixel from the
        // layout would fail them.
        heights.push_back(std::round(node(buttons[i]).computed.size.y));
        variants.push_back(w.get<glass::button::Button>(buttons[i])->variant);
    }
    EXPECT_EQ(heights, (std::vector<float>{36, 44, 52, 44, 44}));
    // The first three icon buttons share variant 2 and differ in height, 36, 44 and 52. The last
    // two are both 44 high and differ in variant, 0 and 2.
    EXPECT_EQ(variants, (std::vector<int>{2, 2, 2, 0, 2}));

    const std::vector<Entity> switches = children(rows[1]);
    EXPECT_EQ(first_texts(switches), (std::vector<std::string>{"Wi-Fi", "Bluetooth", "Hotspot", "Disabled", "Disabled",
                                                               "Held", "Held", "Held"}));
    EXPECT_EQ(texts(switches[2]), (std::vector<std::string>{"Hotspot", "Share this connection"}));
    // Comparing the whole list also fixes the number of switches at eight. The last three carry
    // held looks, of which only the final one is checked as well.
    EXPECT_EQ(starts(switches), (std::vector<std::string>{"", "c", "", "d", "cd", "h1", "h2", "ch2"}));
}

TEST_F(ChoiceSections, HeldSwitchesKeepTheirLooksUnderThePointer) {
    const Entity section = build(gallery::toggles_section);
    const std::vector<Entity> switches = children(children(section)[1]);
    settle(60);
    // A switch shows a press on its knob; a held one keeps the look it holds while pressed.
    const auto knob_while_pressed = [&](Entity row) {
        // The knob is reached by position: the second child of the row, then the first child of
        // that.
        const Entity knob = children(children(row)[1])[0];
        // A copy, since the component itself may be repainted while the button is down.
        const glass::paint::Surface before = *w.get<glass::paint::Surface>(knob);
        point_at(row);
        press(true);
        settle(30);
        const glass::paint::Surface during = *w.get<glass::paint::Surface>(knob);
        // Read first, released after: once the press ends, the knob no longer tells whether it had
        // followed it.
        press(false);
        settle(2);
        return std::pair{before, during};
    };
    // Indexes 5 to 7 are the switches labelled "Held", which start as "h1", "h2" and "ch2".
    for (std::size_t i : {5u, 6u, 7u}) {
        SCOPED_TRACE(i);
        const auto [before, during] = knob_while_pressed(switches[i]);
        EXPECT_EQ(during, before);
    }
    // The same steps on a switch without a held look prove that the press arrives and that the
    // surfaces can differ.
    const auto [before, during] = knob_while_pressed(switches[0]);
    EXPECT_NE(during, before) << "a switch without a held look shows the press";
}

TEST_F(ChoiceSections, ThreeBoxesCheckedTeamChosenWeekSelected) {
    const Entity section = build(gallery::choices_section);
    const std::vector<Entity> parts = children(section);
    ASSERT_EQ(parts.size(), 3u);

    const std::vector<Entity> boxes = children(parts[0]);
    EXPECT_EQ(first_texts(boxes), (std::vector<std::string>{"Email", "Push", "Digest", "Disabled", "Disabled"}));
    EXPECT_EQ(texts(boxes[2]), (std::vector<std::string>{"Digest", "Once a week"}));
    EXPECT_EQ(starts(boxes), (std::vector<std::string>{"", "c", "c", "d", "cd"}));
    for (Entity b : boxes) EXPECT_TRUE(w.has<ui::Checkbox>(b));

    const Entity group = parts[1];
    EXPECT_TRUE(w.has<ui::RadioGroup>(group));
    const std::vector<Entity> plan = children(group);
    ASSERT_EQ(plan.size(), 4u);
    EXPECT_EQ(text(plan[0]).text, "PLAN");
    // The group's first child is its heading, so the radios begin at the second. The count of four
    // above keeps this range valid.
    const std::vector<Entity> radios(plan.begin() + 1, plan.end());
    EXPECT_EQ(first_texts(radios), (std::vector<std::string>{"Solo", "Team", "Organization"}));
    EXPECT_EQ(texts(radios[1]), (std::vector<std::string>{"Team", "Up to ten people"}));
    EXPECT_EQ(starts(radios), (std::vector<std::string>{"", "c", "d"}));

    const std::vector<Entity> segmented = children(parts[2]);
    ASSERT_EQ(segmented.size(), 1u);
    // Searched for below the single segmented control rather than taken as its direct children, so
    // the test does not depend on how deep the segments lie.
    const std::vector<Entity> segments = all_with<glass::segmented::Segment>(segmented[0]);
    EXPECT_EQ(first_texts(segments), (std::vector<std::string>{"Day", "Week", "Month"}));
    EXPECT_EQ(starts(segments), (std::vector<std::string>{"", "c", ""}));
}

TEST_F(ChoiceSections, DisabledOnesRefuseAndSoloTakesTheChoice) {
    const Entity section = build(gallery::choices_section);
    const std::vector<Entity> parts = children(section);
    const std::vector<Entity> boxes = children(parts[0]);
    const std::vector<Entity> plan = children(parts[1]);
    settle(2);
    // One disabled box starts unchecked, the other checked, so a click that wrongly set or wrongly
    // cleared the mark would show in one of them. The third is the disabled radio.
    for (Entity refused : {boxes[3], boxes[4], plan[3]}) {
        const std::string was = start(refused);
        click(refused);
        frame();
        EXPECT_EQ(start(refused), was);
    }
    // The refused click on the last radio must not have cleared the choice either: Team is still
    // the one checked.
    EXPECT_EQ(starts({plan[1], plan[2], plan[3]}), (std::vector<std::string>{"", "c", "d"}));
    click(plan[1]);
    frame();
    // One click changes two radios: Solo gains the mark and Team loses it, while the disabled one
    // stays as it was.
    EXPECT_EQ(starts({plan[1], plan[2], plan[3]}), (std::vector<std::string>{"c", "", "d"}));
    click(boxes[0]);
    frame();
    // A box has no such exclusion: it simply goes from unmarked to checked.
    EXPECT_EQ(start(boxes[0]), "c");
}

} // namespace
} // namespace gallery_test

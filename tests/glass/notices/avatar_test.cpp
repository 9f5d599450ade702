/*
 * Follows an avatar from its name to its place in the paint order. The initials are checked as a
 * plain function, then spawned avatars for their size and text, then a group for how it marks and
 * overlaps its members. The stacking system is run by hand, so a test can look at the marks just
 * before and just after it.
 */
#include "glass/avatar/avatar.hpp"
#include "rig.hpp"

#include <engine/ecs.hpp>

namespace glass = velmor_client::glass;
namespace avatar = glass::avatar;
using namespace notices_test;

namespace {

// Runs of white space separate the words, and those at either end count for nothing. A third word
// is ignored, so three names still give two initials. The result can be longer than two
// characters: sharp s becomes SS, and with the T of the second word that makes SST.
TEST(Initials, FirstCharacterOfTheFirstTwoWordsInFullUpperCase) {
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"ada lovelace", "AL"},
        {"ada", "A"},
        {"  ada \t\n  lovelace  ", "AL"},
        {"ada king lovelace", "AK"},
        {"", ""},
        {" \u2003\u00a0 ", ""},      // em space and no-break space are white space
        {"ada\u3000lovelace", "AL"}, // so is the ideographic space
        {"\u00dfen tor", "SST"},     // sharp s upper-cases to two letters
        {"\u0149ame", "\u02bcN"},    // n preceded by apostrophe: two characters
        {"\u00e9mile zola", "\u00c9Z"},
        {"#", "#"},
        {"\u203a", "\u203a"},            // a glyph stands for itself
        {"\U0001F600 x", "\U0001F600X"}, // four-byte characters stay whole
        {"\u0434\u043c\u0438\u0442\u0440\u0438\u0439 \u0438", "\u0414\u0418"},
    };
    for (const auto& c : cases) EXPECT_EQ(avatar::initials(c.name), c.initials) << c.name;
}

using Avatars = Rig;

TEST_F(Avatars, SizesComeFromTheTableOrTheGivenDiameter) {
    const struct {
        avatar::AvatarSpec spec;
        // The third field of the spec is a diameter, and zero or less means that the last field
        // picks a table row: -4 with row 1 gives 38.4. A positive diameter wins over the row, and
        // its text is 0.4 of it: 20 gives 8. So 28.8 from the table has text of 9.28, but 28.8
        // given outright has 11.52.
        float diameter, text_size, line_height, radius;
    } cases[] = {
        {{"a b", {}, 0, false, 0}, 28.8f, 9.28f, 12, 999}, {{"a b", {}, 0, false, 1}, 38.4f, 11.52f, 16, 999},
        {{"a b", {}, 0, false, 2}, 51.2f, 14.4f, 20, 999}, {{"a b", {}, -4, true, 1}, 38.4f, 11.52f, 16, 11.52f},
        {{"a b", {}, 20, false, 2}, 20, 8, 11, 999},       {{"a b", {}, 28.8f, true, 0}, 28.8f, 11.52f, 16, 8.64f},
    };
    for (const auto& c : cases) {
        const Entity a = spawn(avatar::avatar(c.spec));
        const ui::Style& s = style(a);
        EXPECT_FLOAT_EQ(s.width.value, c.diameter);
        EXPECT_FLOAT_EQ(s.height.value, c.diameter);
        // 999 is far above half of each diameter here, which makes a disc. With the fourth field
        // set the corners are 0.3 of the diameter instead: 0.3 × 38.4 = 11.52 and 0.3 × 28.8 =
        // 8.64.
        EXPECT_FLOAT_EQ(s.border_radius.top_left.value, c.radius);
        EXPECT_EQ(s.border_radius, ui::Corners::all(s.border_radius.top_left));
        EXPECT_EQ(s.flex_shrink, 0);
        EXPECT_EQ(s.align_items, ui::Align::Center);
        EXPECT_EQ(s.justify_content, ui::Justify::Center);
        ASSERT_EQ(w.children(a).size(), 1u);
        const ui::TextBlock& t = *w.get<ui::TextBlock>(child(a, 0));
        EXPECT_EQ(t.text, "AB");
        EXPECT_FLOAT_EQ(t.font.size, c.text_size);
        EXPECT_FLOAT_EQ(t.font.weight, 650);
        EXPECT_FLOAT_EQ(t.font.line_height.resolve(t.font.size), c.line_height);
        // The scene leaves the letters fully transparent, so their visible colour has to be set
        // after the spawn.
        EXPECT_EQ(t.color, (glass::dress::Color{0, 0, 0, 0}));
        EXPECT_EQ(t.line_break, engine::text::LineBreak::None);
        // The letters ignore the pointer, so it reaches the avatar under them.
        EXPECT_EQ(*w.get<ui::Pickable>(child(a, 0)), ui::Pickable::ignore());
    }
}

TEST_F(Avatars, TintIsKeptAndAnEmptyNameStillGivesTheDisc) {
    const glass::dress::Color teal{0.1f, 0.6f, 0.6f, 1};
    const Entity tinted = spawn(avatar::avatar({"Kit", teal, 0, false, 1}));
    EXPECT_EQ(*w.get<avatar::Avatar>(tinted), (avatar::Avatar{teal, false}));
    const Entity blank = spawn(avatar::avatar({"", {}, 0, false, 0}));
    EXPECT_EQ(*w.get<avatar::Avatar>(blank), avatar::Avatar{});
    EXPECT_EQ(text(child(blank, 0)), "");
    layout();
    // The tolerance leaves room for a size snapped to a whole pixel, 28.8 becoming 29.
    EXPECT_NEAR(ui::node_of(w, blank)->computed.size.x, 28.8f, 0.6f);
    EXPECT_NEAR(ui::node_of(w, blank)->computed.size.y, 28.8f, 0.6f);
}

TEST_F(Avatars, AGroupStacksItsAvatarsAndOverlapsThem) {
    ui::Style row;
    row.align_items = ui::Align::Center;
    // The negative gap makes the overlap: a member 38.4 px wide is followed by one that starts
    // 30.4 px after its own start.
    row.column_gap = ui::Val::px(-8);
    const Entity group = w.spawn(ui::UiNode{}, row, avatar::AvatarGroup{});
    w.set_parent(group, page);
    std::vector<Entity> members;
    for (const char* name : {"Ada", "Bo", "Cy"})
        members.push_back(spawn(avatar::avatar({name, {}, 0, false, 1}), group));
    const Entity plain = w.spawn(ui::UiNode{}); // not an avatar: skipped
    w.set_parent(plain, group);
    run(avatar::stack_avatars);
    for (Entity m : members) EXPECT_TRUE(w.get<avatar::Avatar>(m)->stacked);

    layout();
    for (std::size_t i = 1; i < members.size(); ++i) {
        const float end_of_last =
            ui::node_of(w, members[i - 1])->computed.position.x + ui::node_of(w, members[i - 1])->computed.size.x;
        EXPECT_NEAR(ui::node_of(w, members[i])->computed.position.x, end_of_last - 8, 1) << i;
    }
    // Later avatars are painted over earlier ones.
    const auto& stack = tree().stack;
    // Rank of a node in the paint stack. A lower rank is painted earlier and so lies underneath.
    auto at = [&](Entity e) { return std::find(stack.begin(), stack.end(), ui::node_id(w, e)) - stack.begin(); };
    EXPECT_LT(at(members[0]), at(members[1]));
    EXPECT_LT(at(members[1]), at(members[2]));

    // Unchanged children: nothing is written.
    int writes = 0;
    // The changed filter reports what was written since this system last ran. The first run
    // therefore uses up the writes made by spawning and stacking, and the count is set back to
    // zero; after that only writes made between two runs are counted.
    const engine::SystemId watch = w.register_system([&](World& world) {
        world.query<const avatar::Avatar>().changed<avatar::Avatar>().each([&](const avatar::Avatar&) { ++writes; });
    });
    ASSERT_TRUE(w.run_system(watch));
    writes = 0;
    run(avatar::stack_avatars);
    ASSERT_TRUE(w.run_system(watch));
    EXPECT_EQ(writes, 0);

    // A fourth joins: all four are marked; one taken out keeps its outline.
    const Entity fourth = spawn(avatar::avatar({"Di", {}, 0, false, 1}), group);
    EXPECT_FALSE(w.get<avatar::Avatar>(fourth)->stacked);
    run(avatar::stack_avatars);
    ASSERT_TRUE(w.run_system(watch));
    // The three older members are written again although they were already marked, because the
    // group's children changed. The count starts from the zero checked above.
    EXPECT_EQ(writes, 4);
    EXPECT_TRUE(w.get<avatar::Avatar>(fourth)->stacked);
    w.set_parent(members[0], page);
    run(avatar::stack_avatars);
    // Leaving the group does not clear the mark; the system leaves an avatar outside any group as
    // it finds it.
    EXPECT_TRUE(w.get<avatar::Avatar>(members[0])->stacked);
    // An avatar outside any group stays unstacked.
    const Entity alone = spawn(avatar::avatar({"Ed", {}, 0, false, 1}));
    run(avatar::stack_avatars);
    EXPECT_FALSE(w.get<avatar::Avatar>(alone)->stacked);
}

} // namespace

// The composer and the form fields: growing lines, Return and Shift+Return, hints that show
// while a field is empty, the composer's hint and asks row, the outline of the focused field's
// plate, and the lit choices.
#include "view_fixture.hpp"

#include "glass/plate/look.hpp"
#include "view/blocks.hpp"

#include <engine/ecs/query.hpp>

namespace view_test {
namespace {

using namespace engine::ui;
namespace plate = velmor_client::glass::plate;

const engine::Modifiers SHIFT{false, false, true, false};

class Composer : public Views {
protected:
    // Opens the group and puts the focus in its composer. The frames come before the click because
    // the composer is not displayed until a conversation is open. The link's end is handed back so
    // that a test can read the commands sent.
    LinkEnd open_group() {
        LinkEnd end = signed_in();
        state().mode = app::ComposerMode::Conversation;
        state().open_id = LAUNCH;
        frames();
        click(field(app::Field::Composer));
        return end;
    }
    // The link runs from hint to field only, so finding a field's hint means going through all
    // hints. The result is a null entity when none points to it.
    Entity hint_of(Entity field_entity) {
        Entity found;
        world().query<const view::Hint>().each([&](Entity e, const view::Hint& h) {
            if (h.field == field_entity) found = e;
        });
        return found;
    }
    // A field without a line count reads as 0, which no expectation here accepts.
    float lines() { return world().get<EditableText>(field(app::Field::Composer))->lines.value_or(0); }
};

TEST_F(Composer, GrowsFromOneToSixLinesThenScrolls) {
    LinkEnd end = open_group();
    // Keys and typed text go to the focused field, so the rest of the test would mean nothing
    // without this.
    ASSERT_EQ(engine::ui::focused(world()), field(app::Field::Composer));
    EXPECT_EQ(lines(), 1);
    const Entity box = world().parent(world().parent(field(app::Field::Composer)));
    const float one_line = box_of(box)[3];
    std::vector<float> heights;
    // Each round adds one line, so heights[i] belongs to i + 2 lines: heights[0] is two lines,
    // heights[4] six, heights[5] seven and heights[6] eight.
    for (int n = 2; n <= 8; ++n) {
        key("Return", SHIFT);
        type("line");
        frames();
        EXPECT_EQ(lines(), std::min(n, 6)) << n << " lines";
        heights.push_back(box_of(box)[3]);
    }
    EXPECT_GT(heights[0], one_line);
    EXPECT_GT(heights[4], heights[3]); // six lines are taller than five
    EXPECT_EQ(heights[5], heights[4]); // seven show six
    EXPECT_LE(heights[6], 160);
    // Seven breaks were typed with Shift held, and none of them may have gone out as a message.
    EXPECT_TRUE(only<link::Command::Send>(drain(end.commands)).empty());
}

TEST_F(Composer, ReturnSendsAndShiftReturnBreaksTheLine) {
    LinkEnd end = open_group();
    type("hello");
    key("Return", SHIFT);
    type("@fox");
    EXPECT_EQ(world().get<EditableText>(field(app::Field::Composer))->text, "hello\n@fox");
    key("Return");
    frames();
    // Other commands may have gone down the link as well; only the sends are kept, so the count is
    // about messages alone.
    const auto sent = only<link::Command::Send>(drain(end.commands));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "hello\n@fox");
    // Sending also empties the field, ready for the next message.
    EXPECT_EQ(world().get<EditableText>(field(app::Field::Composer))->text, "");
}

TEST_F(Composer, HintsShowOnlyWhileTheirFieldIsEmpty) {
    LinkEnd end = open_group();
    const Entity hint = hint_of(field(app::Field::Composer));
    ASSERT_TRUE(hint);
    // Inherited, not Visible: a shown hint still disappears along with a hidden parent.
    EXPECT_EQ(*world().get<Visibility>(hint), Visibility::Inherited);
    type("h");
    EXPECT_EQ(*world().get<Visibility>(hint), Visibility::Hidden);
    // Emptying the field by hand brings the hint back, so it follows the text as it is now and not
    // whether something was once typed.
    key("Backspace");
    EXPECT_EQ(*world().get<Visibility>(hint), Visibility::Inherited);

    // A hint whose field is gone stays hidden.
    const Entity lone_field = world().spawn(UiNode{}, Style{}, EditableText{}, TextBlock{});
    const Entity lone_hint = world().spawn(UiNode{}, Style{}, TextBlock{}, view::Hint{lone_field});
    frames();
    EXPECT_EQ(*world().get<Visibility>(lone_hint), Visibility::Inherited);
    // The hint now points to an entity that no longer exists. That has to count as a reason to
    // hide, not as an empty field.
    world().despawn(lone_field);
    frames();
    EXPECT_EQ(*world().get<Visibility>(lone_hint), Visibility::Hidden);
}

TEST_F(Composer, TheHintNamesTheConversationAndTheAsksRowItsAgents) {
    LinkEnd end = signed_in();
    // The hint and the asks row are looked up once and used to the end, so switching conversations
    // must change them in place.
    const Entity hint = hint_of(field(app::Field::Composer));
    auto hint_text = [&] { return world().get<TextBlock>(hint)->text; };
    const Entity asks = region(Region::Asks);
    EXPECT_EQ(hint_text(), "Message");

    state().mode = app::ComposerMode::Conversation;
    state().open_id = DM_ANN;
    frames();
    EXPECT_EQ(hint_text(), "Message Ann Lee");
    // A direct message has nobody to choose from, so its asks row stays empty, unlike a group's
    // below.
    EXPECT_TRUE(children(asks).empty());

    state().open_id = LAUNCH;
    frames();
    EXPECT_EQ(hint_text(), "Message launch-plan");
    EXPECT_EQ(texts(asks), std::vector<std::string>{"Nobody is asked yet. Write @handle to ask an agent."});

    click(field(app::Field::Composer));
    type("@fox look");
    // The texts are the lead word, the letter in the agent's avatar and its handle; the last two
    // belong to a single chip.
    EXPECT_EQ(texts(asks), (std::vector<std::string>{"asks", "F", "@fox"}));
    const auto chips = under<plate::Plate>(asks);
    ASSERT_EQ(chips.size(), 1u);
    // Entities are remembered rather than texts, because a rebuild would spawn new ones that read
    // just the same.
    const auto shown = children(asks);

    // More text that asks the same agent rebuilds nothing.
    type(" at this");
    EXPECT_EQ(children(asks), shown);
}

TEST_F(Composer, TheFocusedFieldsPlateIsOutlined) {
    state().dialog = app::Dialog::SignIn{std::nullopt, SignInStep::Address{true}};
    state().dirty_panel = true;
    frames(2);
    const Entity address = field(app::Field::Address), token = field(app::Field::Token);
    // Climbs from the field to the nearest ancestor marked as a Shell and reads the edge of its
    // plate. Without one the result is empty, which matches neither colour, so the test fails
    // instead of passing by chance.
    auto outline = [&](Entity f) {
        for (Entity up = world().parent(f); up; up = world().parent(up))
            if (world().has<view::Shell>(up)) return world().get<plate::Plate>(up)->edge;
        return std::optional<engine::ui::Color>{};
    };
    const engine::ui::Color quiet{0.12f, 0.14f, 0.26f, 0.09f}, lit = engine::ui::hex(0x1C68B5, 0.65f);
    // The panel's first field has the focus as it opens.
    EXPECT_EQ(outline(address), lit);
    EXPECT_EQ(outline(token), quiet);
    // Both plates are checked after each click: lighting the new field is half the work, quieting
    // the old one is the other half.
    click(token);
    EXPECT_EQ(outline(address), quiet);
    EXPECT_EQ(outline(token), lit);
    click(address);
    EXPECT_EQ(outline(address), lit);
    EXPECT_EQ(outline(token), quiet);
}

TEST_F(Composer, ChoicesAreLitOnlyInTheFormsThatChooseThem) {
    signed_in();
    // The choice is spawned by hand and no panel is marked dirty. What lights it is the state's
    // dialog compared with its id, frame by frame.
    const Entity choice = world().spawn(UiNode{}, Style{}, plate::Plate{}, view::Choice{ANN});
    state().dialog = app::Dialog::NewGroup{{ANN}};
    frames();
    EXPECT_EQ(world().get<plate::Plate>(choice)->tint, engine::ui::hex(0x1C68B5, 0.22f));
    EXPECT_EQ(world().get<plate::Plate>(choice)->edge, engine::ui::hex(0x1C68B5, 0.8f));
    // This dialog picks nobody, so the same choice must fall back to the quiet tint and not keep
    // the light from the form before.
    state().dialog = app::Dialog::Members{LAUNCH};
    frames();
    EXPECT_EQ(world().get<plate::Plate>(choice)->tint, (engine::ui::Color{0.12f, 0.14f, 0.26f, 0.045f}));
    // This form holds one id where the group form holds a list; a match lights the choice in the
    // same way.
    state().dialog = app::Dialog::NewAgent{ANN};
    frames();
    EXPECT_EQ(world().get<plate::Plate>(choice)->edge, engine::ui::hex(0x1C68B5, 0.8f));
    // Lighting touches the tint and the edge and leaves the ink unset.
    EXPECT_FALSE(world().get<plate::Plate>(choice)->ink);
}

} // namespace
} // namespace view_test

// The views' building blocks in a bare world: what each spawns and with which values, and the
// small rules behind them (unread text, avatar colours, dot sizes, head lines, org glyphs).
#include "view_fixture.hpp"

#include "glass/avatar/look.hpp"
#include "glass/plate/look.hpp"
#include "glass/row/look.hpp"
#include "theme/pulse.hpp"
#include "view/blocks.hpp"
#include "view/glass.hpp"
#include "view/region.hpp"
#include "view/signin_panel.hpp"

#include <engine/ecs/query.hpp>

namespace view_test {
namespace {

using namespace engine::ui;
namespace plate = velmor_client::glass::plate;

// Nothing runs frames here: a test calls a building block and reads the components straight off
// what it spawned. Sizes from layout are therefore out of reach, and the last test below uses the
// Views fixture instead.
class Blocks : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ui::install_bridge(world);
        parent = world.spawn(UiNode{}, Style{});
        // DARK outlives a single test, while the world does not. It is set back here so that the
        // exact colours expected below hold whatever ran before.
        velmor_client::theme::DARK = 0;
    }
    view::Spawner at() { return {world, parent}; }
    // Copies the children into a vector, so the list stays as it was even if the test goes on to
    // spawn or despawn.
    std::vector<Entity> kids(Entity e) {
        const auto s = world.children(e);
        return {s.begin(), s.end()};
    }
    // Keeps the entities under parent that carry T, in the order of the walk. The presence dot
    // test depends on that order when it takes the last one.
    template <class T> std::vector<Entity> with() {
        std::vector<Entity> out;
        for (Entity e : world.descendants(parent))
            if (world.has<T>(e)) out.push_back(e);
        return out;
    }
    engine::World world;
    Entity parent;
};

TEST_F(Blocks, UnreadCountsReadAsDigitsUpTo99) {
    EXPECT_EQ(view::unread_text(1), "1");
    EXPECT_EQ(view::unread_text(99), "99");
    EXPECT_EQ(view::unread_text(100), "99+");
    // A count of zero spawns no badge at all, not an empty one, so a row without unread messages
    // gives it no space.
    view::unread_badge(at(), 0);
    EXPECT_TRUE(kids(parent).empty());
}

TEST_F(Blocks, AnActorsColourComesFromItsIdModuloSeven) {
    wire::Uuid zero{};
    EXPECT_EQ(view::avatar_colour(zero), engine::ui::hex(0xF26B4A));
    wire::Uuid one{};
    one.bytes[15] = 1;
    EXPECT_EQ(view::avatar_colour(one), engine::ui::hex(0xF0A51E));
    // Seven leaves the remainder 0, so this id shares the colour of the zero id. The palette wraps
    // round and different actors can look alike.
    wire::Uuid seven{};
    seven.bytes[15] = 7;
    EXPECT_EQ(view::avatar_colour(seven), engine::ui::hex(0xF26B4A));
    // 256 ≡ 4 (mod 7): the byte above counts by its place.
    wire::Uuid place{};
    place.bytes[14] = 1;
    EXPECT_EQ(view::avatar_colour(place), engine::ui::hex(0x2D8CE8));
    EXPECT_EQ(view::avatar_colour(id(5)), view::avatar_colour(id(5)));
}

TEST_F(Blocks, PresenceDotsPulseWhileAnAgentIsBusyOrQueued) {
    // A dot is 0.26 of the avatar's size but at least 7: for 14 that gives 3.64, raised to 7, and
    // for 36 it gives 9.36, which stands.
    EXPECT_FLOAT_EQ(view::presence_dot_size(14), 7);
    EXPECT_FLOAT_EQ(view::presence_dot_size(36), 9.36f);
    const wire::Actor fox = actor(FOX, wire::ActorKind::Agent, "fox", "Fox");
    for (std::uint8_t tone = 0; tone <= 4; ++tone) {
        // Clears the previous tone's avatar, or the search below would find its dot as well.
        world.despawn_children(parent);
        view::actor_avatar(at(), fox, velmor_client::ledger::Status{"", "working", tone}, 36);
        const auto dots = with<BackgroundColor>();
        ASSERT_FALSE(dots.empty());
        // The dot has to be the last entity with a background, since other pieces of the avatar
        // may carry one too.
        const Entity dot = dots.back();
        // Tones 0 and 1 pulse, 2 to 4 keep still. The tone is printed as an int because a
        // std::uint8_t would be streamed as a character.
        EXPECT_EQ(world.has<velmor_client::theme::Pulse>(dot), tone < 2) << int(tone);
        EXPECT_EQ(world.get<Style>(dot)->width, Val::px(36 * 0.26f));
    }
    world.despawn_children(parent);
    // Without a status there is no dot to pulse, and nothing else with a background either; only
    // the avatar itself is left.
    view::actor_avatar(at(), fox, std::nullopt, 36);
    EXPECT_TRUE(with<velmor_client::theme::Pulse>().empty());
    EXPECT_TRUE(with<BackgroundColor>().empty()); // no ring
    // The kit's avatar, in the actor's colour, a rounded square for an agent.
    const auto avatars = with<velmor_client::glass::avatar::Avatar>();
    ASSERT_EQ(avatars.size(), 1u);
    EXPECT_EQ(world.get<velmor_client::glass::avatar::Avatar>(avatars[0])->tint, view::avatar_colour(FOX));
    EXPECT_EQ(world.get<Style>(avatars[0])->border_radius, Corners::all(Val::px(0.3f * 36)));
}

TEST_F(Blocks, AFormFieldIsALabelAndAPlateAroundTheTaggedField) {
    // The returned entity is the editable field deep inside, not the column around it. Callers can
    // focus or read it at once, but must start from the parent to reach the label and the plate.
    const Entity f = view::form_field(at(), "EMAIL", app::Field{app::Field::Email}, "ann@", "the address");
    ASSERT_EQ(kids(parent).size(), 1u);
    const Entity column = kids(parent)[0];
    const auto parts = kids(column);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(world.get<TextBlock>(parts[0])->text, "EMAIL");
    EXPECT_FLOAT_EQ(world.get<TextBlock>(parts[0])->font.size, 11.5f);
    EXPECT_TRUE(world.has<view::Shell>(parts[1]));
    EXPECT_EQ(world.get<plate::Plate>(parts[1])->tint, (engine::ui::Color{0.12f, 0.14f, 0.26f, 0.045f}));
    EXPECT_EQ(*world.get<app::Field>(f), app::Field{app::Field::Email});
    EXPECT_EQ(world.get<EditableText>(f)->text, "ann@");
    EXPECT_EQ(world.get<EditableText>(f)->lines, std::optional<float>(1));
    EXPECT_FALSE(world.get<EditableText>(f)->mask);
    EXPECT_EQ(world.get<TextBlock>(f)->font.size, 14);
    EXPECT_TRUE(world.has<TabIndex>(f));
    // The hint is an entity of its own that points back to its field. Absolute placement keeps it
    // out of the flow, so showing or hiding it does not move the text.
    const auto hints = with<view::Hint>();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(world.get<view::Hint>(hints[0])->field, f);
    EXPECT_EQ(world.get<TextBlock>(hints[0])->text, "the address");
    EXPECT_EQ(world.get<Style>(hints[0])->position, Position::Absolute);
}

TEST_F(Blocks, TheTokenFieldIsMasked) {
    const Entity token = view::form_field(at(), "TOKEN", app::Field{app::Field::Token}, "secret", "a token");
    ASSERT_TRUE(world.get<EditableText>(token)->mask);
    // One dot for each character: the six letters of the initial text show as six dots.
    EXPECT_EQ(world.get<EditableText>(token)->display(), "••••••");
}

TEST_F(Blocks, PressablePiecesCarryTheirTap) {
    const Entity main = view::form_button(at(), "Join", Tap{Tap::Continue{}});
    EXPECT_EQ(*world.get<app::Tap>(main), Tap{Tap::Continue{}});
    EXPECT_TRUE(world.has<engine::ui::Button>(main));
    EXPECT_EQ(world.get<plate::Plate>(main)->tint, engine::ui::hex(0x1F74C8));
    EXPECT_EQ(world.get<TextBlock>(kids(main)[0])->text, "Join");

    // The flag marks the option as picked, which shows in the plate's edge. In the conversation
    // row below, the same kind of flag ends up in Row::selected.
    const Entity picked = view::option_row(at(), "Sandbox", true, Tap{Tap::Close{}});
    EXPECT_EQ(world.get<plate::Plate>(picked)->edge, engine::ui::hex(0x1C68B5, 0.65f));
    const Entity row = view::conversation_row(at(), true, Tap{Tap::Join{2}});
    EXPECT_EQ(*world.get<app::Tap>(row), Tap{Tap::Join{2}});
    EXPECT_TRUE(world.get<velmor_client::glass::row::Row>(row)->selected);
}

TEST_F(Blocks, ASectionHeaderHasAPlusButtonOnlyWithATap) {
    const Entity plain = view::section_header(at(), "GROUPS", std::nullopt);
    EXPECT_EQ(world.get<Style>(plain)->min_height, Val::px(29));
    // Without a tap the header has two children. With one, the button is added as the third, which
    // is why the size is asserted before index 2 is read.
    EXPECT_EQ(kids(plain).size(), 2u);
    const Entity with_plus = view::section_header(at(), "GROUPS", Tap{Tap::NewGroup{}});
    ASSERT_EQ(kids(with_plus).size(), 3u);
    EXPECT_EQ(*world.get<app::Tap>(kids(with_plus)[2]), Tap{Tap::NewGroup{}});
}

TEST_F(Blocks, TheHeadLineSaysWhoseAgentItIsAndWhatRunsIt) {
    app::AppState s;
    auto snapshot = organization();
    // The ledger has to know the people first, because the line looks up the owner's name there by
    // id.
    s.ledger.snapshot(std::move(*snapshot));
    wire::Actor mine = actor(FOX, wire::ActorKind::Agent, "fox", "Fox", ME);
    mine.harness = "claude";
    mine.model = "opus";
    // The parts come in the order owner, harness, model, joined by a middle dot. A part that is
    // empty is left out together with its separator, as the next cases show.
    EXPECT_EQ(view::head_line(s, mine), "your agent · claude · opus");
    wire::Actor anns = actor(OWL, wire::ActorKind::Agent, "owl", "Owl", ANN);
    EXPECT_EQ(view::head_line(s, anns), "Ann Lee's agent");
    wire::Actor stray = actor(id(99), wire::ActorKind::Agent, "stray", "Stray");
    EXPECT_EQ(view::head_line(s, stray), "");
    // An owner the ledger does not know drops out of the line like an empty part, so the model
    // stands alone with no separator before it.
    stray.owner = id(98); // unknown owner
    stray.model = "small";
    EXPECT_EQ(view::head_line(s, stray), "small");
    EXPECT_EQ(view::head_line(s, actor(ANN, wire::ActorKind::Person, "ann", "Ann Lee")), "@ann");
}

// Leading spaces and signs are skipped, and the text is read by whole UTF-8 characters, not bytes.
// With no letter or digit to be found, a middle dot stands in. The result can be longer than one
// letter.
TEST_F(Blocks, AnOrganizationsGlyphIsItsFirstLetterOrDigitInCapitals) {
    EXPECT_EQ(view::org_glyph("acme"), "A");
    EXPECT_EQ(view::org_glyph("  \xC3\xA9t\xC3\xA9"), "\xC3\x89"); // "  été" → "É"
    EXPECT_EQ(view::org_glyph("--"), "·");
    EXPECT_EQ(view::org_glyph(""), "·");
    EXPECT_EQ(view::org_glyph("42 crew"), "4");
    EXPECT_EQ(view::org_glyph("\xC3\x9F"
                              "ig"),
              "SS"); // "ßig": the full mapping
}

// The ellipsis is one character of three bytes in UTF-8. Texts shorter than that, such as "x" and
// the empty one, must come out false without reading before their start.
TEST_F(Blocks, AStatusEndingInAnEllipsisIsWorkUnderWay) {
    EXPECT_TRUE(view::in_progress("Signing in…"));
    EXPECT_TRUE(view::in_progress("…"));
    EXPECT_FALSE(view::in_progress("x"));
    EXPECT_FALSE(view::in_progress(""));
    EXPECT_FALSE(view::in_progress("Type the code in the mail."));
}

using Crowded = Views;

TEST_F(Crowded, TextAndQuietButtonsKeepTheirLabelsWidthInACrowdedRow) {
    // Both builders have the same signature, so a function pointer lets one body check them in
    // turn.
    const struct {
        const char* name;
        Entity (*build)(const view::Spawner&, std::string, app::Tap);
    } cases[] = {{"text button", &view::text_button}, {"quiet button", &view::quiet_button}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 240 px row: a long status that would take 400 px and may give way, then the button.
        Style row;
        // Taken out of the flow, the row keeps its 240 px whatever else the window lays out.
        row.position = Position::Absolute;
        row.width = Val::px(240);
        const Entity line = world().spawn(UiNode{}, row);
        Style status;
        status.width = Val::px(400);
        status.height = Val::px(10);
        world().set_parent(world().spawn(UiNode{}, status), line);
        const Entity button = c.build(view::Spawner{world(), line}, "Remove", Tap{Tap::Close{}});
        frames(2);
        const Entity label = under<TextBlock>(button).front();
        // The status alone is wider than the row, so something has to shrink. With a shrink factor
        // of 0 on the button, the status gives up the whole difference.
        EXPECT_EQ(world().get<Style>(button)->flex_shrink, 0);
        // Index 2 of a box is its width. A button narrower than its label would cut the text or
        // wrap it.
        EXPECT_GE(box(button)[2], box(label)[2]);
        world().despawn(line);
    }
}

} // namespace
} // namespace view_test

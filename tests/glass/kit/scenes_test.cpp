// The kit's shared scenes: the text label and its entries, the caption, value and notice texts,
// and the glass button's base, as trees of components with the values they fix.
#include "glass/dress/colour.hpp"
#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"
#include "glass/button/button.hpp"
#include "glass/scenes/scenes.hpp"
#include "kit_world.hpp"
#include "theme/palette.hpp"

namespace {

using namespace velmor_client;
using namespace kit;
namespace glass = velmor_client::glass;

// Builds the kit's scenes in a KitWorld and reads back what they hold. resolved_types gives a
// scene's component list without adding it under screen, while spawn puts it there for text,
// style, node and children to inspect. Values fixed by a scene can be read at once, but computed
// sizes need a frame() first. One case switches to the dark look, so TearDown sets it back for
// whatever runs next.
struct Scenes : KitWorld {
    void TearDown() override { theme::DARK.store(0); }
};

// The heights are not one factor rounded to the nearest: 10.72 to 15 needs at least 14.5 / 10.72 =
// 1.353, while 15.2 to 20 allows at most 20.5 / 15.2 = 1.349. Replacing the function with a plain
// multiplication would break a row here.
TEST(LabelMetrics, LineHeightsOfTheKitsTextSizes) {
    const struct {
        float size, line;
    } cases[] = {{12.48f, 17}, {14.08f, 19}, {15.2f, 20},  {16, 22},
                 {10.24f, 14}, {11.52f, 16}, {12.16f, 16}, {10.72f, 15}};
    for (const auto& c : cases) EXPECT_EQ(glass::label_line_height(c.size), c.line) << c.size;
}

TEST_F(Scenes, TextLabelIsOneNodeWithItsRecord) {
    glass::TextRecord r = glass::text_record("Hello", 650, 12.16f, ui::Color{1, 0, 0, 1});
    // The lists are compared whole, so an extra component fails as well as a missing one.
    EXPECT_EQ(names(*engine::resolved_types(w, glass::resolve_template_scene(r))),
              names(types<ui::UiNode, ui::TextBlock, ui::Pickable>()));
    const Entity e = spawn(glass::resolve_label_entry(r, -0.5f));
    EXPECT_EQ(text(e).text, "Hello");
    EXPECT_EQ(text(e).font.weight, 650);
    EXPECT_EQ(text(e).font.size, 12.16f);
    // The record is given no line height; 16 is the metrics table's value for size 12.16.
    EXPECT_EQ(text(e).font.line_height, engine::text::LineHeight::px(16));
    EXPECT_EQ(text(e).font.letter_spacing, -0.5f);
    EXPECT_EQ(text(e).line_break, engine::text::LineBreak::None);
    EXPECT_EQ(*w.get<ui::Pickable>(e), ui::Pickable::ignore());
    EXPECT_TRUE(children(e).empty());
}

TEST_F(Scenes, CaptionEntryHiddenStaysInTheTreeAndTakesNoSpace) {
    const Entity shown = spawn(glass::resolve_caption_entry(ui::Display::Flex, glass::text_record("a", 400, 12, {})));
    const Entity hidden = spawn(glass::resolve_caption_entry(ui::Display::None, glass::text_record("b", 400, 12, {})));
    // Even with an empty record and no display the component list is the full one: hiding changes
    // a value in Style, not the shape of the tree.
    EXPECT_EQ(names(*engine::resolved_types(w, glass::resolve_caption_entry(ui::Display::None, {}))),
              names(types<ui::UiNode, ui::Style, ui::TextBlock, ui::Pickable>()));
    frame();
    EXPECT_GT(node(shown).computed.size.y, 0);
    EXPECT_EQ(node(hidden).computed.size, glm::vec2(0));
    // Counts just the two spawned above, which also shows that resolving the types in between
    // added nothing.
    EXPECT_EQ(children(screen).size(), 2u);
}

TEST_F(Scenes, TextColumnKeepsItsChildrenInOrder) {
    std::vector<engine::Scene> lines;
    for (const char* t : {"one", "two", "three"})
        lines.push_back(glass::resolve_template_scene(glass::text_record(t, 400, 12, {})));
    // The lines are moved into the column, so the vector is not to be read after this.
    const Entity col = spawn(glass::resolve_text_column_entry(2.4f, ui::Pickable::ignore(), std::move(lines)));
    EXPECT_EQ(style(col).flex_direction, ui::FlexDirection::Column);
    EXPECT_EQ(style(col).row_gap, ui::Val::px(2.4f));
    ASSERT_EQ(children(col).size(), 3u);
    EXPECT_EQ(text(children(col)[0]).text, "one");
    EXPECT_EQ(text(children(col)[2]).text, "three");
    // An empty list still makes a column, only without children.
    const Entity empty = spawn(glass::resolve_text_column_entry(0, ui::Pickable{}, {}));
    EXPECT_TRUE(children(empty).empty());
}

TEST_F(Scenes, CaptionLabelShowsTheErrorElseTheCaption) {
    const theme::Palette& p = theme::LIGHT_PALETTE;
    // A non-empty error wins over the caption in both text and colour. With no error, a missing
    // caption and an empty one end the same way: an empty text with display None.
    const struct {
        std::optional<std::string> caption;
        std::string error;
        std::string shown;
        ui::Color colour;
        ui::Display display;
    } cases[] = {
        {"Hint", "Broken", "Broken", p.danger, ui::Display::Flex},
        {"Hint", "", "Hint", glass::dress::soft_ink(p.ink, p.ink_muted), ui::Display::Flex},
        {std::nullopt, "", "", glass::dress::soft_ink(p.ink, p.ink_muted), ui::Display::None},
        {"", "", "", glass::dress::soft_ink(p.ink, p.ink_muted), ui::Display::None},
    };
    for (const auto& c : cases) {
        const Entity e = spawn(glass::caption_label(c.caption, c.error));
        EXPECT_EQ(text(e).text, c.shown);
        EXPECT_EQ(text(e).color, c.colour) << c.shown;
        EXPECT_EQ(style(e).display, c.display) << c.shown;
        EXPECT_EQ(text(e).font.size, 10.24f);
        EXPECT_EQ(text(e).font.line_height, engine::text::LineHeight::px(14));
    }
}

TEST_F(Scenes, ValueLabelAndNoticeTextHideAnEmptySecondLine) {
    const ui::Color a{0.2f, 0.4f, 0.6f, 1}, b{1, 1, 1, 1};
    const Entity v = spawn(glass::value_label("Title", "", a, b));
    // The empty second line is still a child, so code that takes children by index finds the same
    // places with or without it.
    ASSERT_EQ(children(v).size(), 2u);
    EXPECT_EQ(style(v).row_gap, ui::Val::px(1.28f));
    EXPECT_EQ(text(children(v)[0]).color, a);
    EXPECT_EQ(text(children(v)[0]).font.weight, 650);
    EXPECT_EQ(style(children(v)[1]).display, ui::Display::None);
    EXPECT_EQ(text(children(v)[1]).color, glass::dress::soft_ink(a, b));
    // 15 is the metrics table's line height for size 10.72.
    EXPECT_EQ(text(children(v)[1]).font.line_height, engine::text::LineHeight::px(15));

    // Set before the notice is built, because notice_text is handed no colours and takes its ink
    // from the current palette. value_label above got its colours as arguments.
    theme::DARK.store(1);
    const Entity n =
        spawn(glass::notice_text({.title = "Saved", .body = "", .title_size = 14.08f, .body_size = 12.48f, .gap = 3}));
    ASSERT_EQ(children(n).size(), 2u);
    EXPECT_EQ(text(children(n)[0]).color, theme::DARK_PALETTE.ink);
    EXPECT_EQ(text(children(n)[0]).font.weight, 700);
    EXPECT_EQ(style(children(n)[1]).display, ui::Display::None);
    EXPECT_EQ(style(n).row_gap, ui::Val::px(3));
    EXPECT_EQ(style(n).flex_grow, 1);
}

TEST_F(Scenes, PanelSceneComponentsInOrderAndALaterPatchWins) {
    const glass::PanelShape shape{.min_height = 44, .min_width = 44, .variant = glass::button::QUIET};
    EXPECT_EQ(names(*engine::resolved_types(w, glass::shared_panel_scene(shape))),
              names(types<ui::UiNode, ui::Style, glass::button::Button, ui::Button, ui::HoverFlag, ui::TabIndex,
                          glass::paint::Surface, glass::dress::Spring, ui::NodeTransform>()));
    engine::Scene not_shrinking;
    // The patch runs after the base and touches one field. The checks below show that the base's
    // other style values, such as the minimum height of 44, survive it.
    not_shrinking.base(glass::shared_panel_scene(shape)).patch<ui::Style>([](ui::Style& s) { s.flex_shrink = 0; });
    const Entity e = spawn(not_shrinking);
    EXPECT_EQ(style(e).flex_shrink, 0);
    EXPECT_EQ(style(e).min_height, ui::Val::px(44));
    // The shape names no radius, so this is the default. It is far above half of the 44 px height,
    // which gives fully round ends.
    EXPECT_EQ(style(e).border_radius, ui::Corners::all(ui::Val::px(999)));
    EXPECT_EQ(style(e).align_items, ui::Align::Center);
    EXPECT_EQ(style(e).justify_content, ui::Justify::Center);
    EXPECT_EQ(*w.get<glass::button::Button>(e), (glass::button::Button{0, glass::button::QUIET}));
    EXPECT_EQ(w.get<ui::TabIndex>(e)->value, 0);
    EXPECT_FALSE(w.get<ui::HoverFlag>(e)->hovered);
    // Read before any frame: the scene itself brings an empty surface and no paint of its own.
    EXPECT_EQ(*w.get<glass::paint::Surface>(e), glass::paint::Surface{});
}

TEST_F(Scenes, BoxedPanelTakesItsSurfaceAsGiven) {
    glass::paint::Surface surface{{glass::paint::Fill{{1, 0, 0, 0.5f}}}, 0.8f};
    const Entity e = spawn(glass::gallery_boxed_scene_a(
        {.padding = ui::Edges::px(12), .column_gap = 8, .row_gap = 6, .radius = 20, .surface = surface}));
    EXPECT_EQ(*w.get<glass::paint::Surface>(e), surface);
    EXPECT_EQ(style(e).row_gap, ui::Val::px(6));
    EXPECT_EQ(style(e).border_radius, ui::Corners::all(ui::Val::px(20)));
    // Unlike shared_panel_scene, the boxed panel carries no Spring, and its surface is the
    // caller's.
    EXPECT_FALSE(w.has<glass::dress::Spring>(e));
}

// A kit scene may be spawned at the top level.
TEST_F(Scenes, SpawnedAtTheTopLevel) {
    // No parent is passed, so the result must have no ChildOf and still be laid out as a root.
    auto e = engine::spawn_scene(w, glass::button::button_with_label({"Top"}));
    ASSERT_TRUE(e);
    EXPECT_FALSE(w.has<engine::ChildOf>(*e));
    frame();
    EXPECT_NEAR(node(*e).computed.size.y, 44, 0.5f);
}

// All or nothing: a child that fails leaves nothing of the scene in the world.
TEST_F(Scenes, AFailingChildSpawnsNothing) {
    engine::Scene bad;
    // The error comes from a patch that runs when the scene is resolved, so building and moving
    // the scene still succeed.
    bad.patch_with<ui::Style>([](ui::Style&, engine::SceneContext&) -> engine::TemplateResult {
        return engine::unexpected(std::string("no"));
    });
    std::vector<engine::Scene> kids;
    // The good child goes first, so the spawn meets a valid child before the failing one and must
    // still leave neither behind.
    kids.push_back(glass::resolve_template_scene(glass::text_record("ok", 400, 12, {})));
    kids.push_back(std::move(bad));
    // Compared with the count before, so the check holds whatever screen already contains.
    const std::size_t before = children(screen).size();
    EXPECT_FALSE(engine::spawn_scene(w, glass::shared_panel_scene({}, std::move(kids)), screen));
    EXPECT_EQ(children(screen).size(), before);
}

} // namespace

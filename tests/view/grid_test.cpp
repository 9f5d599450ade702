// The window grid as spawned and fitted to the window: its tree, its sizes in the wide and the
// narrow layout, what the town is told to keep clear, the order of the views' systems, and which
// presses would drag the window.
#include "view_fixture.hpp"

#include "glass/card/look.hpp"
#include "glass/plate/look.hpp"
#include "view/fit.hpp"
#include "view/grip.hpp"
#include "glass/glass_plugin.hpp"
#include "glass/paint/quad.hpp"
#include "theme/hairline.hpp"

#include <engine/ecs/query.hpp>

namespace view_test {
namespace {

using namespace engine::ui;

TEST_F(Views, TheGridIsTheColumnsRegionsAndPanelLayerInTheirPlaces) {
    frames();
    const Entity grid = part(Part::Root);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(world().has<view::Grip>(grid));
    EXPECT_FALSE(world().parent(grid));

    // Each region under the part that holds it, in order.
    const Entity sidebar = part(Part::Sidebar), main = part(Part::Main), composer = part(Part::Composer);
    // Comparing the whole list fixes the order and also rules out any further child.
    EXPECT_EQ(children(grid), (std::vector<Entity>{sidebar, main}));
    EXPECT_EQ(children(sidebar),
              (std::vector<Entity>{region(Region::SidebarHead), region(Region::List), region(Region::SidebarFoot)}));
    EXPECT_EQ(children(main).size(), 3u);
    EXPECT_EQ(children(main)[0], part(Part::Head));
    // One entity is both the Head part, which is shown and hidden, and the Head region, which is
    // filled with content.
    EXPECT_EQ(part(Part::Head), region(Region::Head));
    EXPECT_EQ(children(main)[1], region(Region::Timeline));
    EXPECT_EQ(children(main)[2], composer);
    EXPECT_EQ(world().parent(region(Region::Asks)), composer);

    // Grips: the grid, the sidebar's head and the conversation head; the scrolling regions scroll.
    for (Entity e : {region(Region::SidebarHead), region(Region::Head)}) EXPECT_TRUE(world().has<view::Grip>(e));
    for (Entity e : {region(Region::List), region(Region::Timeline)}) {
        EXPECT_TRUE(world().has<ScrollPosition>(e));
        EXPECT_EQ(world().get<Style>(e)->overflow.y, OverflowAxis::Scroll);
    }
    EXPECT_TRUE(world().has<velmor_client::theme::Hairline>(region(Region::SidebarFoot)));
    EXPECT_TRUE(world().has<view::Shell>(composer));

    // The composer field in its box, and the send button with its Tap.
    const Entity composer_field = field(app::Field::Composer);
    ASSERT_TRUE(composer_field);
    // There is exactly one Tap in the composer. The drag test further down relies on it when it
    // takes the first as the send button.
    const auto sends = under<app::Tap>(composer);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(*world().get<app::Tap>(sends[0]), Tap{Tap::Send{}});
    EXPECT_TRUE(world().has<engine::ui::Button>(sends[0]));

    // The panel layer: a second root above the grid, drawn by the views' camera, not picked.
    const Entity layer = region(Region::Panel);
    // As a root of its own the layer can still show a dialog while the grid's display is None, as
    // during sign-in.
    EXPECT_FALSE(world().parent(layer));
    EXPECT_EQ(world().get<GlobalZIndex>(layer)->value, 10);
    // Ignored by picking, the layer lets presses through to the grid wherever no panel covers it.
    EXPECT_EQ(*world().get<Pickable>(layer), Pickable::ignore());
    const Entity camera = world().get<TargetCamera>(layer)->camera;
    ASSERT_TRUE(world().alive(camera));
    EXPECT_EQ(world().get<engine::Camera>(camera)->order, 1);
    // With no clearing, this camera draws over what is already there. Clearing would wipe out
    // everything painted by cameras of a lower order.
    EXPECT_EQ(world().get<engine::Camera>(camera)->clear.mode, engine::ClearColorConfig::Mode::none);
    EXPECT_TRUE(world().has<velmor_client::glass::paint::Painter>(camera));
    EXPECT_EQ(world().get<Style>(layer)->display, Display::Grid);
}

TEST_F(Views, AtTheStartingSizeTheColumnsSitSideBySide) {
    state().mode = app::ComposerMode::Person;
    state().open_id = ANN;
    frames(2);
    const auto grid = box(part(Part::Root));
    // A box is x, y, width and height.
    EXPECT_EQ(grid, (std::array<float, 4>{0, 0, 1180, 780}));
    const auto sidebar = box(part(Part::Sidebar));
    // A margin of 12 on every side leaves 780 - 24 = 756 for the height.
    EXPECT_EQ(sidebar, (std::array<float, 4>{12, 12, 304, 756}));
    const auto main = box(part(Part::Main));
    EXPECT_FLOAT_EQ(main[0], 12 + 304 + 12);
    // The column starts at 12 + 304 + 12 = 328 and ends 12 before the right edge, so it is 1180 -
    // 328 - 12 = 840 wide.
    EXPECT_FLOAT_EQ(main[2], 1180 - 328 - 12);
    EXPECT_GE(box(part(Part::Head))[3], 64);
    const auto composer = box(part(Part::Composer));
    // The composer's lower edge sits on the bottom margin, whatever height its text gives it.
    EXPECT_FLOAT_EQ(composer[1] + composer[3], 780 - 12);
    EXPECT_FALSE(state().narrow);
    // On the left the town loses the sidebar with its margins, 328 in all; on the right only the
    // margin of 12.
    EXPECT_EQ(world().resource<town::Clear>(), (town::Clear{.left = 328, .right = 12, .top = 0, .bottom = 0}));
}

TEST_F(Views, BelowSevenHundredSixtyLogicalPixelsTheLayoutIsNarrow) {
    struct Case {
        int width;
        float scale;
        bool narrow;
    };
    // The width is divided by the scale before it is compared: 1518 at scale 2 is 759 and narrow,
    // 1520 is 760 and wide. The threshold itself still counts as wide.
    for (const Case c : {Case{759, 1, true}, Case{760, 1, false}, Case{1518, 2, true}, Case{1520, 2, false}}) {
        resize(c.width, 780, c.scale);
        frames();
        EXPECT_EQ(state().narrow, c.narrow) << c.width << " at scale " << c.scale;
    }
}

TEST_F(Views, CrossingTheThresholdRebuildsTheHeadOnce) {
    signed_in();
    state().mode = app::ComposerMode::Conversation;
    state().open_id = LAUNCH;
    // The flag is set for this first build only. After the resize nobody sets it, so the second
    // build must come from crossing the threshold.
    state().dirty_head = true;
    frames();
    const auto before = children(region(Region::Head));
    ASSERT_FALSE(before.empty());
    resize(700, 780);
    frames();
    const auto narrow = children(region(Region::Head));
    // A different first entity proves a rebuild, since new children get new ids.
    EXPECT_NE(narrow.front(), before.front());
    // The back chevron comes first in the narrow head.
    EXPECT_EQ(*world().get<app::Tap>(narrow.front()), Tap{Tap::Back{}});
    // More frames at the same width must leave the children alone. Rebuilding on every narrow
    // frame would show up here as changed entities.
    frames(3);
    EXPECT_EQ(children(region(Region::Head)), narrow);
}

TEST_F(Views, TheNarrowLayoutShowsTheSidebarOrTheConversation) {
    resize(700, 780);
    frames(2);
    auto display = [&](Part::Kind k) { return world().get<Style>(part(k))->display; };
    EXPECT_EQ(display(Part::Sidebar), Display::Flex);
    // The fixed width of 304 gives way to the full width inside the margins: 700 - 24 = 676.
    EXPECT_EQ(world().get<Style>(part(Part::Sidebar))->width, Val::percent(100));
    EXPECT_EQ(display(Part::Main), Display::None);
    EXPECT_FLOAT_EQ(box(part(Part::Sidebar))[2], 700 - 24);
    // In the narrow layout no side is reserved, so the value is the default one with all sides at
    // zero.
    EXPECT_EQ(world().resource<town::Clear>(), town::Clear{});

    // Opening something is what swaps the two: the sidebar goes and the column with head and
    // composer takes its place. No dirty flag is needed for this.
    state().mode = app::ComposerMode::Person;
    state().open_id = ANN;
    frames(2);
    EXPECT_EQ(display(Part::Sidebar), Display::None);
    EXPECT_EQ(display(Part::Main), Display::Flex);
    EXPECT_EQ(display(Part::Head), Display::Flex);
    EXPECT_EQ(display(Part::Composer), Display::Flex);
}

TEST_F(Views, TheComposerHidesInAConversationThePersonHasLeft) {
    signed_in();
    auto display = [&](Part::Kind k) { return world().get<Style>(part(k))->display; };
    EXPECT_EQ(display(Part::Composer), Display::None); // nothing open
    state().mode = app::ComposerMode::Conversation;
    // This is a group the person is no longer in. It can be open and read, but there is nothing to
    // write with.
    state().open_id = OLD;
    frames();
    EXPECT_EQ(display(Part::Composer), Display::None);
    state().open_id = LAUNCH;
    frames();
    EXPECT_EQ(display(Part::Composer), Display::Flex);
}

TEST_F(Views, TheSignInDialogHidesTheGridAndLeavesTheTownClearAtTheSides) {
    state().dialog = app::Dialog::SignIn{std::nullopt, SignInStep::Email{}};
    state().dirty_panel = true;
    frames(2);
    EXPECT_EQ(world().get<Style>(part(Part::Root))->display, Display::None);
    const auto clear = world().resource<town::Clear>();
    // With the grid hidden its columns cover nothing, so the 328 and 12 of the wide layout must
    // not linger.
    EXPECT_EQ(clear.left, 0);
    EXPECT_EQ(clear.right, 0);
    // Closing the dialog needs no other signal: the next frame brings back both the grid and the
    // space kept for the sidebar.
    state().dialog.reset();
    frames();
    EXPECT_EQ(world().get<Style>(part(Part::Root))->display, Display::Flex);
    EXPECT_EQ(world().resource<town::Clear>().left, 328);
}

TEST_F(Views, ANarrowSheetLeavesTheTownRoomAboveItFromOneHundredFiftyPixels) {
    resize(700, 780);
    state().dialog = app::Dialog::Shortcuts{};
    state().dirty_panel = true;
    // The space for the town depends on where the sheet ends up, so it can be right only after the
    // sheet has been built and laid out.
    frames(3);
    std::vector<Entity> sheets;
    // The sheet is found by its Up component, and there must be just one for the box below to be
    // meaningful.
    world().query<const view::Up>().each([&](Entity e, const view::Up&) { sheets.push_back(e); });
    ASSERT_EQ(sheets.size(), 1u);
    const auto sheet = box(sheets[0]);
    // A height of zero would mean the sheet was not laid out yet, and the comparisons below would
    // prove nothing.
    ASSERT_GT(sheet[3], 0);
    const auto clear = world().resource<town::Clear>();
    // How tall the sheet gets depends on its content, so both outcomes are accepted, each with its
    // own rule. With its top at 300, say, the bottom 780 - 300 = 480 would be kept clear. When too
    // little is left above it, nothing is reserved.
    if (sheet[1] >= view::SHEET_ROOM) {
        EXPECT_EQ(clear.top, 0);
        EXPECT_FLOAT_EQ(clear.bottom, 780 - sheet[1]);
    } else {
        EXPECT_EQ(clear, town::Clear{});
    }
}

TEST_F(Views, TheInsetsPadTheGridAndThePanelLayer) {
    frames();
    // The insets change after the grid has been fitted once, so they must be taken up in a later
    // frame and not only at the start.
    world().insert_resource(velmor_client::platform::desktop::Insets{22, 0, 0, 0});
    frames();
    // The edges run left, right, top, bottom. The inset of 22 is added to the grid's own margin of
    // 12, giving 34 at the top; the panel layer has no margin and gets the bare 22.
    EXPECT_EQ(world().get<Style>(part(Part::Root))->padding,
              (Edges{Val::px(12), Val::px(12), Val::px(34), Val::px(12)}));
    EXPECT_EQ(world().get<Style>(region(Region::Panel))->padding,
              (Edges{Val::px(0), Val::px(0), Val::px(22), Val::px(0)}));
    // The sidebar keeps its own padding.
    EXPECT_EQ(world().get<Style>(part(Part::Sidebar))->padding, zero_edges);
}

TEST_F(Views, TheViewsSystemsRunInTheirOrderAfterTheActions) {
    frames();
    const auto order = app.schedule(engine::Schedule::Update).order();
    const std::vector<std::string> chain = {
        view::lay_out_regions_system, view::fit_to_window_system,     view::colour_fields_system,
        view::rebuild_view_system,    view::show_mention_hint_system, view::show_shell_hint_system,
        view::fit_field_lines_system, view::light_choices_system,     view::search_names_system};
    // Gives a system's place in the order. A name that is not scheduled gives the size of the
    // list, which the assertion in the loop catches before any places are compared.
    auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    for (std::size_t i = 0; i < chain.size(); ++i) {
        ASSERT_LT(at(chain[i]), static_cast<long>(order.size())) << chain[i];
        // The first system has no predecessor in the chain; its own neighbour before it is checked
        // after the loop.
        if (i) {
            EXPECT_LT(at(chain[i - 1]), at(chain[i]));
        }
    }
    // What a press changes in the state is thereby seen by the whole chain in the same frame, not
    // one frame late.
    EXPECT_LT(at(app::act_system), at(chain.front()));
    const auto post = app.schedule(engine::Schedule::PostUpdate).order();
    const auto layout = std::find(post.begin(), post.end(), engine::ui_layout_system);
    const auto scroll = std::find(post.begin(), post.end(), view::scroll_regions_system);
    // A missing system would sit at the end and so pass as coming after layout. This check rules
    // that out.
    ASSERT_NE(scroll, post.end());
    // Scrolling needs the sizes of the current frame. Before layout it would work with the old
    // maximum and lag behind a new message.
    EXPECT_LT(layout, scroll);
}

// What the chain builds or changes in a frame is dressed in that frame: the kit's groups follow
// the chain, never precede it.
TEST_F(Views, TheKitsGroupsRunAfterTheViewsChain) {
    app.add_plugin(velmor_client::glass::GlassPlugin{});
    frames();
    const auto order = app.schedule(engine::Schedule::Update).order();
    auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    // The chain's last system stands for all of it: whatever comes after this one comes after the
    // others as well, as the test before this one shows.
    const auto last = at(view::search_names_system);
    ASSERT_LT(last, static_cast<long>(order.size()));
    // These are the names under which the groups are scheduled. One that was renamed would be
    // found at the end of the list and fail the first check, rather than count as late enough.
    for (const std::string name :
         {"dress button::Button", "dress plate::Plate", "dress field::Well", "dress overlay::Panel",
          "lift::reparent_lifted", "icon_button::draw_icon_buttons", "dress card::Card", "dress breadcrumbs::Crumb"}) {
        ASSERT_LT(at(name), static_cast<long>(order.size())) << name;
        EXPECT_GT(at(name), last) << name;
    }
}

TEST_F(Views, OnlyPressesOutsideControlsWouldDragTheWindow) {
    signed_in();
    state().mode = app::ComposerMode::Conversation;
    state().open_id = LAUNCH;
    // The head is built only when marked, and its labels are needed for the loop below.
    state().dirty_head = true;
    frames();
    const Entity send = under<app::Tap>(part(Part::Composer))[0];
    EXPECT_FALSE(view::drags_window(world(), field(app::Field::Composer)));
    EXPECT_FALSE(view::drags_window(world(), send));
    EXPECT_TRUE(view::drags_window(world(), part(Part::Root)));
    // A scrolling region counts as background here: it has no control at this spot, and the grid
    // above it carries a grip.
    EXPECT_TRUE(view::drags_window(world(), region(Region::Timeline)));
    // A plain label in the head drags; a label inside the Members button does not.
    const auto head_texts = under<engine::ui::TextBlock>(region(Region::Head));
    // Both kinds of label have to turn up. Without these flags the loop would pass even if the
    // head held no button or no plain text.
    bool inside_button = false, plain = false;
    for (Entity t : head_texts) {
        bool in_button = false;
        // Climbs all the way to the root, so a button at any depth above the label counts, not
        // just its direct parent.
        for (Entity up = world().parent(t); up; up = world().parent(up))
            in_button |= world().has<engine::ui::Button>(up);
        (in_button ? inside_button : plain) = true;
        EXPECT_EQ(view::drags_window(world(), t), !in_button);
    }
    EXPECT_TRUE(inside_button);
    EXPECT_TRUE(plain);
    // The panel layer is a root without a grip.
    EXPECT_FALSE(view::drags_window(world(), region(Region::Panel)));
}

TEST(Fitting, TheTimelineFollowsItsEndUnlessThePersonScrolledAway) {
    struct Case {
        const char* name;
        // The book's values are, in order, whether the view is pinned, the kept distance,
        // last_offset and from_end. An empty wanted means the offset is to be left as it is.
        view::ScrollBook book;
        float offset, maximum;
        std::optional<float> wanted;
        bool pinned;
    };
    // Take the third case: the offset went from 470 to 520, which is 20 short of 540, so the view
    // snaps and pins again. At 300 it is 240 short and comes loose. With a kept distance of 200
    // the target is 840 - 200 = 640, and a drift of 0.3 is not taken for a scroll.
    const Case cases[] = {
        // At the end, a message arrives: the maximum grows, the offset follows.
        {"pinned follows", {true, 0, 500, 0}, 500, 540, 540, true},
        // Scrolled up by 30: a new message does not move it.
        {"scrolled up stays", {false, 0, 470, 30}, 470, 540, std::nullopt, false},
        // A scroll that ends 20 from the end snaps to the end.
        {"near the end snaps", {false, 0, 470, 30}, 520, 540, 540, true},
        {"a scroll away unpins", {true, 0, 540, 0}, 300, 540, std::nullopt, false},
        // Earlier messages arrive above: the kept distance holds the messages on screen.
        {"kept distance", {true, 200, 340, 200}, 340, 840, 640, true},
        {"rounding is no move", {true, 0, 500, 0}, 500.3f, 500.3f, std::nullopt, true},
        {"nothing to scroll", {true, 0, 0, 0}, 0, 0, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // follow_scroll updates the book it is given, so each case works on a copy.
        view::ScrollBook book = c.book;
        EXPECT_EQ(view::follow_scroll(book, c.offset, c.maximum), c.wanted) << c.name;
        EXPECT_EQ(book.pinned, c.pinned) << c.name;
        // The book must hold the offset that will be in place afterwards, the wanted one if there
        // is any. Otherwise the next call would take this move for a scroll by the person.
        EXPECT_FLOAT_EQ(book.last_offset, c.wanted.value_or(c.offset)) << c.name;
        EXPECT_FLOAT_EQ(book.from_end, c.maximum - book.last_offset) << c.name;
    }
}

TEST(Fitting, TheComposerShowsOneToSixLines) {
    // Even an empty field shows one line, so the count is held between 1 and 6 at both ends.
    EXPECT_EQ(view::composer_lines(0, false), 1);
    EXPECT_EQ(view::composer_lines(1, false), 1);
    EXPECT_EQ(view::composer_lines(4, false), 4);
    EXPECT_EQ(view::composer_lines(6, false), 6);
    EXPECT_EQ(view::composer_lines(40, false), 6);
    // With the flag set the answer is one line, even though four would fit within the limits.
    EXPECT_EQ(view::composer_lines(4, true), 1);
}

} // namespace
} // namespace view_test

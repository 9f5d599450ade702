// The dirty flags become rebuilds of exactly the regions they name; typing texts change in place;
// an open panel keeps its frame while it is refilled; the backdrop closes panels; the notice and
// what the person typed survive what does not concern them.
#include "view_fixture.hpp"

#include "view/rebuild.hpp"

#include <engine/ecs/query.hpp>

namespace view_test {
namespace {

using namespace engine::ui;

// A child in each region that a rebuild of the region would take away.
std::map<Region::Kind, Entity> mark_regions(Views& v, engine::World& w) {
    // A rebuild despawns the region's children, so a mark that is no longer alive tells that its
    // region was rebuilt.
    std::map<Region::Kind, Entity> marks;
    // The regions are collected first and marked afterwards, so that nothing is spawned or given a
    // parent while the query is still walking them.
    std::vector<std::pair<Entity, Region::Kind>> regions;
    w.query<const Region>().each([&](Entity e, const Region& r) { regions.emplace_back(e, r.kind); });
    for (auto [e, kind] : regions) {
        const Entity mark = w.spawn(UiNode{}, Style{});
        w.set_parent(mark, e);
        marks[kind] = mark;
    }
    (void)v;
    return marks;
}

TEST_F(Views, EachFlagRebuildsExactlyItsRegions) {
    // Lets the first builds finish, so that they do not take the marks away.
    frames(2);
    // The flag is a pointer to a member of the state, so one loop can raise a different flag for
    // each case.
    struct Case {
        const char* name;
        bool app::AppState::*flag;
        std::set<Region::Kind> rebuilt;
    };
    // The sidebar flag covers three regions. The typing flag covers none, since it only rewrites
    // texts in place.
    const Case cases[] = {
        {"lists", &app::AppState::dirty_sidebar, {Region::SidebarHead, Region::List, Region::SidebarFoot}},
        {"head", &app::AppState::dirty_head, {Region::Head}},
        {"timeline", &app::AppState::dirty_timeline, {Region::Timeline}},
        {"panel", &app::AppState::dirty_panel, {Region::Panel}},
        {"typing", &app::AppState::dirty_typing, {}},
    };
    for (const Case& c : cases) {
        const auto marks = mark_regions(*this, world());
        state().*c.flag = true;
        frames();
        // Checks both directions: a named region must lose its mark, and any other must keep it.
        for (const auto& [kind, mark] : marks)
            EXPECT_EQ(world().alive(mark), !c.rebuilt.count(kind)) << c.name << ", region " << int(kind);
        // A frame leaves no flag raised, neither the one set here nor one raised along the way.
        EXPECT_FALSE(state().dirty_sidebar || state().dirty_head || state().dirty_timeline || state().dirty_panel ||
                     state().dirty_typing)
            << c.name;
        // Marks that survived are removed, so they do not pile up in regions that the next case
        // marks again.
        for (const auto& [kind, mark] : marks)
            if (world().alive(mark)) world().despawn(mark);
    }
}

TEST_F(Views, TypingTextsChangeInPlaceUnlessTheTimelineIsRebuilt) {
    signed_in();
    frames();
    const Entity timeline = region(Region::Timeline);
    // Has no Typing component and is never updated, so it lives on only as long as the timeline is
    // not rebuilt.
    const Entity other = world().spawn(UiNode{}, Style{}, TextBlock{});
    const Entity typing = world().spawn(UiNode{}, Style{}, TextBlock{}, view::Typing{TASK});
    world().set_parent(other, timeline);
    world().set_parent(typing, timeline);
    state().dirty_typing = true;
    frames();
    // With no entry for the task in the ledger, the text falls back to an ellipsis.
    EXPECT_EQ(world().get<TextBlock>(typing)->text, "…"); // nothing typed yet
    state().ledger.typed[TASK] = "Looking at the plan";
    state().dirty_typing = true;
    frames();
    EXPECT_EQ(world().get<TextBlock>(typing)->text, "Looking at the plan");
    EXPECT_TRUE(world().alive(other));

    // With the timeline flag in the same frame, the timeline is rebuilt instead.
    state().ledger.typed[TASK] = "Looking at the plan again";
    state().dirty_typing = true;
    state().dirty_timeline = true;
    frames();
    // Both were added by hand, and the rebuild makes its content from the state, so neither comes
    // back.
    EXPECT_FALSE(world().alive(typing));
    EXPECT_FALSE(world().alive(other));
}

// The entities around an open panel's content. Any that is not found stays empty, which the tests
// assert on.
struct Frame3 {
    Entity backdrop, holder, sheet;
};

TEST_F(Views, AnOpenPanelKeepsItsFrameWhileItIsRefilled) {
    // The backdrop and the holder both carry Frame. The backdrop is the one that also has a Tap,
    // as a press on it closes the panel; the sheet is the holder's first child.
    auto frame_of = [&]() {
        Frame3 f;
        for (Entity c : children(region(Region::Panel))) {
            if (!world().has<view::Frame>(c)) continue;
            if (world().has<app::Tap>(c)) f.backdrop = c;
            else f.holder = c;
        }
        if (f.holder && !children(f.holder).empty()) f.sheet = children(f.holder)[0];
        return f;
    };
    state().dialog = app::Dialog::Shortcuts{};
    state().dirty_panel = true;
    frames();
    const Frame3 first = frame_of();
    ASSERT_TRUE(first.backdrop && first.holder && first.sheet);
    EXPECT_EQ(*world().get<app::Tap>(first.backdrop), Tap{Tap::Close{}});
    EXPECT_EQ(world().get<view::Up>(first.sheet)->panel, view::PanelKind::Shortcuts);
    EXPECT_EQ(world().get<Style>(first.sheet)->width, Val::px(480));
    // Added to the sheet to show that refilling clears the old content even though the sheet
    // itself stays.
    const Entity old_content = world().spawn(UiNode{}, Style{});
    world().set_parent(old_content, first.sheet);

    // The dialog is unchanged, so the same three entities must be found again.
    state().dirty_panel = true;
    frames();
    const Frame3 again = frame_of();
    EXPECT_EQ(again.backdrop, first.backdrop);
    EXPECT_EQ(again.holder, first.holder);
    EXPECT_EQ(again.sheet, first.sheet);
    EXPECT_FALSE(world().alive(old_content));

    // Another kind of panel does not reuse the frame: the old backdrop and sheet die, and the new
    // sheet has its own width, 430 instead of 480.
    state().dialog = app::Dialog::NewGroup{};
    state().dirty_panel = true;
    frames();
    const Frame3 other = frame_of();
    EXPECT_FALSE(world().alive(first.backdrop));
    EXPECT_FALSE(world().alive(first.sheet));
    ASSERT_TRUE(other.sheet);
    EXPECT_EQ(world().get<view::Up>(other.sheet)->panel, view::PanelKind::NewGroup);
    EXPECT_EQ(world().get<Style>(other.sheet)->width, Val::px(430));

    state().dialog.reset();
    state().dirty_panel = true;
    frames();
    EXPECT_TRUE(children(region(Region::Panel)).empty());
}

TEST_F(Views, APressOnTheBackdropClosesEveryPanelButSignIn) {
    frames();
    state().dialog = app::Dialog::Shortcuts{};
    state().dirty_panel = true;
    frames(2);
    // Gives an empty entity when no panel is open, so it also serves to check that the backdrop
    // has gone.
    auto backdrop = [&] {
        for (Entity c : children(region(Region::Panel)))
            if (world().has<view::Frame>(c) && world().has<app::Tap>(c)) return c;
        return Entity{};
    };
    // Near the corner, away from the sheet in the middle.
    auto press_corner = [&] {
        // The press and the release are at the same point, which makes one complete click.
        send({engine::PointerMoved{20, 20}, engine::PointerButtonInput{engine::PointerButton::left, true, 20, 20},
              engine::PointerButtonInput{engine::PointerButton::left, false, 20, 20}});
        frames(2);
    };
    ASSERT_TRUE(backdrop());
    press_corner();
    EXPECT_FALSE(state().dialog);
    EXPECT_FALSE(backdrop());

    state().dialog = app::Dialog::SignIn{std::nullopt, SignInStep::Email{}};
    state().dirty_panel = true;
    frames(2);
    // Sign-in has a backdrop like the others, so what differs is that pressing it leaves the
    // dialog open.
    ASSERT_TRUE(backdrop());
    press_corner();
    EXPECT_TRUE(state().dialog && state().dialog->is<app::Dialog::SignIn>());
}

TEST_F(Views, AnEmptyPanelLayerLetsPressesThroughToTheGrid) {
    signed_in();
    // Opens the conversation with Ann, which gives the composer field that is clicked below.
    state().mode = app::ComposerMode::Person;
    state().open_id = ANN;
    frames(2);
    ASSERT_TRUE(children(region(Region::Panel)).empty());
    // The click lands where the composer is drawn. Were the empty layer to catch it, the focus
    // would not move.
    click(field(app::Field::Composer));
    EXPECT_EQ(engine::ui::focused(world()), field(app::Field::Composer));
}

TEST_F(Views, TheNoticeComesAndGoesWithoutRebuildingThePanel) {
    state().dialog = app::Dialog::Shortcuts{};
    state().dirty_panel = true;
    frames();
    // Everything in the panel before the notice; a rebuild would replace these entities.
    const auto before = world().descendants(region(Region::Panel));
    velmor_client::app::show_notice(state(), "Copied", 0);
    // Set far ahead, so the notice cannot run out while the frames below pass.
    state().notice_until = 1e9f;
    frames();
    EXPECT_FALSE(state().dirty_panel);
    const auto with_notice = world().descendants(region(Region::Panel));
    for (Entity e : before) EXPECT_TRUE(world().alive(e));
    std::vector<Entity> notices;
    for (Entity c : children(region(Region::Panel)))
        if (world().has<view::Notice>(c)) notices.push_back(c);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(texts(notices[0]), std::vector<std::string>{"Copied"});
    // The row is given outright, because the notice has to share its cell with the sheet's holder.
    EXPECT_EQ(world().get<Style>(notices[0])->grid_row, GridPlacement::at(1));

    velmor_client::app::show_notice(state(), "Could not copy it: there is no clipboard here", 0);
    state().notice_until = 1e9f;
    frames();
    std::vector<Entity> now;
    for (Entity c : children(region(Region::Panel)))
        if (world().has<view::Notice>(c)) now.push_back(c);
    EXPECT_EQ(now, notices); // rewritten in place
    EXPECT_EQ(texts(notices[0]), std::vector<std::string>{"Could not copy it: there is no clipboard here"});

    // Only the notice is despawned when it expires; the panel's own entities are still the ones
    // from before it came.
    state().notice_until = 0; // its time is up
    frames();
    EXPECT_FALSE(world().alive(notices[0]));
    for (Entity e : before) EXPECT_TRUE(world().alive(e));
}

// The notice shares the panel layer's one cell with the sheet's holder: were either placed by the
// grid itself, the holder would fall into a second row and the sheet would leave the middle.
TEST_F(Views, TheSheetStaysInTheMiddleWhileANoticeShows) {
    state().dialog = app::Dialog::SignIn{std::nullopt, SignInStep::Email{}};
    state().dirty_panel = true;
    frames(2);
    Entity sheet;
    // One panel is open, so the query finds exactly the sheet wanted.
    world().query<const view::Up>().each([&](Entity e, const view::Up&) { sheet = e; });
    ASSERT_TRUE(sheet);
    const auto alone = box(sheet);
    EXPECT_FLOAT_EQ(alone[2], 430);
    // A box is left, top, width and height, so half the size is added to reach the centre: a sheet
    // 430 wide centred on 590 starts at 375.
    EXPECT_NEAR(alone[0] + alone[2] / 2, 590, 0.5);
    EXPECT_NEAR(alone[1] + alone[3] / 2, 390, 0.5);

    velmor_client::app::show_notice(state(), "Copied", 0);
    state().notice_until = 1e9f;
    frames(2);
    ASSERT_EQ(under<view::Notice>(region(Region::Panel)).size(), 1u);
    // Compared as a whole, so neither the place nor the size may shift when the notice appears.
    EXPECT_EQ(box(sheet), alone);
}

TEST_F(Views, ARebuildKeepsWhatWasTypedAndTheFocusWhileTheFormStays) {
    state().dialog = app::Dialog::SignIn{std::nullopt, SignInStep::Email{}};
    state().dirty_panel = true;
    frames();
    // Typed text goes to the focused field, so the click has to come first.
    click(field(app::Field::Email));
    type("ann@example.com");
    const Entity first = field(app::Field::Email);
    ASSERT_EQ(world().get<EditableText>(first)->text, "ann@example.com");

    // A new status rebuilds the panel: a new field with the same text and the focus.
    state().dialog->get<app::Dialog::SignIn>()->status = "Something went wrong.";
    state().dirty_panel = true;
    frames(2);
    const Entity second = field(app::Field::Email);
    // A different entity proves that the panel was rebuilt, so the text and the focus were carried
    // over and not merely left alone.
    EXPECT_NE(second, first);
    EXPECT_EQ(world().get<EditableText>(second)->text, "ann@example.com");
    EXPECT_EQ(engine::ui::focused(world()), second);

    // Another step is another form: nothing carries over.
    state().dialog->get<app::Dialog::SignIn>()->step = SignInStep::MailEmail{};
    state().dirty_panel = true;
    frames();
    // Both steps have an Email field, so a matching field alone does not carry the text over; the
    // new form takes it from the state.
    EXPECT_EQ(world().get<EditableText>(field(app::Field::Email))->text, state().typed_email);
}

TEST_F(Views, SwitchingTheThemeRebuildsEveryRegionOnceAndRecoloursTheFields) {
    frames(2);
    const auto marks = mark_regions(*this, world());
    // Choosing a theme is enough to have the regions rebuilt; no dirty flag is set by hand here.
    velmor_client::theme::choose(world().resource_mut<velmor_client::theme::ThemeChoice>(), 1, true);
    frames();
    // The asks row is redrawn by its own system, which follows the palette too.
    for (const auto& [kind, mark] : marks) EXPECT_FALSE(world().alive(mark)) << int(kind);
    const Entity composer = field(app::Field::Composer);
    // The text and the caret have separate colours, held in different components, and both must
    // follow the theme.
    EXPECT_EQ(world().get<TextBlock>(composer)->color, engine::ui::hex(0xF0F5FF));
    EXPECT_EQ(world().get<CursorStyle>(composer)->caret, engine::ui::hex(0x9CCBFF));
    for (Entity e : under<view::Hint>(part(Part::Root)))
        EXPECT_EQ(world().get<TextBlock>(e)->color, (engine::ui::Color{0.78f, 0.83f, 0.96f, 0.40f}));
    // The chosen theme lives in a global that outlasts this test, so it is put back for the tests
    // that run after it. The checks above are EXPECTs, which do not return early, so a failed one
    // still reaches this line.
    velmor_client::theme::DARK = 0;
}

} // namespace
} // namespace view_test

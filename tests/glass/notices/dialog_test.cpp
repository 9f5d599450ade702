// Dialogs and drawers: the overlay tree with its presets, opening and closing by the scrim, the
// close control and Escape, and the focus held inside while open and given back on closing.
#include "app_rig.hpp"

#include "glass/alert/dialog.hpp"
#include "glass/button/button.hpp"
#include "glass/card/card.hpp"
#include "glass/disclosure/disclosure.hpp"
#include "glass/lift/lift.hpp"
#include "glass/overlay/overlay.hpp"

#include <engine/ecs/scene.hpp>

namespace glass = velmor_client::glass;
namespace overlay = glass::overlay;
using engine::Entity;
using engine::World;
namespace ui = engine::ui;
using namespace notices_test;

namespace {

// Handles to the parts of one overlay. Those that spawn() does not find stay null, so a test
// checks the stage before it uses the panel and its parts. The close control and the title sit in
// the head; the seat receives the children that the caller adds to the scene.
struct Dialog {
    Entity root, scrim, stage, panel, head, title, shut, body, seat;
};

// Opening and closing is a write to the open flag on the overlay's root. The overlay acts on it in
// the frames that follow, so a test runs frames between set_open() and its checks.
struct Dialogs : AppRig {
    // Spawns the scene under a full-window page and finds its parts (the stage once lifted).
    Dialog spawn(const engine::Scene& scene) {
        World& w = world();
        auto made = engine::spawn_scene(w, scene, page());
        EXPECT_TRUE(made) << (made ? "" : made.error());
        frames(3);
        Dialog d;
        if (!made) return d;
        d.root = *made;
        // A lifted stage is no longer looked for under the root; its tie names the root as the
        // anchor instead. Comparing the anchor also keeps overlays apart when several live in the
        // same world.
        w.query<const overlay::Stage, const glass::lift::Tied>().each(
            [&](Entity e, const overlay::Stage&, const glass::lift::Tied& t) {
                if (t.anchor == d.root) d.stage = e;
            });
        // The scrim stays a direct child of the root, so its parent is enough to tell whose it is.
        w.query<const overlay::Scrim>().each([&](Entity e, const overlay::Scrim&) {
            if (w.parent(e) == d.root) d.scrim = e;
        });
        if (!d.stage) return d;
        d.panel = w.children(d.stage)[0];
        const auto parts = w.children(d.panel);
        EXPECT_EQ(parts.size(), 3u);
        // The expectation above only records a failure. This return keeps the indexing below
        // within the three children: head, body and seat.
        if (parts.size() != 3) return d;
        d.head = parts[0];
        d.body = parts[1];
        d.seat = parts[2];
        d.title = w.children(d.head)[0];
        d.shut = w.children(d.head)[1];
        return d;
    }
    // Made on first use and then shared, so overlays and page buttons of one test sit side by side
    // under the same parent.
    Entity page() {
        if (!page_) {
            ui::Style s;
            s.width = ui::Val::percent(100);
            s.height = ui::Val::percent(100);
            s.column_gap = ui::Val::px(8);
            s.align_items = ui::Align::Start;
            page_ = world().spawn(ui::UiNode{}, s);
        }
        return page_;
    }
    // Buttons line up in the order of the calls, which is also the order in which Tab visits them.
    Entity page_button(const char* label) {
        return *engine::spawn_scene(world(), glass::button::button_with_label({label}), page());
    }
    bool open(const Dialog& d) { return world().get<overlay::Overlay>(d.root)->open; }
    void set_open(const Dialog& d, bool open) { world().get_mut<overlay::Overlay>(d.root)->open = open; }
    Entity focus() { return ui::focused(world()); }
    // Left, top, width and height in logical px. The translation is the node's centre, so half the
    // size is taken off: a centre at 590 with a width of 480 gives a left edge at 350. Without a
    // node all four are zero.
    glm::vec4 box(Entity e) {
        const ui::Node* n = ui::node_of(world(), e);
        if (!n) return {};
        const glm::vec2 size = n->computed.size * n->computed.inverse_scale_factor;
        const glm::vec2 c = n->global_transform.translation * n->computed.inverse_scale_factor;
        return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    }
    const ui::Style& style(Entity e) { return *world().get<ui::Style>(e); }
    Entity page_ = {};
};

TEST_F(Dialogs, TheTwoPresetsShapeTheSameTree) {
    const ui::Val round = ui::Val::px(26.4f), square = ui::Val::px(0);
    const struct {
        const char* what;
        engine::Scene scene;
        // The pose from which the panel springs when it opens: scale in the first two lanes,
        // offset in px in the last two. The dialog starts at 0.94 of its size and 16 px low; the
        // drawer starts at full size, 400 px to the right, which is its own width.
        glass::dress::Lanes entry;
        float width;
        ui::Val max_width;
        ui::Corners radii;
        float padding;
        ui::Align align;
        ui::Justify justify;
    } cases[] = {
        {"dialog",
         glass::alert::alert_dialog({"Delete file?", "It cannot be undone.", false}),
         {0.94f, 0.94f, 0, 16},
         480,
         ui::Val::percent(100),
         ui::Corners::all(ui::Val::px(34.4f)),
         16,
         ui::Align::Center,
         ui::Justify::Center},
        {"drawer",
         glass::card::card_panel({"Details", "Everything about it.", false}),
         {1, 1, 400, 0},
         400,
         ui::Val::vw(90),
         {round, square, square, round},
         0,
         ui::Align::Stretch,
         ui::Justify::End},
    };
    for (const auto& c : cases) {
        World& w = world();
        const Dialog d = spawn(c.scene);
        ASSERT_TRUE(d.stage) << c.what;
        EXPECT_EQ(style(d.root).position, ui::Position::Absolute) << c.what;
        EXPECT_TRUE(w.has<glass::disclosure::Host>(d.root)) << c.what;
        // Both are spawned closed, so the root is not displayed, yet the stage has been lifted
        // already and its parts can be checked.
        EXPECT_FALSE(shown(d.root)) << c.what;
        ASSERT_TRUE(d.scrim) << c.what;
        EXPECT_EQ(style(d.scrim).width, ui::Val::percent(100)) << c.what;
        // Being a button lets the scrim take the click that closes the overlay.
        EXPECT_TRUE(w.has<ui::Button>(d.scrim)) << c.what;
        EXPECT_EQ(style(d.stage).padding, ui::Edges::px(c.padding)) << c.what;
        EXPECT_EQ(style(d.stage).align_items, c.align) << c.what;
        EXPECT_EQ(style(d.stage).justify_content, c.justify) << c.what;
        // The tab group on the stage goes with the trap tested below, where Tab goes round the
        // controls of the panel and does not reach the page.
        EXPECT_EQ(*w.get<ui::TabGroup>(d.stage), (ui::TabGroup{0, true})) << c.what;

        const ui::Style& panel = style(d.panel);
        EXPECT_EQ(panel.display, ui::Display::Grid) << c.what;
        EXPECT_EQ(panel.width, ui::Val::px(c.width)) << c.what;
        EXPECT_EQ(panel.max_width, c.max_width) << c.what;
        // The height is bounded by the stage, so long content cannot push the panel out of the
        // window.
        EXPECT_EQ(panel.max_height, ui::Val::percent(100)) << c.what;
        EXPECT_EQ(panel.border_radius, c.radii) << c.what;
        EXPECT_EQ(w.get<overlay::Panel>(d.panel)->entry, (glass::dress::Spring{c.entry, glass::dress::Lanes{0}, false}))
            << c.what;

        EXPECT_EQ(w.get<ui::TextBlock>(d.title)->font.size, 16) << c.what;
        EXPECT_EQ(w.get<ui::TextBlock>(d.title)->font.weight, 700) << c.what;
        EXPECT_EQ(w.get<ui::TextBlock>(d.title)->font.line_height, engine::text::LineHeight::px(22)) << c.what;
        EXPECT_TRUE(w.has<overlay::Shut>(d.shut)) << c.what;
        EXPECT_EQ(style(d.shut).width, ui::Val::px(32)) << c.what;
        EXPECT_EQ(w.get<ui::TabIndex>(d.shut)->value, 0) << c.what;
        EXPECT_EQ(style(d.head).justify_content, ui::Justify::SpaceBetween) << c.what;
        const ui::TextBlock& body = *w.get<ui::TextBlock>(w.children(d.body)[0]);
        EXPECT_EQ(body.font.size, 13.12f) << c.what;
        EXPECT_EQ(body.font.line_height, engine::text::LineHeight::px(18)) << c.what;
        EXPECT_TRUE(w.has<glass::disclosure::Seat>(d.seat)) << c.what;
        EXPECT_EQ(style(d.seat).flex_direction, ui::FlexDirection::Column) << c.what;
    }
}

TEST_F(Dialogs, AnEmptyBodyIsHiddenAndTheSeatMovesUp) {
    for (const bool with_body : {true, false}) {
        const Dialog d = spawn(glass::alert::alert_dialog({"Title", with_body ? "Body" : "", true}));
        ASSERT_TRUE(d.stage);
        EXPECT_EQ(shown(d.body), with_body);
        // Under a body the seat needs only 9.6 px at its top. When the body is hidden the seat
        // comes straight after the head and takes 17.6 px, the same as at its bottom.
        EXPECT_EQ(style(d.seat).padding.top, ui::Val::px(with_body ? 9.6f : 17.6f));
        EXPECT_EQ(style(d.seat).padding.bottom, ui::Val::px(17.6f));
    }
}

TEST_F(Dialogs, TheDialogRisesAndGrowsTheDrawerSlidesInFromTheRight) {
    World& w = world();
    const Dialog dialog = spawn(glass::alert::alert_dialog({"Title", "Body", false}));
    const Dialog drawer = spawn(glass::card::card_panel({"Title", "Body", false}));
    // Opened only now because spawn() has already run three frames. A panel spawned open would be
    // well into its movement by the time its start is read.
    set_open(dialog, true);
    set_open(drawer, true);
    frame();
    const auto dialog_start = *w.get<glass::dress::Spring>(dialog.panel)->current;
    const auto drawer_start = *w.get<glass::dress::Spring>(drawer.panel)->current;
    // One frame of springing from the entry pose.
    EXPECT_NEAR(dialog_start.x, 0.94f, 0.02f);
    // The bounds allow for the one step already taken: of 16 px more than 10 must be left, and of
    // the drawer's 400 px more than 300.
    EXPECT_GT(dialog_start.w, 10);
    EXPECT_NEAR(drawer_start.x, 1, 0.02f);
    EXPECT_GT(drawer_start.z, 300);
    // One and a half seconds, long enough for both springs to settle.
    frames(90);
    EXPECT_NEAR(w.get<glass::dress::Spring>(drawer.panel)->current->z, 0, 1e-2f);
    // At rest: the dialog in the middle of the window, the drawer against its right edge, full height.
    const glm::vec4 middle = box(dialog.panel), edge = box(drawer.panel);
    // 590 is half the window's width of 1180.
    EXPECT_NEAR(middle.x + middle.z / 2, 590, 1);
    EXPECT_NEAR(middle.z, 480, 0.5f);
    EXPECT_NEAR(edge.x + edge.z, 1180, 0.5f);
    EXPECT_NEAR(edge.z, 400, 0.5f);
    // The drawer takes all 780 px because its stage has no padding and stretches the panel.
    EXPECT_NEAR(edge.w, 780, 0.5f);
}

// The page has two buttons; the dialog one action seated in its panel.
struct Trap : Dialogs {
    Entity before, after, action;
    Dialog d;
    // The page buttons come first so that there is something outside the dialog to hold the focus.
    // The dialog is spawned closed, and the focus is then put on the first button, which is where
    // closing has to return it.
    void SetUp() override {
        before = page_button("Open");
        after = page_button("Other");
        auto scene = glass::alert::alert_dialog({"Leave?", "Changes are lost.", false});
        // The button is added to the root of the scene and turns up under the seat after the
        // spawn, so it is searched for there and not under the root.
        scene.child(glass::button::button_with_label({"Leave"}));
        d = spawn(scene);
        ASSERT_TRUE(d.stage);
        for (Entity e : world().descendants(d.seat))
            if (world().has<ui::Button>(e)) action = e;
        ASSERT_TRUE(action) << "the action is seated in the panel";
        ui::set_focus(world(), before, ui::FocusCause::Keyboard);
        frame();
    }
    // The two frames let the overlay display its stage and move the focus before the caller looks.
    void open_it() {
        set_open(d, true);
        frames(2);
    }
};

TEST_F(Trap, OpeningTakesTheFocusAndTabStaysInside) {
    open_it();
    EXPECT_TRUE(shown(d.stage));
    // The close control is in the head, ahead of the action in the panel, so it is the first to
    // get the focus.
    EXPECT_EQ(focus(), d.shut);
    std::vector<Entity> visited;
    for (int i = 0; i < 4; ++i) {
        key("Tab");
        visited.push_back(focus());
    }
    // The panel has two stops, so four presses go round it twice. A focus that escaped would show
    // up as one of the page buttons.
    EXPECT_EQ(visited, (std::vector<Entity>{action, d.shut, action, d.shut}));
    // Going backwards from the first stop wraps to the last one.
    key("Tab", true);
    EXPECT_EQ(focus(), action);
}

TEST_F(Trap, EveryWayOfClosingGivesTheFocusBack) {
    const struct {
        const char* how;
        // A plain function pointer, so the lambdas capture nothing and get the fixture as their
        // argument.
        void (*close)(Trap&);
    } ways[] = {
        {"scrim",
         [](Trap& t) {
             // The point is near the bottom left corner. The panel is 480 px wide and centred,
             // from 350 to 830, so the click lands on the scrim.
             t.click_at({20, 760});
         }},
        {"close control", [](Trap& t) { t.click(t.d.shut); }},
        {"Escape", [](Trap& t) { t.key("Escape"); }},
        {"the owner", [](Trap& t) { t.set_open(t.d, false); }},
    };
    // One dialog is opened and closed four times, so each round also checks that the one before
    // left nothing behind that upsets the next.
    for (const auto& way : ways) {
        open_it();
        ASSERT_EQ(focus(), d.shut) << way.how;
        // Moves the focus on to the action, so that giving it back also works when it is no longer
        // where opening put it.
        key("Tab");
        way.close(*this);
        frames(2);
        EXPECT_FALSE(open(d)) << way.how;
        EXPECT_FALSE(shown(d.stage)) << way.how;
        EXPECT_EQ(focus(), before) << way.how;
        // The note of where to return the focus is dropped on closing, so the next opening starts
        // without an old one.
        EXPECT_FALSE(world().has<overlay::FocusBack>(d.stage)) << way.how;
    }
    // Back on the page, Tab moves on through the page again.
    key("Tab");
    EXPECT_EQ(focus(), after);
}

TEST_F(Trap, AFocusThatIsGoneOrMovedAwayIsNotForced) {
    open_it();
    // The button that should get the focus back disappears while the dialog is open.
    world().despawn(before);
    set_open(d, false);
    frames(2);
    EXPECT_FALSE(focus()) << "nothing to give back to: no focus left on the hidden panel";

    ui::set_focus(world(), after, ui::FocusCause::Keyboard);
    open_it();
    ASSERT_EQ(focus(), d.shut);
    const Entity elsewhere = page_button("Elsewhere");
    frame();
    // The focus has left the dialog before it closes. Handing it back to the page button
    // remembered at opening would take it away from where it was put.
    ui::set_focus(world(), elsewhere, ui::FocusCause::Programmatic);
    set_open(d, false);
    frames(2);
    EXPECT_EQ(focus(), elsewhere);
}

TEST_F(Trap, ADialogSpawnedOpenTakesTheFocusAtOnce) {
    // The flag is set in the scene itself, so the focus has to move during the frames that spawn()
    // runs, without a later change from closed to open.
    const Dialog open_one = spawn(glass::alert::alert_dialog({"Now", "", true}));
    ASSERT_TRUE(open_one.stage);
    EXPECT_EQ(focus(), open_one.shut);
    set_open(open_one, false);
    frames(2);
    // The focus held since SetUp was remembered in this case too.
    EXPECT_EQ(focus(), before);
}

} // namespace

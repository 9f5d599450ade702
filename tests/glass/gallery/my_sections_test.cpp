// The trees of the glass, marks, bars, steps, menus, dialog and drawer sections: what each holds,
// in which order, with the states and values the samples start in.
#include "gallery_rig.hpp"

#include "glass/accordion/accordion.hpp"
#include "glass/avatar/avatar.hpp"
#include "glass/badge/badge.hpp"
#include "glass/breadcrumbs/breadcrumbs.hpp"
#include "glass/button/look.hpp"
#include "glass/disclosure/disclosure.hpp"
#include "glass/disclosure/look.hpp"
#include "glass/dock/dock.hpp"
#include "glass/dress/state.hpp"
#include "glass/gallery/surfaces.hpp"
#include "glass/icon_button/icon_button.hpp"
#include "glass/lift/lift.hpp"
#include "glass/menu/look.hpp"
#include "glass/overlay/look.hpp"
#include "glass/pagination/look.hpp"
#include "glass/overlay/overlay.hpp"
#include "glass/paint/surface.hpp"
#include "glass/skeleton/skeleton.hpp"
#include "glass/spinner/spinner.hpp"
#include "glass/stepper/stepper.hpp"
#include "glass/tabs/tabs.hpp"
#include "glass/tooltip/look.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <engine/window/events.hpp>

namespace {

using namespace gallery_test;
namespace glass = velmor_client::glass;
namespace theme = velmor_client::theme;

// The one frame of a section and its rows.
struct Framed {
    // The first node under the gallery's root. In the dialog and drawer sections a second node,
    // the overlay, follows it there until it is lifted.
    Entity frame;
    std::vector<Entity> rows;
};
// Works straight after start-up, since the sections are built by then. The rows are a copy taken
// at the call, so a later change to the tree does not show in them. With no section under the root
// the expectation fails first and at() then throws, which ends the test instead of reading past
// the end.
Framed framed(Rig& rig) {
    const auto top = rig.sections();
    EXPECT_GE(top.size(), 1u);
    return {top.at(0), rig.children(top.at(0))};
}

// Runs once per look, because the text colours come from that look's palette while the places and
// sizes must be the same in both.
TEST(GlassSection, SixPanesWithoutAFrameAtTheirPlaces) {
    for (const std::uint8_t dark : {0, 1}) {
        // The rig lives for one round only: its destructor sets DARK back to 0 before the next
        // round builds its own.
        Rig rig{std::string("glass"), dark};
        rig.frame();
        const auto panes = rig.sections();
        // An assertion rather than an expectation, as the loop below indexes six panes.
        ASSERT_EQ(panes.size(), 6u);
        const theme::Palette& p = theme::palette_of(dark);
        const char* titles[] = {"Clear",          "Regular",          "Frosted",
                                "Clear + optics", "Regular + optics", "Frosted + optics"};
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(titles[i]);
            EXPECT_EQ(rig.texts(panes[i]), (std::vector<std::string>{titles[i], "Glass"}));
            // Three to a line in the 1180 px window: 40 px in, 280 × 160, 24 apart.
            const auto box = rig.box(panes[i]);
            EXPECT_FLOAT_EQ(box[0], 40 + 304 * float(i % 3));
            EXPECT_FLOAT_EQ(box[1], 40 + 184 * float(i / 3));
            EXPECT_FLOAT_EQ(box[2], 280);
            EXPECT_FLOAT_EQ(box[3], 160);
            // The column picks the kind of glass and the line picks the optics: pane 4, "Regular +
            // optics", must equal sheet_surface(1, true).
            EXPECT_EQ(*rig.world().get<glass::paint::Surface>(panes[i]),
                      gallery::sheet_surface(std::uint8_t(i % 3), i >= 3));
            const auto kids = rig.children(panes[i]);
            EXPECT_EQ(rig.world().get<ui::TextBlock>(kids[0])->color, p.ink);
            EXPECT_EQ(rig.world().get<ui::TextBlock>(kids[1])->color, p.ink_muted);
            EXPECT_EQ(rig.world().get<ui::TextBlock>(kids[0])->font.weight, 650);
            EXPECT_EQ(rig.world().get<ui::TextBlock>(kids[0])->font.size, 17);
        }
        // Optics change the body layer only.
        const auto& plain = rig.world().get<glass::paint::Surface>(panes[0])->layers;
        // Panes 0 and 3 are both the clear kind, without and with optics, so the layer at index 2
        // is Frost in the one and Glass in the other. A surface with fewer than three layers makes
        // at() throw.
        const auto& optics = rig.world().get<glass::paint::Surface>(panes[3])->layers;
        EXPECT_TRUE(std::holds_alternative<glass::paint::Frost>(plain.at(2)));
        EXPECT_TRUE(std::holds_alternative<glass::paint::Glass>(optics.at(2)));
    }
}

TEST(MarksSection, FiveBadgesThenPeopleASpinnerAndSkeletonLines) {
    Rig rig{std::string("marks")};
    // Start-up builds only the tree. The boxes and the skeleton's layers read below come from
    // systems that run in a frame.
    rig.frames(2);
    const Framed f = framed(rig);
    ASSERT_EQ(f.rows.size(), 2u);
    World& w = rig.world();
    const auto badges = rig.children(f.rows[0]);
    ASSERT_EQ(badges.size(), 5u);
    const std::pair<const char*, glass::alert::Tone> want[] = {{"Neutral", glass::alert::Tone::Plain},
                                                               {"Accent", glass::alert::Tone::Accent},
                                                               {"Positive", glass::alert::Tone::Success},
                                                               {"Warning", glass::alert::Tone::Warning},
                                                               {"Danger", glass::alert::Tone::Danger}};
    // Text and tone are checked as a pair, since the words differ from the tone's name: "Positive"
    // carries Success and "Neutral" carries Plain.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.texts(badges[i]), std::vector<std::string>{want[i].first});
        EXPECT_EQ(w.get<glass::badge::Badge>(badges[i])->tone, want[i].second);
    }
    const auto people = rig.children(f.rows[1]);
    ASSERT_EQ(people.size(), 6u);
    // The index serves both the row and AVATAR_SIZES, so the three single avatars must stand first
    // in the row and in the order of that table.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(w.has<glass::avatar::Avatar>(people[i]));
        EXPECT_NEAR(rig.box(people[i])[2], glass::avatar::AVATAR_SIZES[i].diameter, 1) << "laid out on whole pixels";
    }
    const Entity group = people[3];
    ASSERT_TRUE(w.has<glass::avatar::AvatarGroup>(group));
    const auto faces = rig.children(group);
    ASSERT_EQ(faces.size(), 3u);
    // The faces are compared with the single avatars and not with written-out names, so the sample
    // people can change without touching this test, as long as both places change together.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rig.texts(faces[i]), rig.texts(people[i])) << "the same three people";
    for (std::size_t i = 1; i < 3; ++i) {
        const auto a = rig.box(faces[i - 1]), b = rig.box(faces[i]);
        // The left edge of a face minus the right edge of the one before it: a face that ends at
        // 100 is followed by one that starts at 92, which gives -8.
        EXPECT_NEAR(b[0] - (a[0] + a[2]), -8, 0.01f) << "they overlap by 8 px";
    }
    EXPECT_TRUE(w.has<glass::spinner::Spinner>(people[4]));
    EXPECT_NEAR(rig.box(people[4])[2], 32.2f, 1);
    EXPECT_NEAR(rig.box(people[4])[3], 32.2f, 1);
    const auto lines = rig.children(people[5]);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(w.has<glass::skeleton::Skeleton>(lines[0]));
    EXPECT_FLOAT_EQ(rig.box(lines[0])[2], 200);
    EXPECT_FLOAT_EQ(rig.box(lines[1])[2], 120);
    EXPECT_NEAR(rig.box(lines[1])[3], 12.8f, 1);
    EXPECT_FALSE(w.get<glass::paint::Surface>(lines[0])->layers.empty()) << "the skeleton system paints them";
}

// Describes a bar by its buttons in order. A button without an icon gives its first text behind
// "label:", so a text button can never pass for an icon of the same name. Each child must be a
// quiet button, and a failure of that counts against the test that called.
std::vector<std::string> icons(Rig& rig, Entity bar) {
    std::vector<std::string> out;
    for (Entity b : rig.children(bar)) {
        const auto* icon = rig.world().get<glass::icon_button::IconButton>(b);
        out.push_back(icon ? icon->icon : "label:" + rig.texts(b).at(0));
        EXPECT_EQ(rig.world().get<glass::button::Button>(b)->variant, glass::button::QUIET);
    }
    return out;
}

TEST(BarsSection, BarsTabsPagesAndCrumbs) {
    Rig rig{std::string("bars")};
    rig.frames(3);
    World& w = rig.world();
    const Framed f = framed(rig);
    ASSERT_EQ(f.rows.size(), 4u);

    const auto bars = rig.children(f.rows[0]);
    ASSERT_EQ(bars.size(), 3u);
    // The last button of this bar has no IconButton, hence the label form in the list.
    EXPECT_EQ(icons(rig, bars[0]), (std::vector<std::string>{"plus", "minus", "label:Share"}));
    EXPECT_EQ(icons(rig, bars[1]), (std::vector<std::string>{"home", "search", "settings"}));
    EXPECT_EQ(icons(rig, bars[2]), (std::vector<std::string>{"plus", "minus"}));
    EXPECT_TRUE(w.has<glass::dock::Dock>(bars[1]));
    EXPECT_EQ(rig.style(bars[0]).flex_direction, ui::FlexDirection::Row);
    EXPECT_EQ(rig.style(bars[2]).flex_direction, ui::FlexDirection::Column);
    EXPECT_EQ(rig.style(bars[2]).border_radius, ui::Corners::all(ui::Val::px(31.2f)));
    EXPECT_EQ(rig.style(bars[1]).padding, ui::Edges::px(6.4f));
    // All three bars, whichever way they run, wear the surface of the "Regular" pane in the glass
    // section: kind 1 without optics.
    for (Entity bar : bars) EXPECT_EQ(*w.get<glass::paint::Surface>(bar), gallery::sheet_surface(1, false));

    // The row holds one column, and the strip and the panes are siblings inside that column. The
    // strip is child 0, so pane i is child i + 1.
    const auto tabs_column = rig.children(f.rows[1]);
    ASSERT_EQ(tabs_column.size(), 1u);
    const auto tabs = rig.children(tabs_column[0]);
    ASSERT_EQ(tabs.size(), 5u) << "the strip and four panes";
    EXPECT_TRUE(w.has<glass::segmented::SegmentedControl>(tabs[0]));
    EXPECT_EQ(rig.style(tabs[0]).padding, ui::Edges::px(3));
    const char* labels[] = {"Overview", "Activity", "Settings", "Billing"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w.get<glass::tabs::Tab>(tabs[i + 1])->label, labels[i]);
        // Comparing with i != 0 checks both ways at once: pane 0 must have children, and panes 1
        // to 3 must have none. The next line does the same for display.
        EXPECT_EQ(rig.children(tabs[i + 1]).empty(), i != 0) << "only the first pane has content";
        EXPECT_EQ(rig.style(tabs[i + 1]).display == ui::Display::None, i != 0) << "only the first pane is shown";
    }
    EXPECT_EQ(rig.texts(tabs[1]), std::vector<std::string>{"Overview of the velmour."});

    const auto pages = rig.children(f.rows[2]);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(*w.get<glass::pagination::Pagination>(pages[0]), (glass::pagination::Pagination{1, 5}));
    EXPECT_EQ(*w.get<glass::pagination::Pagination>(pages[1]), (glass::pagination::Pagination{6, 12}));

    const auto trail = rig.children(f.rows[3]);
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(w.get<glass::breadcrumbs::Breadcrumbs>(trail[0])->labels,
              (std::vector<std::string>{"Velmor", "Town", "Plot 12"}));
}

TEST(StepsSection, TwoSteppersAboveAnAccordionWithItsFirstItemOpen) {
    Rig rig{std::string("steps")};
    rig.frames(3);
    World& w = rig.world();
    const Framed f = framed(rig);
    ASSERT_EQ(f.rows.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Entity stepper = rig.children(f.rows[i]).at(0);
        // The first stepper starts at step 0 and the second at step 2, so the two samples show
        // different progress through the same three steps.
        EXPECT_EQ(w.get<glass::stepper::Stepper>(stepper)->current_step, i * 2);
        EXPECT_EQ(rig.children(stepper).size(), 3u);
        // Only the presence of each text is checked. Other texts inside the stepper, and the order
        // of them all, are left free.
        const auto texts = rig.texts(stepper);
        for (const char* t : {"Account", "Your details", "Plan", "Pick one", "Invite"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    }
    const Entity accordion = rig.children(f.rows[2]).at(0);
    EXPECT_FALSE(w.get<glass::accordion::Accordion>(accordion)->multiple);
    EXPECT_EQ(rig.style(accordion).max_width, ui::Val::px(448));
    const auto items = rig.children(accordion);
    ASSERT_EQ(items.size(), 3u);
    const bool open[] = {true, false, false};
    const char* answers[] = {"A sheltered place where boats can rest.", "Anyone with a boat.", "Nothing, for now."};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w.get<glass::accordion::AccordionItem>(items[i])->open, open[i]);
        // Each item holds its answer as its second child, even when it is closed, so text and
        // colour can be checked for all three. Whether an answer is visible is settled by the
        // heights after the loop.
        const Entity answer = rig.children(items[i]).at(1);
        EXPECT_EQ(w.get<ui::TextBlock>(answer)->text, answers[i]);
        const ui::Color ink = w.get<ui::TextBlock>(answer)->color; // the gallery's label colour, light
        EXPECT_NEAR(ink.r, 0.1349f, 0.0005f);
        EXPECT_NEAR(ink.g, 0.1475f, 0.0005f);
        EXPECT_NEAR(ink.b, 0.1482f, 0.0005f);
        EXPECT_EQ(ink.a, 1);
    }
    // The open flag alone says nothing about the layout. Item 0 must be more than 10 px taller
    // than the closed item 1, which proves that the answer takes up room.
    EXPECT_GT(rig.box(items[0])[3], rig.box(items[1])[3] + 10) << "the open item shows its answer";
}

// The lifted nodes tied to `anchor`.
std::vector<Entity> tied_to(Rig& rig, Entity anchor) {
    std::vector<Entity> out;
    // The link is read from the Tied component, not from the tree: a tooltip's text, for one, is
    // not among the texts under its anchor. The result comes in the order of the query, so callers
    // ask for exactly one node or choose by component.
    rig.world().query<const glass::lift::Tied>().each([&](Entity e, const glass::lift::Tied& t) {
        if (t.anchor == anchor) out.push_back(e);
    });
    return out;
}

// Looks at the node's own display only; a hidden ancestor goes unnoticed. The node must have a
// Style.
bool shown(Rig& rig, Entity e) { return rig.style(e).display != ui::Display::None; }

TEST(MenusSection, AnOpenMenuAndDetailsAndTwoTooltipsThatStayShown) {
    Rig rig{std::string("menus")};
    World& w = rig.world();
    // Taken before any frame, because the styles checked next are there from start-up.
    const Framed f = framed(rig);
    EXPECT_EQ(rig.style(f.frame).height, ui::Val::px(300));
    EXPECT_EQ(rig.style(f.frame).padding, ui::Edges::px(24));
    EXPECT_EQ(rig.style(f.frame).flex_direction, ui::FlexDirection::Row);
    ASSERT_EQ(f.rows.size(), 1u);
    EXPECT_EQ(rig.style(f.rows[0]).column_gap, ui::Val::px(200));
    // The pointer rests far from every sample.
    w.send(engine::WindowEvent{engine::PointerMoved{1100, 700}});
    // Sixty frames of 1/60 s make one second of app time, in which the sheets and tooltips are
    // lifted and tied to their anchors. The lookups below find nothing before that.
    rig.frames(60);
    const auto samples = rig.children(f.rows[0]);
    ASSERT_EQ(samples.size(), 4u);

    ASSERT_TRUE(w.get<glass::disclosure::Disclosure>(samples[0])->open);
    const auto menu_sheet = tied_to(rig, samples[0]);
    ASSERT_EQ(menu_sheet.size(), 1u);
    EXPECT_TRUE(shown(rig, menu_sheet[0]));
    std::vector<std::string> items;
    std::vector<Entity> rows;
    // Fills two lists in step, so items[i] is the text of rows[i]. It walks all descendants and
    // keeps what carries MenuItem, so rows may lie at any depth of the sheet.
    for (Entity e : w.descendants(menu_sheet[0]))
        if (w.has<glass::menu::MenuItem>(e)) rows.push_back(e), items.push_back(rig.texts(e).at(0));
    EXPECT_EQ(items, (std::vector<std::string>{"Rename", "Duplicate", "Move", "Delete"}));
    ASSERT_EQ(rows.size(), 4u);
    // Row 2 is "Move". The count that follows makes sure that no other row is disabled.
    EXPECT_TRUE(w.has<ui::Disabled>(rows[2]));
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](Entity e) { return w.has<ui::Disabled>(e); }), 1);
    EXPECT_TRUE(w.get<glass::menu::MenuItem>(rows[3])->danger);

    ASSERT_TRUE(w.get<glass::disclosure::Disclosure>(samples[1])->open);
    const auto details = tied_to(rig, samples[1]);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_TRUE(shown(rig, details[0]));
    EXPECT_EQ(rig.texts(details[0]), (std::vector<std::string>{"Berth 12", "Deep water, east quay."}));

    const char* tips[][2] = {{"Share", "Copy link"}, {"Hover", "Below"}};
    for (int i = 0; i < 2; ++i) {
        const Entity anchor = samples[2 + i];
        // With the pointer parked at 1100, 700, a HOVERED code after sixty frames means that the
        // running systems have left the sample's state as it was set.
        EXPECT_EQ(w.get<glass::dress::State>(anchor)->code, glass::dress::HOVERED);
        EXPECT_EQ(rig.texts(anchor), std::vector<std::string>{tips[i][0]});
        const auto bubble = tied_to(rig, anchor);
        ASSERT_EQ(bubble.size(), 1u);
        EXPECT_EQ(rig.texts(bubble[0]), std::vector<std::string>{tips[i][1]});
        EXPECT_TRUE(w.get<glass::tooltip::Bubble>(bubble[0])->shown) << "hovered by force, not by the pointer";
        EXPECT_TRUE(shown(rig, bubble[0]));
        // The top edge grows downwards. "Above" therefore means that the bubble's bottom is less
        // than the anchor's top, and "below" that its top is greater than the anchor's bottom;
        // touching edges fail both.
        const auto a = rig.box(anchor), b = rig.box(bubble[0]);
        if (i == 0) EXPECT_LT(b[1] + b[3], a[1]) << "above";
        else EXPECT_GT(b[1], a[1] + a[3]) << "below";
    }
}

// The overlay of the dialog or drawer section and its stage's panel, once lifted.
struct Lifted {
    Entity overlay, stage, panel;
};
// Follows two ties, from the root to the overlay and from the overlay to the stage, whose first
// child is the panel. Call it only after frames have run, since the ties come with lifting. What
// is not found stays a null entity and fails its expectation, but the function still returns.
Lifted lifted(Rig& rig, Entity root) {
    Lifted l;
    for (Entity e : tied_to(rig, root))
        if (rig.world().has<glass::overlay::Overlay>(e)) l.overlay = e;
    EXPECT_TRUE(l.overlay);
    for (Entity e : tied_to(rig, l.overlay))
        if (rig.world().has<glass::overlay::Stage>(e)) l.stage = e;
    EXPECT_TRUE(l.stage);
    if (l.stage) l.panel = rig.children(l.stage).at(0);
    return l;
}

// The close control's glyph as text.
std::string cross() { return glass::words::glyph("x", {}, 12).text; }

// Takes the first text of each button. The close control is not listed, as it carries no Button:
// its cross shows up in the panel's texts but not here.
std::vector<std::string> buttons_in(Rig& rig, Entity e) {
    std::vector<std::string> out;
    for (Entity d : rig.world().descendants(e))
        if (rig.world().has<glass::button::Button>(d)) out.push_back(rig.texts(d).at(0));
    return out;
}

TEST(DialogSection, AnEmptyStageAndTheLiftedDialogInTheMiddle) {
    Rig rig{std::string("dialog")};
    // Read before the first frame, while the overlay is still a child of the root. Later it has to
    // be found through its tie.
    const auto top = rig.sections();
    ASSERT_EQ(top.size(), 2u) << "the frame, then the overlay under the root";
    EXPECT_EQ(rig.style(top[0]).padding, ui::Edges::px(0));
    EXPECT_EQ(rig.style(top[0]).height, ui::Val::px(300));
    EXPECT_TRUE(rig.children(top[0]).empty());
    EXPECT_TRUE(rig.world().has<glass::lift::Lifted>(top[1]));
    EXPECT_TRUE(rig.world().get<glass::overlay::Overlay>(top[1])->open);
    rig.frames(90);
    const Lifted l = lifted(rig, rig.root());
    EXPECT_EQ(rig.texts(l.panel),
              (std::vector<std::string>{"Leave velmour?", cross(), "Your berth is kept until dusk.", "Stay", "Leave"}));
    EXPECT_EQ(buttons_in(rig, l.panel), (std::vector<std::string>{"Stay", "Leave"}));
    const auto box = rig.box(l.panel);
    EXPECT_FLOAT_EQ(box[2], 480);
    // The middle of the 1180 × 780 window is 590, 390, so a panel 480 wide runs from 350 to 830.
    EXPECT_NEAR(box[0] + box[2] / 2, 590, 0.5f);
    EXPECT_NEAR(box[1] + box[3] / 2, 390, 0.5f);
    // The actions sit at the end of their row.
    Entity leave;
    for (Entity d : rig.world().descendants(l.panel))
        if (rig.world().has<glass::button::Button>(d) && rig.texts(d).at(0) == "Leave") leave = d;
    const auto b = rig.box(leave);
    // The button ends 17.6 px inside the panel's right edge: 830 - 17.6 = 812.4.
    EXPECT_NEAR(b[0] + b[2], box[0] + box[2] - 17.6f, 0.5f);
}

TEST(DrawerSection, AnEmptyStageAndTheLiftedDrawerAtTheRightEdge) {
    Rig rig{std::string("drawer")};
    const auto top = rig.sections();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(rig.style(top[0]).padding, ui::Edges::px(0));
    // Two seconds of app time, so that the drawer is lifted and at rest at the edge before its box
    // is read.
    rig.frames(120);
    const Lifted l = lifted(rig, rig.root());
    EXPECT_EQ(rig.texts(l.panel), (std::vector<std::string>{"Velmour log", cross(), "Today's arrivals.", "Export"}));
    EXPECT_EQ(buttons_in(rig, l.panel), std::vector<std::string>{"Export"});
    const auto box = rig.box(l.panel);
    // A drawer 400 px wide against the right edge starts at 780. Top 0 and height 780 make it as
    // tall as the window.
    EXPECT_NEAR(box[0], 1180 - 400, 0.5f);
    EXPECT_NEAR(box[1], 0, 0.5f);
    EXPECT_NEAR(box[3], 780, 0.5f);
}

} // namespace

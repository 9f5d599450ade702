// The kit's assembly: every part type's dress system runs in Update, once, in the frame order the
// kit's list of widgets gives; the icon font is in the UI's font store once the kit is built.
#include "glass/card/look.hpp"
#include "glass/dress/dress_system.hpp"
#include "glass/glass_plugin.hpp"
#include "glass/plate/look.hpp"
#include "theme/faces.hpp"

#include <engine/ui_plugin/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace velmor_client;

struct Assembled : ::testing::Test {
    engine::App app;
    void SetUp() override {
        app.add_plugin(engine::UiPlugin{});
        app.add_plugin(glass::GlassPlugin{});
        ASSERT_TRUE(app.startup());
    }
    std::vector<std::string> update_order() { return app.schedule(engine::Schedule::Update).order(); }
};

TEST_F(Assembled, EveryDressSystemRunsOnceInUpdate) {
    const auto order = update_order();
    ASSERT_EQ(glass::dress::dress_systems().size(), 39u);
    for (const auto& d : glass::dress::dress_systems())
        EXPECT_EQ(std::count(order.begin(), order.end(), std::string(d.name)), 1) << d.name;
    EXPECT_EQ(std::count(order.begin(), order.end(), "icon_button::draw_icon_buttons"), 1);
}

// The kit's frame order, which its list of widgets fixes: each run of part types is dressed in
// this order, and what makes, places or seats a widget's nodes runs before what dresses or lifts
// them in the same frame.
TEST_F(Assembled, TheKitRunsInItsFrameOrder) {
    const auto order = update_order();
    auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    const std::vector<std::vector<std::string>> runs = {
        {"dress button::Button", "dress toggle_button::ToggleButton", "dress switch_::Track", "dress switch_::Knob",
         "dress checkbox::Tick", "dress radio::Dot", "dress segmented::SegmentedControl", "dress segmented::Segment",
         "dress segmented::Thumb"},
        {"dress row::Row", "dress plate::Plate", "dress field::Well", "dress slider::Knob", "dress dropzone::Dropzone"},
        {"dress breadcrumbs::Crumb", "dress pagination::Pagination", "dress pagination::Turn", "dress stepper::Disc",
         "dress stepper::Line", "dress accordion::Accordion"},
        {"dress disclosure::Sheet", "dress menu::MenuItem", "dress tooltip::Bubble", "dress overlay::Scrim",
         "dress overlay::Panel", "dress overlay::Shut"},
        {"icon_button::draw_icon_buttons", "dress alert::Alert", "dress alert::Signal", "dress alert::Close",
         "dress banner::Banner", "dress banner::Flare", "dress toast::Toast", "dress toast::Mark"},
        {"dress badge::Badge", "dress avatar::Avatar", "dress card::Card", "dress card::Foot", "dress progress::Groove",
         "dress progress::Bar"},
    };
    std::size_t placed = 0;
    for (const auto& run : runs) {
        placed += run.size();
        for (std::size_t i = 1; i < run.size(); ++i) EXPECT_LT(at(run[i - 1]), at(run[i])) << run[i];
    }
    EXPECT_EQ(placed, 40u); // the 39 dress systems and the icon buttons' glyphs
    const std::pair<std::string, std::string> first_then[] = {
        {"breadcrumbs::rebuild_breadcrumbs", "dress breadcrumbs::Crumb"},
        {"pagination::rebuild_pagination", "dress pagination::Pagination"},
        {"stepper::draw_steppers", "dress stepper::Disc"},
        {"accordion::refresh_accordion_items", "accordion::animate_accordions"},
        {"accordion::animate_accordions", "dress accordion::Accordion"},
        {"tabs::select_tabs", "tabs::show_tab_panes"},
        {"tooltip::place_bubbles", "dress tooltip::Bubble"},
        {"overlay::open_close", "dress overlay::Panel"},
        {"disclosure::spring_disclosures", "dress disclosure::Sheet"},
        {"disclosure::seat_disclosures", "lift::reparent_lifted"},
        {"toast::stack_toasts", "dress toast::Toast"},
    };
    for (const auto& [first, then] : first_then) {
        ASSERT_LT(at(then), static_cast<long>(order.size())) << then;
        EXPECT_LT(at(first), at(then)) << first << " before " << then;
    }
}

TEST_F(Assembled, FacesAreInTheFontStoreAndFramesRun) {
    const assets::Faces* faces = theme::faces();
    ASSERT_NE(faces, nullptr);
    const auto& fonts = app.world().resource<engine::UiText>().system->fonts();
    EXPECT_TRUE(fonts.has_glyph(faces->icons, *assets::icon("plus")));
    EXPECT_TRUE(fonts.has_glyph(faces->text, U'a'));
    EXPECT_EQ(theme::text_font(600, 14).font, faces->text);
    ASSERT_TRUE(engine::run_headless(app, 3));
}

// The theme registers the faces first; the kit's registration then adds nothing twice.
TEST(Faces, RegisteredOncePerFontStore) {
    engine::App app;
    app.add_plugin(engine::UiPlugin{});
    theme::register_faces(app.world());
    const std::size_t after_theme = app.world().resource<engine::UiText>().system->fonts().size();
    app.add_plugin(glass::GlassPlugin{});
    EXPECT_EQ(app.world().resource<engine::UiText>().system->fonts().size(), after_theme);
    EXPECT_GT(after_theme, 1u);
}

} // namespace

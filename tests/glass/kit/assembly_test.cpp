// The kit's assembly: every part type's dress system runs in Update, once, in the group its
// widgets belong to; the groups exist even while empty of widget systems; the icon font is in the
// UI's font store once the kit is built.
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

// Groups only bundle: the members of a group keep their registration order, which the group
// table fixes.
TEST_F(Assembled, GroupsHoldTheirMembersInRegistrationOrder) {
    const auto order = update_order();
    auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    const std::vector<std::vector<std::string>> groups = {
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
    for (const auto& g : groups) {
        placed += g.size();
        for (std::size_t i = 1; i < g.size(); ++i) EXPECT_LT(at(g[i - 1]), at(g[i])) << g[i];
    }
    EXPECT_EQ(placed, 40u); // the 39 dress systems and the icon buttons' glyphs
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

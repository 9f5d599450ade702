// The figures and notices sections: cards, stat cards and progress figures; toned inline alerts
// whose close glyph follows their flag, the banner with an action, and toasts that never expire.
#include "section_world.hpp"

#include "glass/alert/alert.hpp"
#include "glass/alert/look.hpp"
#include "glass/banner/banner.hpp"
#include "glass/banner/look.hpp"
#include "glass/card/look.hpp"
#include "glass/dress/state.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/icon_button/icon_button.hpp"
#include "glass/media_controls/media_controls.hpp"
#include "glass/progress/progress.hpp"
#include "glass/toast/look.hpp"
#include "glass/toast/toast.hpp"
#include "theme/palette.hpp"

#include <algorithm>
#include <cmath>

namespace gallery_test {
namespace {

namespace glass = velmor_client::glass;
namespace alert = glass::alert;
namespace theme = velmor_client::theme;

// Builds the figures and the notices sections and compares their texts, sizes, tones and flags
// with fixed lists. Most tests gather one property of every sample into a vector and compare it
// whole, so a wrong count or order fails along with a wrong value. Visibility is judged by whether
// an entity is laid out. The tests for toasts and media bars also run frames with chosen systems,
// because expiry, times and icons are the work of those systems.
struct NoticeSections : SectionWorld {};

TEST_F(NoticeSections, FigureCardsShowWhatTheyHave) {
    const Entity section = build(gallery::figures_section);
    const std::vector<Entity> rows = children(section);
    ASSERT_EQ(rows.size(), 3u);

    const std::vector<Entity> cards = children(rows[0]);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(texts(cards[0]), (std::vector<std::string>{"PLAN", "Team", "Renews in May", "Up to ten people."}));
    EXPECT_EQ(texts(cards[1]), (std::vector<std::string>{"Pressed", "Hover lifts it."}));
    EXPECT_EQ(texts(cards[2]), (std::vector<std::string>{"Lifted", "Under the pointer."}));
    std::vector<float> widths;
    std::vector<bool> lifts, held;
    for (Entity c : cards) {
        // Rounded to whole pixels, since the list below is compared exactly.
        widths.push_back(std::round(node(c).computed.size.x));
        lifts.push_back(w.get<glass::card::Card>(c)->lifts);
        // The presence test comes first and guards the read: a card without a held look counts as
        // not held instead of being dereferenced.
        held.push_back(w.has<glass::dress::State>(c) && w.get<glass::dress::State>(c)->code == glass::dress::HOVERED);
    }
    EXPECT_EQ(widths, (std::vector<float>{220, 160, 160}));
    EXPECT_EQ(lifts, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(held, (std::vector<bool>{false, false, true}));
    // The texts stack from the top in the grid: overline, title, then the caption in the first free
    // row, and the foot with the body at the bottom.
    std::vector<float> tops;
    for (Entity c : children(cards[0])) tops.push_back(node(c).computed.position.y);
    ASSERT_EQ(tops.size(), 4u);
    EXPECT_LT(tops[0], tops[1]);
    EXPECT_LT(tops[1], tops[3]);
    // The order of the children is not the order on screen: the third child is the foot and stands
    // below the fourth.
    EXPECT_LT(tops[3], tops[2]);
    EXPECT_TRUE(w.has<glass::card::Foot>(children(cards[0])[2]));

    const std::vector<Entity> stats = children(rows[1]);
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(texts(stats[0]), (std::vector<std::string>{"VISITORS", "12,408", "+2.8%"}));
    EXPECT_EQ(texts(stats[1]), (std::vector<std::string>{"ERRORS", "13", "+4"}));
    // Two texts instead of three: this card shows no change figure, so the colour checks below
    // leave it out.
    EXPECT_EQ(texts(stats[2]), (std::vector<std::string>{"LATENCY", "182 ms"}));
    EXPECT_EQ(text(children(stats[0])[2]).color, theme::LIGHT_PALETTE.success);
    // The colour does not follow the sign: both changes are positive, yet "+2.8%" visitors are a
    // success and "+4" errors a danger.
    EXPECT_EQ(text(children(stats[1])[2]).color, theme::LIGHT_PALETTE.danger);

    const std::vector<Entity> figures = all_with<glass::progress::Level>(rows[2]);
    ASSERT_EQ(figures.size(), 3u);
    std::vector<float> levels;
    for (Entity f : figures) levels.push_back(w.get<glass::progress::Level>(f)->value);
    // Exact comparison of floats holds here because whole numbers this small are stored without
    // rounding.
    EXPECT_EQ(levels, (std::vector<float>{64, 42, 88}));
    EXPECT_EQ(texts(figures[0]).front(), "Uploading");
    EXPECT_EQ(texts(figures[2]).front(), "Storage");
}

TEST_F(NoticeSections, TonedBannersAreInlineAlertsWithTheCloseGlyphOfTheirFlag) {
    const Entity section = build(gallery::notices_section);
    const std::vector<Entity> alerts = all_with<alert::Alert>(section);
    ASSERT_EQ(alerts.size(), 4u);
    std::vector<std::string> titles;
    std::vector<alert::Tone> tones;
    std::vector<bool> closable;
    for (Entity a : alerts) {
        titles.push_back(texts(a).front());
        tones.push_back(w.get<alert::Alert>(a)->tone);
        // Records what is shown rather than a stored flag: the glyph counts only when it is laid
        // out.
        closable.push_back(laid_out(first_with<alert::Close>(a)));
        // The width belongs to the column around the alert, which is its parent.
        EXPECT_NEAR(node(w.parent(a)).computed.size.x, 300, 0.01f);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Heads up", "Saved", "Low water", "Storm"}));
    EXPECT_EQ(tones, (std::vector<alert::Tone>{alert::Tone::Plain, alert::Tone::Success, alert::Tone::Warning,
                                               alert::Tone::Danger}));
    EXPECT_EQ(closable, (std::vector<bool>{false, true, false, true}));
    // Two to a row.
    const std::vector<Entity> rows = children(section);
    // Two steps up, from the alert to its column and from the column to its row.
    EXPECT_EQ(w.parent(w.parent(alerts[0])), rows[0]);
    EXPECT_EQ(w.parent(w.parent(alerts[1])), rows[0]);
    EXPECT_EQ(w.parent(w.parent(alerts[2])), rows[1]);

    const std::vector<Entity> banners = all_with<glass::banner::Banner>(section);
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(texts(banners[0]), (std::vector<std::string>{"New charts", "The autumn soundings are in.", "Open"}));
    EXPECT_TRUE(laid_out(first_with<alert::Close>(banners[0])));
    // The banner's column is 620 wide, the width of two alert columns of 300 with 20 between them.
    EXPECT_NEAR(node(w.parent(banners[0])).computed.size.x, 620, 0.01f);
}

TEST_F(NoticeSections, TheGallerysToastsNeverExpire) {
    const Entity section = build(gallery::notices_section);
    const std::vector<Entity> toasts = all_with<glass::toast::Toast>(section);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(texts(toasts[0]), (std::vector<std::string>{"Message sent", "To the velmour master.", "Undo"}));
    EXPECT_EQ(texts(toasts[1]), (std::vector<std::string>{"Copied"}));

    w.insert_resource(engine::Time{600.0, 0, 0}); // ten minutes a frame
    // Five frames of 600 seconds come to 3000 seconds, fifty minutes of world time, with the
    // expiry system given to each frame.
    for (int i = 0; i < 5; ++i) frame({glass::toast::expire_toasts});
    // Removals may still be queued after the last frame. Flushing applies them, so that an expired
    // toast could not pass as alive.
    w.flush();
    for (Entity t : toasts) EXPECT_TRUE(w.alive(t));
}

TEST_F(NoticeSections, TheSecondMediaBarPlaysAndAloneHasASoundButton) {
    namespace media = glass::media_controls;
    const Entity section = build(gallery::notices_section);
    const std::vector<Entity> bars = all_with<media::MediaControls>(section);
    ASSERT_EQ(bars.size(), 2u);
    // The first two numbers are the position and the length in seconds, as the texts below show:
    // 42 of 180 reads "0:42 / 3:00", and 95 reads "1:35" because 95 = 60 + 35. The third value is
    // whether the bar plays.
    EXPECT_EQ(*w.get<media::MediaControls>(bars[0]), (media::MediaControls{42, 180, false, true}));
    EXPECT_EQ(*w.get<media::MediaControls>(bars[1]), (media::MediaControls{95, 180, true, true}));
    // Both systems are run before the texts and icons are read, since these are derived from the
    // state compared above.
    frame({media::show_media_state, glass::icon_button::draw_icon_buttons});
    for (Entity bar : bars) EXPECT_NEAR(node(w.parent(bar)).computed.size.x, 300, 0.01f);
    EXPECT_EQ(texts(bars[0]), (std::vector<std::string>{"0:42 / 3:00"}));
    EXPECT_EQ(texts(bars[1]), (std::vector<std::string>{"1:35 / 3:00"}));
    // The icon names what a click would do, not the present state: the bar at rest shows "play"
    // and the playing one "pause".
    EXPECT_EQ(w.get<glass::icon_button::IconButton>(first_with<media::Playing>(bars[0]))->icon, "play");
    EXPECT_EQ(w.get<glass::icon_button::IconButton>(first_with<media::Playing>(bars[1]))->icon, "pause");
    // The sound button is told apart by layout, so the first bar passes as long as none is laid
    // out in it.
    EXPECT_FALSE(laid_out(first_with<media::Sounding>(bars[0])));
    EXPECT_TRUE(laid_out(first_with<media::Sounding>(bars[1])));
    EXPECT_EQ(w.get<glass::icon_button::IconButton>(first_with<media::Sounding>(bars[1]))->icon, "volume-x");
}

} // namespace
} // namespace gallery_test

// The gallery's plugin: the fourteen sections in their order, the part chosen by its exact name,
// and the sections built again when the desktop's look changes under an unpinned choice.
#include "gallery_rig.hpp"

#include "glass/gallery/layout.hpp"
#include "glass/lift/lift.hpp"
#include "glass/paint/surface.hpp"

#include <array>
#include <string_view>

namespace {

using namespace gallery_test;
namespace paint = velmor_client::glass::paint;

// Written out by hand and not derived from GALLERY_SECTIONS, so that a change of that table is
// noticed. A new section needs its name here in the right place, and the count of 14 below.
constexpr std::array<std::string_view, 14> ORDER{"glass",   "buttons", "toggles", "choices", "marks",
                                                 "figures", "fields",  "ranges",  "bars",    "steps",
                                                 "notices", "menus",   "dialog",  "drawer"};

TEST(GallerySections, FourteenInTheirOrder) {
    ASSERT_EQ(gallery::GALLERY_SECTIONS.size(), ORDER.size());
    for (std::size_t i = 0; i < ORDER.size(); ++i) EXPECT_EQ(gallery::GALLERY_SECTIONS[i].name, ORDER[i]) << i;
    World w;
    // Without a name every section is collected, with a name just the one that bears it. A bare
    // world is enough for this, as no app runs.
    EXPECT_EQ(gallery::collect_section_systems(w, std::nullopt).size(), 14u);
    EXPECT_EQ(gallery::collect_section_systems(w, std::string("bars")).size(), 1u);
}

// What a section put under the root (and what it lifted from there): each top node's count of
// nodes and its texts in tree order.
using Shape = std::vector<std::pair<std::size_t, std::vector<std::string>>>;
// Entities cannot be compared between two apps, so a section is reduced to counts and texts, which
// can.
Shape shape_of(Rig& rig) {
    Shape out;
    for (Entity e : rig.sections()) out.push_back({rig.world().descendants(e).size(), rig.texts(e)});
    return out;
}

TEST(GalleryParts, TheWholeGalleryIsEveryPartInTableOrder) {
    // No frame runs in any of these rigs: lifting would take overlays out from under the root, and
    // the shapes would lose them. A section may add more than one entry, as the dialog does with
    // its frame and its overlay.
    Rig all(std::nullopt);
    Shape joined;
    for (std::string_view name : ORDER) {
        Rig one{std::string(name)};
        const Shape part = shape_of(one);
        EXPECT_FALSE(part.empty()) << name;
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(shape_of(all), joined);
}

TEST(GalleryParts, ANameMatchesOnlyByItsExactBytes) {
    // Case and spaces count, and "gallery" is not a section. A name without a match leaves the
    // root empty; it does not fall back to the whole gallery.
    for (const char* name : {"Glass", " glass", "glass ", "", "gallery", "DIALOG"}) {
        Rig rig{std::string(name)};
        EXPECT_TRUE(rig.sections().empty()) << '"' << name << '"';
        rig.frames(2); // and it keeps running
        EXPECT_TRUE(rig.sections().empty());
    }
}

TEST(GalleryRoot, FillsTheWindowAndWrapsItsSections) {
    Rig rig{std::string("marks")};
    const ui::Style& root = rig.style(rig.root());
    EXPECT_EQ(root.width, ui::Val::percent(100));
    EXPECT_EQ(root.height, ui::Val::percent(100));
    EXPECT_EQ(root.padding, ui::Edges::px(40));
    EXPECT_EQ(root.row_gap, ui::Val::px(24));
    EXPECT_EQ(root.column_gap, ui::Val::px(24));
    EXPECT_EQ(root.flex_wrap, ui::FlexWrap::Wrap);
    EXPECT_EQ(root.align_content, ui::AlignContent::Start);
    rig.frame();
    const Entity frame = rig.sections().at(0);
    const auto box = rig.box(frame);
    // Left and top are the root's padding of 40, as the frame is the first on its line.
    EXPECT_FLOAT_EQ(box[0], 40);
    EXPECT_FLOAT_EQ(box[1], 40);
    EXPECT_FLOAT_EQ(box[2], 760);
    const ui::Style& style = rig.style(frame);
    EXPECT_EQ(style.padding, ui::Edges::px(24));
    EXPECT_EQ(style.row_gap, ui::Val::px(16));
    EXPECT_EQ(style.flex_direction, ui::FlexDirection::Column);
    EXPECT_EQ(style.border_radius, ui::Corners::all(ui::Val::px(26.4f)));
    EXPECT_EQ(rig.world().get<paint::Surface>(frame)->layers.size(), 6u);
}

// A reference into the world, which ends with the section. Copy it if it must outlast a rebuild,
// as the test below does with the light surface.
const paint::Surface& frame_surface(Rig& rig) { return *rig.world().get<paint::Surface>(rig.sections().at(0)); }

TEST(GalleryTheme, AnUnpinnedChangeBuildsTheSectionsAgainInTheNewLook) {
    Rig rig{std::string("marks"), 0, false};
    rig.frame();
    const Entity before = rig.sections().at(0);
    const paint::Surface light = frame_surface(rig);
    // Only the resource is changed here. The next frame notices it and builds the sections again.
    velmor_client::theme::choose(rig.world().resource_mut<velmor_client::theme::ThemeChoice>(), 1, false);
    rig.frame();
    ASSERT_EQ(rig.sections().size(), 1u);
    // A new entity in place of a dead one shows that the section was replaced, neither repainted
    // nor added beside the old one. The count after two more frames shows that no second copy
    // follows.
    EXPECT_NE(rig.sections()[0], before);
    EXPECT_FALSE(rig.world().alive(before));
    EXPECT_NE(frame_surface(rig), light);
    rig.frames(2);
    EXPECT_EQ(rig.sections().size(), 1u);
}

TEST(GalleryTheme, APinnedLookIsNotRebuilt) {
    Rig rig{std::string("marks"), 0, true};
    rig.frame();
    const Entity before = rig.sections().at(0);
    // The choice turns dark but stays pinned, so the section must still be the same entity after
    // two frames.
    velmor_client::theme::choose(rig.world().resource_mut<velmor_client::theme::ThemeChoice>(), 1, true);
    rig.frames(2);
    EXPECT_EQ(rig.sections().at(0), before);
    // Puts the choice back to light and unpinned. No frame follows, so nothing is rebuilt by it.
    velmor_client::theme::choose(rig.world().resource_mut<velmor_client::theme::ThemeChoice>(), 0, false);
}

} // namespace

// The component order of every bars scene's root, as a table: the order in which a scene applies
// its components is what a later patch of the same type overrides.
#include "bars_world.hpp"

#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"

namespace bars_test {
namespace {

namespace paint = glass::paint;
namespace dress = glass::dress;

using Trees = BarsWorld;

// Each row's component names are compared as an ordered list, so a swap of two components fails
// even when the set is the same. The separator, for one, has its Style after the text, where the
// other rows have it right after UiNode.
TEST_F(Trees, EachScenesRootInOrder) {
    const Entity parent = root();
    // Returns two scenes, the separator first and the crumb itself second; the table takes them by
    // index.
    auto crumb = glass::breadcrumbs::crumb_scene("Home", {0, false});
    struct Row {
        const char* scene;
        Scene value;
        std::vector<std::string> order;
    };
    const std::vector<Row> rows{
        {"breadcrumbs", glass::breadcrumbs::breadcrumbs_scene({"a"}, parent),
         names(types<ui::UiNode, ui::Style, glass::breadcrumbs::Breadcrumbs>())},
        {"trail", glass::breadcrumbs::trail_scene(parent, {}), names(types<ui::UiNode, ui::Style>())},
        {"separator", crumb.at(0), names(types<ui::UiNode, ui::TextBlock, ui::Pickable, ui::Style>())},
        {"crumb", crumb.at(1),
         names(types<ui::UiNode, ui::Style, glass::breadcrumbs::Crumb, ui::Button, ui::HoverFlag, paint::Surface,
                     dress::Spring, ui::NodeTransform>())},
        {"gap", glass::pagination::gap_scene(parent), names(types<ui::UiNode, ui::Style>())},
        {"accordion item", glass::accordion::accordion_title("Q", false),
         names(types<ui::UiNode, ui::Style, glass::accordion::AccordionItem, paint::Surface>())},
    };
    for (const Row& r : rows) EXPECT_EQ(resolved(w, r.value), r.order) << r.scene;
}

TEST_F(Trees, ScenesWithAParentLinkSpawnUnderIt) {
    const Entity parent = root();
    for (const Scene& s :
         {glass::breadcrumbs::breadcrumbs_scene({"a"}, parent), glass::breadcrumbs::trail_scene(parent, {}),
          glass::pagination::gap_scene(parent), glass::pagination::page_scene(2, "2", false, parent)}) {
        // Spawned without naming a parent, so the scene's own link has to place it.
        const Entity e = spawn(s);
        EXPECT_EQ(w.parent(e), parent);
        // Holds for each scene in turn, so the parent ends up with its children in the order of
        // the list above.
        EXPECT_EQ(kids(parent).back(), e) << "the parent's last child";
    }
    // Index 2 is the gap scene, third in that list, since the root had no children before the
    // loop.
    const Entity gap = kids(parent)[2];
    EXPECT_EQ(w.get<ui::Style>(gap)->height, ui::Val::px(34));
    // The escape is the single ellipsis character, not three dots.
    EXPECT_EQ(text_in(gap), "\u2026");
}

} // namespace
} // namespace bars_test

/*
 * Spawns two rows of small marks: badges in the first, then avatars, a spinner and loading lines
 * in the second. Single marks go straight into their row, while the avatar group and the skeleton
 * lines are first put together as one parent scene with children and spawned whole. The file-local
 * helpers only build those scenes, and the order of the spawn calls gives the order in the row.
 */
#include "glass/avatar/avatar.hpp"
#include "glass/badge/badge.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/paint/surface.hpp"
#include "glass/skeleton/skeleton.hpp"
#include "glass/spinner/spinner.hpp"

#include <engine/ui/entities.hpp>

#include <array>

namespace velmor_client::glass::gallery {

namespace ui = engine::ui;
using engine::Scene;

namespace {

// The position in this table also serves as the avatar's size in the first loop below, so a fourth
// name would ask for size 3 as well as adding a member to the group.
constexpr std::array<const char*, 3> PEOPLE{"Maren Holt", "Ilo Brandt", "Tove Ashby"};

// The avatar group: its avatars overlap by `gap` (negative) and sit centred across.
Scene resolve_marks_scene(float gap, std::vector<Scene> avatars) {
    Scene s;
    // The empty AvatarGroup patch changes no values and only puts the component on the node, next
    // to the layout.
    s.insert(ui::UiNode{})
        .patch<ui::Style>([gap](ui::Style& st) {
            st.column_gap = ui::Val::px(gap);
            st.align_items = ui::Align::Center;
        })
        .patch<avatar::AvatarGroup>([](avatar::AvatarGroup&) {})
        .children(std::move(avatars));
    return s;
}

// A skeleton block; the kit's skeleton system fills and sweeps its Surface.
Scene marks_scene(ui::Val width, float height, float radius) {
    Scene s;
    // The block needs both components: Skeleton to be picked up by the system and Surface to be
    // painted on. Both are left at their defaults here.
    s.insert(ui::UiNode{})
        .patch<ui::Style>([=](ui::Style& st) {
            st.width = width;
            st.height = ui::Val::px(height);
            st.border_radius = ui::Corners::all(ui::Val::px(radius));
        })
        .patch<skeleton::Skeleton>([](skeleton::Skeleton&) {})
        .patch<paint::Surface>([](paint::Surface&) {});
    return s;
}

} // namespace

// Badges of the five tones; then avatars in three sizes, a group of them, a spinner and two
// skeleton lines.
void marks_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);

    const engine::Entity badges = button_row(commands, frame);
    constexpr std::array<std::pair<const char*, alert::Tone>, 5> BADGES{{{"Neutral", alert::Tone::Plain},
                                                                         {"Accent", alert::Tone::Accent},
                                                                         {"Positive", alert::Tone::Success},
                                                                         {"Warning", alert::Tone::Warning},
                                                                         {"Danger", alert::Tone::Danger}}};
    for (const auto& [label, tone] : BADGES) commands.spawn_scene(badge::badge(label, tone), badges);

    const engine::Entity people = button_row(commands, frame);
    // One counter picks both name and size, giving "Maren Holt" size 0, "Ilo Brandt" size 1 and
    // "Tove Ashby" size 2.
    for (std::uint8_t size = 0; size < PEOPLE.size(); ++size)
        commands.spawn_scene(avatar::avatar({PEOPLE[size], {}, 0, false, size}), people);
    std::vector<Scene> group;
    // The group's avatars share size 1, so the overlap looks the same between each pair. They are
    // separate scenes from those spawned above.
    for (const char* name : PEOPLE) group.push_back(avatar::avatar({name, {}, 0, false, 1}));
    // With a gap of -8, an avatar begins 8 px before the one ahead of it ends.
    commands.spawn_scene(resolve_marks_scene(-8, std::move(group)), people);
    commands.spawn_scene(resolve_spinner_scene({32.2f, 32.2f, 999}), people);
    // The parent's 200 px gives the lines their lengths: the automatic width stretches to the full
    // 200, and 60 percent comes to 120, like the short last line of a paragraph. A radius of 999
    // is past half the height, 6.4 px, so the ends are round.
    Scene lines;
    lines.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) {
            st.flex_direction = ui::FlexDirection::Column;
            st.width = ui::Val::px(200);
            st.row_gap = ui::Val::px(8);
        })
        .child(marks_scene(ui::Val::auto_(), 12.8f, 999))
        .child(marks_scene(ui::Val::percent(60), 12.8f, 999));
    commands.spawn_scene(std::move(lines), people);
}

} // namespace velmor_client::glass::gallery

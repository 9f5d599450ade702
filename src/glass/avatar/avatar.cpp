/*
 * Builds the scene of one avatar and marks the avatars that sit in groups. The builder turns a
 * spec into sizes and initials, then makes a fixed-size root with the initials as its one text
 * child. The root's Avatar part starts unstacked; the system later sets that flag from the group
 * side, and the avatar's look reads it to show the outline.
 */
#include "glass/avatar/avatar.hpp"

#include <engine/ecs.hpp>

#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "theme/faces.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <algorithm>
#include <cmath>

namespace velmor_client::glass::avatar {

using engine::Entity;
using engine::Scene;
namespace ui = engine::ui;

// Takes the length of the first UTF-8 character, so a multi-byte letter is never cut. A single
// word gives one initial, and an empty name gives an empty string.
std::string initials(std::string_view name) {
    std::string out;
    const std::vector<std::string_view> words = engine::unicode::split_white_space(name);
    for (std::size_t i = 0; i < std::min<std::size_t>(words.size(), 2); ++i) {
        const std::string_view word = words[i];
        out += engine::unicode::upper(word.substr(0, engine::decode_utf8(word, 0).length));
    }
    return out;
}

AvatarMetrics metrics(const AvatarSpec& spec) {
    // A size past the table falls back to the last row, so size 9 reads as row 2.
    const AvatarSize row = AVATAR_SIZES[std::min<std::size_t>(spec.size, AVATAR_SIZES.size() - 1)];
    // A positive diameter overrides the row and scales the text with it: 40 gives text size 16
    // and, for a square, a radius of 12.
    const bool given = spec.diameter > 0;
    const float d = given ? spec.diameter : row.diameter;
    const float s = given ? 0.4f * spec.diameter : row.text_size;
    // std::round takes halves away from zero.
    return {d, s, label_line_height(s), spec.square ? 0.3f * d : 999.0f};
}

Scene avatar(AvatarSpec spec) {
    const AvatarMetrics m = metrics(spec);
    std::string text = initials(spec.name);
    spec.name = {};
    Scene root;
    root.insert(ui::UiNode{})
        .patch<ui::Style>([m](ui::Style& s) {
            s.width = ui::Val::px(m.diameter);
            s.height = ui::Val::px(m.diameter);
            // Keeps the disc from being squeezed narrower than its height in a tight row.
            s.flex_shrink = 0;
            s.align_items = ui::Align::Center;
            s.justify_content = ui::Justify::Center;
            s.border_radius = ui::Corners::all(ui::Val::px(m.radius));
        })
        .patch<Avatar>([tint = spec.tint](Avatar& a) {
            a.tint = tint;
            a.stacked = false;
        });
    // The dress writes the initials' colour from the first frame.
    return glass_part(root).child(resolve_template_scene(text_record(std::move(text), 650, m.text_size, {0, 0, 0, 0})));
}

void stack_avatars(engine::World& world) {
    // Groups are gathered first and the avatars written afterwards, so no component is changed
    // while the query is iterating. Children without an Avatar are skipped.
    std::vector<Entity> groups;
    world.query<const engine::Children>().with<AvatarGroup>().changed<engine::Children>().each(
        [&](Entity group, const engine::Children&) { groups.push_back(group); });
    for (Entity group : groups)
        for (Entity child : world.children(group))
            if (Avatar* a = world.get_mut<Avatar>(child)) a->stacked = true;
}

} // namespace velmor_client::glass::avatar

/*
 * Ties a vertical slider to the scroll position of another node, in both directions. A press or
 * drag sends a ValueChange, whose observer writes the clamped offset to the scroller's
 * ScrollPosition; follow_scroll_bars then copies that offset, and the room left to scroll, back
 * into the slider and places the thumb. The scroll position is what counts, however it was
 * changed. The follower has to run after the layout, as it reads computed sizes.
 */
#include "view/scroll_bar.hpp"

#include "view/colours.hpp"

#include <engine/ecs/query.hpp>
#include <engine/ui/entities.hpp>

#include <algorithm>
#include <cmath>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

constexpr float TRACK = 10; // wide enough to take a press
constexpr float THUMB = 5;
constexpr float SHORTEST = 24; // the thumb of a very long content, logical px
// Less than this to scroll is the layout's rounding, not content out of view.
constexpr float ROUNDING = 2;

// Computed sizes are scaled to logical px here: content 2000 and box 800 at scale 2 give 1200 *
// 0.5 = 600. Content shorter than its box gives 0, not a negative room.
float room_of(const Node& node) {
    return std::max((node.computed.content_size.y - node.computed.size.y) * node.computed.inverse_scale_factor, 0.0f);
}

} // namespace

Entity scroll_bar(const Spawner& holder, Entity scroller) {
    Style track;
    track.position = Position::Absolute;
    track.right = Val::px(2);
    track.top = Val::px(0);
    track.width = Val::px(TRACK);
    track.height = Val::percent(100);
    // Hidden until follow_scroll_bars finds something to scroll.
    track.display = Display::None;
    Slider slider;
    slider.vertical = true; // its start is its bottom: the end of the content
    slider.step = 0;
    slider.track_click = TrackClick::Snap;
    // The observer below moves the scroller instead, and follow_scroll_bars brings the value back
    // from there.
    slider.self_update = false;
    const Entity bar = holder.child(UiNode{}, track, slider, ScrollBar{scroller});
    Style thumb;
    thumb.position = Position::Absolute;
    thumb.left = Val::px((TRACK - THUMB) / 2);
    thumb.width = Val::px(THUMB);
    thumb.height = Val::percent(100);
    thumb.border_radius = Corners::max();
    holder.under(bar).child(UiNode{}, thumb, BackgroundColor{well(0.26f, 0.22f)}, SliderThumb{},
                            Pickable::ignore());
    holder.world.observe<ValueChange>(bar, [](engine::World& world, engine::On<ValueChange>& on) {
        const auto* bar = world.get<ScrollBar>(on.target());
        // Only a change of the track's own counts, not one that came from another entity.
        if (!bar || on.original_target() != on.target()) return;
        const Node* node = node_of(world, bar->scroller);
        auto* scroll = world.get_mut<ScrollPosition>(bar->scroller);
        if (!node || !scroll) return;
        const float offset = std::clamp(on->value, 0.0f, room_of(*node));
        if (std::abs(scroll->offset.y - offset) > 0.1f) scroll->offset.y = offset;
    });
    return bar;
}

void follow_scroll_bars(engine::World& world) {
    world.query<const ScrollBar, engine::Mut<Style>, engine::Mut<Slider>>().each(
        [&](Entity e, const ScrollBar& bar, engine::Mut<Style> style, engine::Mut<Slider> slider) {
            const Node* node = node_of(world, bar.scroller);
            const auto* scroll = world.get<ScrollPosition>(bar.scroller);
            const float room = node ? room_of(*node) : 0;
            const Display display = room > ROUNDING ? Display::Flex : Display::None;
            if (style->display != display) style.write().display = display;
            // Past this the room is above zero, so it can be divided by below.
            if (room <= ROUNDING) return;
            const float offset = std::clamp(scroll ? scroll->offset.y : 0.0f, 0.0f, room);
            if (slider->start != room || slider->end != 0 || slider->value != offset) {
                Slider& s = slider.write();
                s.start = room;
                s.end = 0;
                s.value = offset;
            }
            const float seen = node->computed.size.y * node->computed.inverse_scale_factor;
            // With 400 px seen and 600 of room the thumb takes 400 / 1000 = 40% of the track. With
            // 20000 of room that would be 2%, so SHORTEST lifts it to 24 / 400 = 6%.
            const float length = std::clamp(std::max(seen / (seen + room), SHORTEST / std::max(seen, 1.0f)), 0.0f, 1.0f);
            // Scrolled by 300 of 600 px, a 40% thumb starts at 0.5 * 60% = 30%; at the content's
            // end it starts at 60% and so touches the track's bottom.
            const float top = offset / room * (1 - length);
            for (Entity thumb : world.children(e)) {
                auto* thumb_style = world.get<Style>(thumb);
                if (!thumb_style) continue;
                const Val height = Val::percent(length * 100), at = Val::percent(top * 100);
                if (thumb_style->height != height || thumb_style->top != at) {
                    Style next = *thumb_style;
                    next.height = height;
                    next.top = at;
                    world.set(thumb, std::move(next));
                }
            }
        });
}

} // namespace velmor_client::view

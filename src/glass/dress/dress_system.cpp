#include "glass/dress/dress_system.hpp"

#include "glass/dress/ease.hpp"
#include "glass/dress/parts.hpp"
#include "glass/dress/timing.hpp"

#include <engine/app/time.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>

#include <iterator>

namespace velmor_client::glass::dress {

using engine::Entity;
using engine::World;
namespace ui = engine::ui;

namespace {

template <class T> const T* find(const engine::Pool<T>* pool, Entity e) {
    if (!pool) return nullptr;
    const std::uint32_t slot = pool->slot(e.index);
    return slot == engine::npos ? nullptr : &pool->data[slot];
}

// The pools every part of a run reads, found once per run rather than once per look-up.
struct Reader {
    const World& world;
    const engine::Pool<ui::HoverFlag>* hover = world.find_pool<ui::HoverFlag>();
    const engine::Pool<ui::Pressed>* pressed = world.find_pool<ui::Pressed>();
    const engine::Pool<ui::Disabled>* disabled = world.find_pool<ui::Disabled>();
    const engine::Pool<ui::Checked>* checked = world.find_pool<ui::Checked>();
    const engine::Pool<State>* explicit_state = world.find_pool<State>();
    const engine::Pool<engine::ChildOf>* child_of = world.find_pool<engine::ChildOf>();
    const engine::Pool<engine::Children>* children = world.find_pool<engine::Children>();
    const engine::Pool<ui::TextBlock>* text = world.find_pool<ui::TextBlock>();

    PartState part_state(Entity part) const {
        Entity source = part;
        const ui::HoverFlag* flag = find(hover, source);
        while (!flag) {
            const engine::ChildOf* up = find(child_of, source);
            if (!up || !world.alive(up->parent)) return {};
            source = up->parent;
            flag = find(hover, source);
        }
        PartState s;
        s.found = true;
        s.hovered = flag->hovered;
        s.pressed = find(pressed, source) != nullptr;
        s.disabled = find(disabled, source) != nullptr;
        s.checked = find(checked, source) != nullptr;
        if (const State* st = find(explicit_state, source)) s.explicit_state = st->code;
        return s;
    }
};

} // namespace

PartState part_state(const World& world, Entity part) {
    if (!world.alive(part)) return {};
    return Reader{world}.part_state(part);
}

Frame frame_of(const World& world) {
    const engine::Time* time = world.try_resource<engine::Time>();
    Frame f;
    f.dt = frame_dt(time ? time->delta_f32() : 0.0f);
    f.k = ease_factor(f.dt);
    f.palette = &theme::palette();
    return f;
}

namespace {

void dress_part(World& world, const Reader& read, Entity part, const Look& look, const Frame& frame,
                const paint::Surface& surface, const ui::NodeTransform& transform, const Spring& spring) {
    if (!on_look(surface, look)) {
        const Eased next = eased(surface, look, frame.k);
        if (surface_differs(surface, next)) {
            paint::Surface* s = world.get_mut<paint::Surface>(part);
            s->layers.assign(next.layers.begin(), next.layers.end());
            s->opacity = next.opacity;
        }
    }
    Lanes x = look.lanes;
    if (!spring_settled(spring, look.lanes)) {
        const Spring moved = step_spring(spring, look.lanes, frame.dt);
        if (!(moved == spring)) *world.get_mut<Spring>(part) = moved;
        x = *moved.current;
    }
    ui::NodeTransform placed = transform; // the rotation is never the dress system's
    placed.translate_x = ui::Val::px(x[2]);
    placed.translate_y = ui::Val::px(x[3]);
    placed.scale = {x[0], x[1]};
    if (!(placed == transform)) *world.get_mut<ui::NodeTransform>(part) = placed;
    const engine::Children* children = find(read.children, part);
    if (!children) return;
    for (Entity child : children->list) {
        const ui::TextBlock* text = find(read.text, child);
        if (text && !(text->color == look.text)) world.get_mut<ui::TextBlock>(child)->color = look.text;
    }
}

} // namespace

template <class P> void dress_part_system(World& world) {
    const Frame frame = frame_of(world);
    const Reader read{world};
    world.query<const P, const paint::Surface, const ui::NodeTransform, const Spring>().each(
        [&](Entity e, const P& part, const paint::Surface& surface, const ui::NodeTransform& transform,
            const Spring& spring) {
            const PartState state = read.part_state(e);
            dress_part(world, read, e, look(part, state_code(state), state_checked(state), *frame.palette), frame,
                       surface, transform, spring);
        });
}

template void dress_part_system<button::Button>(World&);
template void dress_part_system<toggle_button::ToggleButton>(World&);
template void dress_part_system<switch_::Track>(World&);
template void dress_part_system<switch_::Knob>(World&);
template void dress_part_system<checkbox::Tick>(World&);
template void dress_part_system<radio::Dot>(World&);
template void dress_part_system<segmented::SegmentedControl>(World&);
template void dress_part_system<segmented::Segment>(World&);
template void dress_part_system<segmented::Thumb>(World&);
template void dress_part_system<row::Row>(World&);
template void dress_part_system<plate::Plate>(World&);
template void dress_part_system<field::Well>(World&);
template void dress_part_system<slider::Knob>(World&);
template void dress_part_system<dropzone::Dropzone>(World&);
template void dress_part_system<breadcrumbs::Crumb>(World&);
template void dress_part_system<pagination::Pagination>(World&);
template void dress_part_system<pagination::Turn>(World&);
template void dress_part_system<stepper::Disc>(World&);
template void dress_part_system<stepper::Line>(World&);
template void dress_part_system<accordion::Accordion>(World&);
template void dress_part_system<disclosure::Sheet>(World&);
template void dress_part_system<menu::MenuItem>(World&);
template void dress_part_system<tooltip::Bubble>(World&);
template void dress_part_system<overlay::Scrim>(World&);
template void dress_part_system<overlay::Panel>(World&);
template void dress_part_system<overlay::Shut>(World&);
template void dress_part_system<alert::Alert>(World&);
template void dress_part_system<alert::Signal>(World&);
template void dress_part_system<alert::Close>(World&);
template void dress_part_system<banner::Banner>(World&);
template void dress_part_system<banner::Flare>(World&);
template void dress_part_system<toast::Toast>(World&);
template void dress_part_system<toast::Mark>(World&);
template void dress_part_system<badge::Badge>(World&);
template void dress_part_system<avatar::Avatar>(World&);
template void dress_part_system<card::Card>(World&);
template void dress_part_system<card::Foot>(World&);
template void dress_part_system<progress::Groove>(World&);
template void dress_part_system<progress::Bar>(World&);

std::span<const DressSystem> dress_systems() {
    static constexpr DressSystem all[] = {
        {"dress button::Button", &dress_part_system<button::Button>},
        {"dress toggle_button::ToggleButton", &dress_part_system<toggle_button::ToggleButton>},
        {"dress switch_::Track", &dress_part_system<switch_::Track>},
        {"dress switch_::Knob", &dress_part_system<switch_::Knob>},
        {"dress checkbox::Tick", &dress_part_system<checkbox::Tick>},
        {"dress radio::Dot", &dress_part_system<radio::Dot>},
        {"dress segmented::SegmentedControl", &dress_part_system<segmented::SegmentedControl>},
        {"dress segmented::Segment", &dress_part_system<segmented::Segment>},
        {"dress segmented::Thumb", &dress_part_system<segmented::Thumb>},
        {"dress row::Row", &dress_part_system<row::Row>},
        {"dress plate::Plate", &dress_part_system<plate::Plate>},
        {"dress field::Well", &dress_part_system<field::Well>},
        {"dress slider::Knob", &dress_part_system<slider::Knob>},
        {"dress dropzone::Dropzone", &dress_part_system<dropzone::Dropzone>},
        {"dress breadcrumbs::Crumb", &dress_part_system<breadcrumbs::Crumb>},
        {"dress pagination::Pagination", &dress_part_system<pagination::Pagination>},
        {"dress pagination::Turn", &dress_part_system<pagination::Turn>},
        {"dress stepper::Disc", &dress_part_system<stepper::Disc>},
        {"dress stepper::Line", &dress_part_system<stepper::Line>},
        {"dress accordion::Accordion", &dress_part_system<accordion::Accordion>},
        {"dress disclosure::Sheet", &dress_part_system<disclosure::Sheet>},
        {"dress menu::MenuItem", &dress_part_system<menu::MenuItem>},
        {"dress tooltip::Bubble", &dress_part_system<tooltip::Bubble>},
        {"dress overlay::Scrim", &dress_part_system<overlay::Scrim>},
        {"dress overlay::Panel", &dress_part_system<overlay::Panel>},
        {"dress overlay::Shut", &dress_part_system<overlay::Shut>},
        {"dress alert::Alert", &dress_part_system<alert::Alert>},
        {"dress alert::Signal", &dress_part_system<alert::Signal>},
        {"dress alert::Close", &dress_part_system<alert::Close>},
        {"dress banner::Banner", &dress_part_system<banner::Banner>},
        {"dress banner::Flare", &dress_part_system<banner::Flare>},
        {"dress toast::Toast", &dress_part_system<toast::Toast>},
        {"dress toast::Mark", &dress_part_system<toast::Mark>},
        {"dress badge::Badge", &dress_part_system<badge::Badge>},
        {"dress avatar::Avatar", &dress_part_system<avatar::Avatar>},
        {"dress card::Card", &dress_part_system<card::Card>},
        {"dress card::Foot", &dress_part_system<card::Foot>},
        {"dress progress::Groove", &dress_part_system<progress::Groove>},
        {"dress progress::Bar", &dress_part_system<progress::Bar>},
    };
    static_assert(std::size(all) == AllParts::size);
    return all;
}
void require_part_components(World& world) {
    world.require<plate::Plate, paint::Surface>();
    world.require<plate::Plate, Spring>();
    world.require<plate::Plate, ui::NodeTransform>();
    world.require<card::Card, paint::Surface>();
    world.require<card::Card, Spring>();
    world.require<card::Card, ui::NodeTransform>();
}

} // namespace velmor_client::glass::dress

/*
 * Builds one system per part type in AllParts, which moves each matching part one step toward its
 * look when run. A run fetches the frame values and the component pools once, then goes part by
 * part: the state comes from the part or an ancestor with the hover flag, the part's look function
 * turns state and palette into a target, and dress_part moves Surface, Spring and transform toward
 * it and sets the children's text colour. Components are opened for writing only after a
 * comparison, so a part at rest stays unmarked.
 */
#include "glass/dress/dress_system.hpp"

#include "glass/dress/ease.hpp"
#include "glass/dress/parts.hpp"
#include "glass/dress/timing.hpp"

#include <engine/app/time.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>

#include <array>
#include <string>

namespace velmor_client::glass::dress {

using engine::Entity;
using engine::World;
namespace ui = engine::ui;

namespace {

// A missing pool and an entity without the component both come back as null, so callers test one
// thing. The slot is found by index alone, so whether the entity is still alive is for the caller
// to check.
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
            // Reaching the root or a dead parent without meeting a hover flag gives the default
            // state.
            if (!up || !world.alive(up->parent)) return {};
            source = up->parent;
            flag = find(hover, source);
        }
        // The flags are read from the source alone: a Disabled on the part itself goes unseen when
        // an ancestor supplies the hover flag.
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
    // Lanes 0 and 1 are the scale, 2 and 3 the translation in px. A settled spring leaves the
    // look's own values here; a moving one replaces them with its current position.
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
        // Text colour is not eased: the child takes the look's colour in a single run.
        const ui::TextBlock* text = find(read.text, child);
        if (text && !(text->color == look.text)) world.get_mut<ui::TextBlock>(child)->color = look.text;
    }
}

} // namespace

namespace {

template <class P> void dress_part_system(World& world) {
    const Frame frame = frame_of(world);
    // The pool pointers are held for the whole loop, which relies on dress_part changing only
    // components that exist already and adding or removing none.
    const Reader read{world};
    world.query<const P, const paint::Surface, const ui::NodeTransform, const Spring>().each(
        [&](Entity e, const P& part, const paint::Surface& surface, const ui::NodeTransform& transform,
            const Spring& spring) {
            const PartState state = read.part_state(e);
            dress_part(world, read, e, look(part, state_code(state), state_checked(state), *frame.palette), frame,
                       surface, transform, spring);
        });
}

// A part type's name within the kit ("button::Button").
std::string_view kit_name(std::string_view type) {
    constexpr std::string_view kit = "velmor_client::glass::";
    return type.starts_with(kit) ? type.substr(kit.size()) : type;
}

template <class... Ps> std::span<const DressSystem> systems_of(PartList<Ps...>) {
    // Static because each DressSystem keeps only a view of its name, so the strings must outlive
    // the table. They also have to be declared before it, since its initialiser reads them.
    static const std::array<std::string, sizeof...(Ps)> names{
        ("dress " + std::string(kit_name(engine::type_of<Ps>().name)))...};
    static const std::array<DressSystem, sizeof...(Ps)> all = [] {
        std::array<DressSystem, sizeof...(Ps)> made{};
        // The fold runs from left to right, so i pairs each type with its own name.
        std::size_t i = 0;
        ((made[i] = DressSystem{names[i], &dress_part_system<Ps>}, ++i), ...);
        return made;
    }();
    return all;
}

} // namespace

std::span<const DressSystem> dress_systems() { return systems_of(AllParts{}); }

namespace {

template <class... Ps> void require_for(World& world, steps::List<Ps...>) {
    ((world.require<Ps, paint::Surface>(), world.require<Ps, Spring>(), world.require<Ps, ui::NodeTransform>()), ...);
}

} // namespace

void require_part_components(World& world) { require_for(world, BareParts<Widgets>{}); }

} // namespace velmor_client::glass::dress

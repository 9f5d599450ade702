/*
 * Turns a Pagination value into a row of button entities, and presses back into a new value.
 * rebuild_pagination clears a changed row and spawns the arrows around the entries chosen by
 * items. Each button carries its target page in a Turn, which turn_page reads from the pressed
 * entity before writing the Pagination of its parent row. That write marks the component changed,
 * which brings the next rebuild.
 */
#include "glass/pagination/pagination.hpp"

#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "theme/palette.hpp"

#include <engine/ecs.hpp>

#include <algorithm>

namespace velmor_client::glass::pagination {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

std::uint32_t current_page(const Pagination& p) { return p.page == 0 ? 1 : std::min(p.page, std::max(p.pages, 1u)); }

// Beyond seven pages the list has seven entries in every branch: for n = 10, c = 4 gives 1 2 3 4 5
// gap 10, c = 6 gives 1 gap 5 6 7 gap 10, and c = 7 gives 1 gap 6 7 8 9 10.
std::vector<Item> items(std::uint32_t c, std::uint32_t n) {
    std::vector<Item> out;
    // Past this test n is at least 8, so the unsigned n - 3 and n - 4 below cannot wrap.
    if (n <= 7) {
        for (std::uint32_t i = 1; i <= n; ++i) out.push_back(i);
    } else if (c < 5) {
        out = {1, 2, 3, 4, 5, GAP, n};
    } else if (c < n - 3) {
        out = {1, GAP, c - 1, c, c + 1, GAP, n};
    } else {
        out = {1, GAP, n - 4, n - 3, n - 2, n - 1, n};
    }
    return out;
}

Scene page_scene(std::uint32_t page, std::string label, bool current, Entity parent) {
    Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) {
            st.min_width = ui::Val::px(PAGE_SIDE);
            st.min_height = ui::Val::px(PAGE_SIDE);
            st.padding = {ui::Val::px(6), ui::Val::px(6), ui::Val::px(1), ui::Val::px(1)};
            st.align_items = ui::Align::Center;
            st.justify_content = ui::Justify::Center;
            st.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .insert(Turn{page})
        .insert(ui::Button{})
        .insert(ui::HoverFlag{});
    glass_part(s)
        .child(
            resolve_template_scene(text_record(std::move(label), current ? 650.0f : 400.0f, 16, theme::palette().ink)))
        .observe<ui::Activate>(turn_page);
    s.child_of(parent);
    return s;
}

Scene gap_scene(Entity parent) {
    Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) { st.height = ui::Val::px(PAGE_SIDE); });
    s.child(resolve_template_scene(text_record("\u2026", 400, 16, theme::palette().ink)));
    s.child_of(parent);
    return s;
}

void rebuild_pagination(World& world) {
    engine::Commands commands = world.commands();
    world.query<const Pagination>().changed<Pagination>().each([&](Entity row, const Pagination& p) {
        const std::uint32_t c = current_page(p);
        for (Entity kid : world.children(row)) commands.despawn(kid);
        auto button = [&](std::uint32_t t, std::string label) {
            Scene s = page_scene(t, std::move(label), t == c, row);
            if (t == c) s.insert(ui::Checked{});
            // The arrows carry c - 1 and c + 1 unclamped: 0 on the first page, pages + 1 on the
            // last. Both are disabled here.
            if (t == 0 || t > p.pages) s.insert(ui::Disabled{});
            commands.spawn_scene(std::move(s));
        };
        button(c - 1, "\u2190");
        for (Item i : items(c, p.pages)) {
            if (i == GAP) commands.spawn_scene(gap_scene(row));
            else button(i, std::to_string(i));
        }
        button(c + 1, "\u2192");
    });
}

void turn_page(World& world, engine::On<ui::Activate>& on) {
    const Entity pressed = on.target();
    const Turn* turn = world.get<Turn>(pressed);
    const Entity row = world.parent(pressed);
    const Pagination* p = row ? world.get<Pagination>(row) : nullptr;
    // With no pages std::clamp would get an upper bound below its lower one.
    if (!turn || !p || p->pages == 0) return;
    Pagination next = *p;
    next.page = std::clamp(turn->page, 1u, p->pages);
    // Marked changed even when the page stays, so the row is rebuilt.
    *world.get_mut<Pagination>(row) = next;
}

} // namespace velmor_client::glass::pagination

/*
 * Spawns one wrapping root node and fills it by running a one-shot system for each chosen section.
 * Gallery::build publishes the root as a resource and registers the builders once; both the
 * start-up system and the theme watcher keep copies of the resulting ids. A rebuild therefore
 * clears what stands under the root and runs the same systems again. BuiltIn links the two: each
 * run records the look in use, and the watcher compares it with the current choice.
 */
#include "glass/gallery/gallery.hpp"

#include "glass/gallery/sections/sections.hpp"
#include "glass/lift/lift.hpp"
#include "theme/dark.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::gallery {

namespace ui = engine::ui;
using engine::Entity;
using engine::SystemId;
using engine::World;

// Row order is the order in which builders are registered and then queued, so moving a row moves
// its section. The size is part of the type: a row removed without lowering 14 leaves a
// zero-filled entry with a null builder.
const std::array<Section, 14> GALLERY_SECTIONS{{
    {"glass", glass_section},
    {"buttons", buttons_section},
    {"toggles", toggles_section},
    {"choices", choices_section},
    {"marks", marks_section},
    {"figures", figures_section},
    {"fields", fields_section},
    {"ranges", ranges_section},
    {"bars", bars_section},
    {"steps", steps_section},
    {"notices", notices_section},
    {"menus", menus_section},
    {"dialog", dialog_section},
    {"drawer", drawer_section},
}};

namespace {

// The look the sections were last built in.
struct BuiltIn {
    std::uint8_t dark = 0;
};

void run_all(World& world, const std::vector<SystemId>& ids) {
    // The look is recorded on each run, rebuilds included. If the old value stayed, the watcher
    // would find the same mismatch at the next update and build again.
    world.insert_resource(BuiltIn{theme::DARK.load(std::memory_order_relaxed)});
    engine::Commands commands = world.commands();
    for (const SystemId id : ids) commands.run_system(id);
}

// Takes down every section: the root's children, and the overlays lifted out from under it.
void clear_sections(World& world, Entity root) {
    engine::Commands commands = world.commands();
    // Overlays lifted away are not among the root's children, so they are found by their anchor
    // instead. The despawns are queued as commands, which leaves the query undisturbed while it
    // runs.
    world.query<const lift::Tied>().each([&](Entity node, const lift::Tied& tied) {
        if (tied.anchor == root) commands.despawn(node);
    });
    commands.entity(root).despawn_children();
}

} // namespace

Entity spawn_gallery_root(World& world) {
    ui::Style root;
    root.width = ui::Val::percent(100);
    root.height = ui::Val::percent(100);
    root.padding = ui::Edges::px(40);
    root.row_gap = ui::Val::px(24);
    root.column_gap = ui::Val::px(24);
    root.flex_direction = ui::FlexDirection::Row;
    root.flex_wrap = ui::FlexWrap::Wrap;
    root.align_content = ui::AlignContent::Start;
    return world.spawn(ui::UiNode{}, std::move(root));
}

std::vector<SystemId> collect_section_systems(World& world, const std::optional<std::string>& part) {
    std::vector<SystemId> ids;
    for (const Section& section : GALLERY_SECTIONS) {
        if (part && *part != section.name) continue;
        // The builder pointer is captured by value, but the root is looked up when the system
        // runs, so the Root resource must be in the world by then.
        ids.push_back(world.register_system(
            [builder = section.builder](World& w) {
                engine::Commands commands = w.commands();
                builder(commands, w.resource<Root>());
            },
            "gallery::" + std::string(section.name) + "_section"));
    }
    return ids;
}

void Gallery::build(engine::App& app) {
    World& world = app.world();
    const Entity root = spawn_gallery_root(world);
    world.insert_resource(Root{root});
    const std::vector<SystemId> ids = collect_section_systems(world, part);
    app.add_systems(engine::Schedule::Startup,
                    engine::system("gallery::run_gallery_sections", [ids](World& w) { run_all(w, ids); }));
    // The sections took their colours from the palette of their moment: when the desktop turns
    // light or dark under an unpinned look they are built again in the new one.
    app.add_systems(engine::Schedule::Update, engine::system("gallery::rebuild_on_theme", [ids, root](World& w) {
                        const auto* choice = w.try_resource<theme::ThemeChoice>();
                        const auto* built = w.try_resource<BuiltIn>();
                        // Nothing is rebuilt before the first run has left a BuiltIn, nor while
                        // the look is pinned. With built->dark at 0 and an unpinned choice at 1,
                        // the sections are cleared and built again.
                        if (!choice || !built || choice->pinned || choice->dark == built->dark) return;
                        clear_sections(w, root);
                        run_all(w, ids);
                    }));
}

void add_gallery_plugin(engine::App& app, std::optional<std::string> part) { app.add_plugin(Gallery{std::move(part)}); }

} // namespace velmor_client::glass::gallery

/*
 * Shows sliders in one row and a file drop zone in the next. Most of the work is plain scene
 * building, but a locked slider takes another path: it is spawned inside a queued command with
 * access to the world, since the node to disable can be found only once the row exists. The drop
 * zone is a pressable glass panel whose observer handles dropped files and whose last child holds
 * the status text.
 */
#include "glass/dropzone/dropzone.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/samples.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/paint/surface.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/slider/slider.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>

#include <array>

namespace velmor_client::glass::gallery {

namespace {

namespace ui = engine::ui;
using engine::Scene;

// Pairs the slider's own settings with a flag that only this section uses. The flag defaults to
// false, so the inner braces alone are enough for an ordinary slider.
struct Range {
    slider::SliderRow row;
    bool locked = false;
};

const std::array<Range, 3> RANGES{{
    {{"Volume", "", 40, 0, 100, 1}},
    {{"Brightness", "%", 80, 0, 100, 1}},
    {{"Locked", "", 20, 0, 100, 1}, true},
}};

// A labelled slider; a locked one refuses the pointer and the keys and shows the disabled look. The
// marker goes on the slider itself, the node that takes presses, once the row is spawned.
void place_slider(engine::Commands& commands, engine::Entity column, const Range& range) {
    if (!range.locked) {
        commands.spawn_scene(slider::slider_row(range.row), column);
        return;
    }
    // The command runs later, when range may no longer be valid, so the scene is built now and
    // captured by value along with the column's entity. The column must still exist when the queue
    // is applied.
    commands.add([scene = slider::slider_row(range.row), column](engine::World& w) {
        const auto row = engine::spawn_scene(w, scene, column);
        // A failed spawn leaves no row to search, so the error is sent on as an event with the
        // scene's title and the command stops before row is dereferenced.
        if (!row) {
            w.send(engine::SceneError{scene.title(), row.error()});
            return;
        }
        // The search goes through the whole tree below the row, so it doesn't depend on how deep
        // slider_row places the slider. Nodes without ui::Slider, such as the label, are left
        // unmarked.
        for (const engine::Entity d : w.descendants(*row))
            if (w.has<ui::Slider>(d)) w.insert(d, ui::Disabled{});
    });
}

// The zone: an upload disc, the title, and the hint, which a dropped file's name replaces.
Scene drop_zone() {
    const theme::Palette& p = theme::palette();
    Scene disc = Scene()
                     .insert(ui::UiNode{})
                     .patch<ui::Style>([](ui::Style& s) {
                         s.width = ui::Val::px(32);
                         s.height = ui::Val::px(32);
                         s.border_radius = ui::Corners::all(ui::Val::px(999));
                         s.align_items = ui::Align::Center;
                         s.justify_content = ui::Justify::Center;
                     })
                     .insert(paint::Surface{{paint::Fill{p.accent}}, 1})
                     .child(Scene()
                                .insert(ui::UiNode{})
                                .insert(words::glyph("upload", p.on_accent, 14))
                                .insert(ui::Pickable::ignore()));
    // text_record takes no line height, so it is set on the record before the record moves into
    // status_scene.
    TextRecord hint = text_record("Drop files or browse", 400, 10.56f, label_colour());
    hint.block.font.line_height = engine::text::LineHeight::px(15);
    Scene zone = Scene()
                     .insert(ui::UiNode{})
                     .patch<ui::Style>([](ui::Style& s) {
                         s.width = ui::Val::percent(100);
                         // A minimum, so the zone can grow when a long status text needs more
                         // lines.
                         s.min_height = ui::Val::px(139.59f);
                         s.padding = ui::Edges::px(13.8f);
                         s.row_gap = ui::Val::px(4.8f);
                         s.border_radius = ui::Corners::all(ui::Val::px(26.4f));
                         s.flex_direction = ui::FlexDirection::Column;
                         s.align_items = ui::Align::Center;
                         s.justify_content = ui::Justify::Center;
                     })
                     .insert(dropzone::Dropzone{});
    // Both calls edit the zone in place and come before the chain that returns it. The children
    // then stack as disc, title and status line.
    pressable(zone);
    glass_part(zone);
    return zone.observe<dropzone::Dropped>(dropzone::take_dropped_file)
        .child(std::move(disc))
        .child(words({"Drop files here", 700, 12.16f, 16, 0, p.ink}))
        .child(dropzone::status_scene(std::move(hint)));
}

} // namespace

void ranges_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);
    const engine::Entity sliders = sample_row(commands, frame);
    // Each slider gets its own column, made before place_slider runs, so a locked slider that is
    // spawned later still lands in its proper place.
    for (const Range& range : RANGES) place_slider(commands, sample_column(commands, sliders, 220), range);
    const engine::Entity zones = sample_row(commands, frame);
    commands.spawn_scene(drop_zone(), sample_column(commands, zones, 340));
}

} // namespace velmor_client::glass::gallery

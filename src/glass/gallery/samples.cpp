/*
 * Finishes sample scenes before they are spawned, by adding starting-state components or by
 * turning a Words record into a label.
 */
#include "glass/gallery/samples.hpp"

#include "glass/dress/state.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::gallery {

namespace ui = engine::ui;

engine::Scene started(engine::Scene scene, const Start& start) {
    if (start.checked) scene.insert(ui::Checked{});
    if (start.disabled) scene.insert(ui::Disabled{});
    // The test is whether a look was given, not its value, so a look numbered 0 is held like the
    // others.
    if (start.look) scene.insert(dress::State{*start.look});
    return scene;
}

engine::Scene words(Words w) {
    TextRecord record = text_record(std::move(w.text), w.weight, w.size, w.colour);
    record.block.font.line_height = engine::text::LineHeight::px(w.line_height);
    return resolve_label_entry(std::move(record), w.letter_spacing);
}

} // namespace velmor_client::glass::gallery

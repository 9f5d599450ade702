#pragma once
// The text label scene, the common child of every label, and the child-list entries built on it.
#include <engine/ecs/scene.hpp>
#include <engine/ui/node.hpp>
#include <engine/ui/style.hpp>

#include <string>
#include <vector>

namespace velmor_client::glass {

// What a builder hands to the text scene: the text block (text, font with its line height and
// letter spacing, colour, line breaking and justification) and the picking setting. Labels are
// ignored by picking unless a builder says otherwise, so a press reaches the control under them.
struct TextRecord {
    engine::ui::TextBlock block;
    engine::ui::Pickable picking = engine::ui::Pickable::ignore();
};

// The kit's line height for a text size s: round(s × 1.011) + round(s × 0.353) px, halves away
// from zero.
float label_line_height(float size);

// A one-line text in the text face at a weight and size, with the kit's line height for the size.
TextRecord text_record(std::string text, float weight, float size, engine::ui::Color colour);

// The text label scene: a UI node with the record's text block and picking setting.
engine::Scene resolve_template_scene(TextRecord record);

// The text scene with its letter spacing set from the value.
engine::Scene resolve_label_entry(TextRecord record, float letter_spacing);

// A text whose layout node's display comes from the value (none hides the line and frees its
// space; the node stays in the tree), then the text scene.
engine::Scene resolve_caption_entry(engine::ui::Display display, TextRecord record);

// A column with a row gap and a picking setting from the value, holding the given children.
engine::Scene resolve_text_column_entry(float row_gap, engine::ui::Pickable picking,
                                        std::vector<engine::Scene> children);

} // namespace velmor_client::glass

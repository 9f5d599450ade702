#pragma once
// The segmented control: a pill of mutually exclusive choices (a radio group of segments) with a
// glass thumb that eases under the chosen one.
#include "glass/segmented/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>

#include <string>
#include <vector>

namespace velmor_client::glass {

// What one segment is made of; the tab scene lays its own values over it.
struct SegmentValue {
    float min_height = 34;
    engine::ui::Edges padding;
    engine::ui::Corners radii;
    std::vector<engine::Scene> children;
};

// The segment: layout node, segment part, radio button, hover flag, glass part, then its children.
engine::Scene resolve_segment_scene(SegmentValue value);

namespace segmented {

inline constexpr float PILL = 999;
// The thumb eases with this time constant, in seconds; a frame counts for at most MAX_STEP.
inline constexpr float THUMB_EASE = 0.07f;
inline constexpr float MAX_STEP = 0.05f;

// The control's container with its thumb as first child; the caller adds the segments after it.
engine::Scene segmented_control();
// One segment showing `label`; checked (the UI layer's mark) when chosen.
engine::Scene segment(std::string label);
// The label inside a segment or a tab.
engine::Scene segment_label(std::string label);

// Every frame: each control's thumb eases toward its checked segment's box.
void slide_segment_thumb(engine::World& world);
inline constexpr const char* slide_segment_thumb_system = "segmented::slide_segment_thumb";

} // namespace segmented

} // namespace velmor_client::glass

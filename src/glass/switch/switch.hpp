#pragma once
// The labelled switch: a title and caption beside a track whose knob slides across when the row
// is checked. The whole row is the UI layer's checkbox; track and knob follow its state.
#include "glass/switch/look.hpp"

#include <engine/ecs/scene.hpp>

#include <string>

namespace velmor_client::glass::switch_ {

inline constexpr float TRACK_WIDTH = 49.6f, TRACK_HEIGHT = 28;
inline constexpr float KNOB_WIDTH = 30.4f, KNOB_HEIGHT = 22, KNOB_INSET = 3;
// How far the checked look moves the knob: the track's width less the insets and the knob.
inline constexpr float KNOB_TRAVEL = TRACK_WIDTH - 2 * KNOB_INSET - KNOB_WIDTH;

struct SwitchRow {
    std::string title;
    std::string caption; // empty: no caption line
};

// A row at least 192 px wide with 16 px between the texts and the track: the title (weight 620,
// 14.08 px, `ink`) over the caption (weight 400, 11.52 px, soft ink), 2.4 px apart, then the
// track (49.6 × 28) holding the knob (30.4 × 22, 3 px in from the left and top). The texts take
// their colours from the palette when the builder runs.
engine::Scene switch_row(SwitchRow row);

} // namespace velmor_client::glass::switch_

#pragma once
// The kit's scene machinery, one header for the builders of every widget. A widget's scene is an
// engine::Scene; these are the scenes and component sets the widgets share, each under one name
// (where a scene is known by two names the other is noted beside it):
//   parts.hpp   the glass part and pressable sets
//   text.hpp    the text label scene and the label, caption and text-column entries
//   labels.hpp  caption_label, value_label, notice_text, the text row
//   panel.hpp   shared_panel_scene, the glass button's base
#include "glass/scenes/labels.hpp"
#include "glass/scenes/panel.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"

#pragma once
// The gallery's frame and the rows and columns its sections lay their samples out in.
#include <engine/ecs.hpp>
#include <engine/ui/color.hpp>
#include <engine/ui/style.hpp>

namespace velmor_client::glass::gallery {

inline constexpr float FRAME_WIDTH = 760;
inline constexpr float FRAME_RADIUS = 26.4f;

// A section's frame under `parent`: 760 px wide, padding 24, a column with rows 16 apart, on the
// regular glass sheet of the palette DARK selects now. Returned at once, spawned at the flush.
engine::Entity build_gallery_section(engine::Commands& commands, engine::Entity parent);

// The 760 × 300 stage that the menus (padding 24) and the dialog and drawer (no padding) sections
// set on their frame in place of its column.
engine::ui::Style stage_style(float padding);

// A row of samples side by side, 12 px apart, top-aligned.
engine::Entity sample_row(engine::Commands& commands, engine::Entity parent);
// A row of samples side by side, 12 px apart, centred across.
engine::Entity button_row(engine::Commands& commands, engine::Entity parent);
// Samples that flow left to right and wrap: 32 px apart along a line, lines 16 apart.
engine::Entity wrap_row(engine::Commands& commands, engine::Entity parent);
// A column `width` px wide.
engine::Entity sample_column(engine::Commands& commands, engine::Entity parent, float width);

// The ink of the gallery's captions, labels and hints: 0.7 × ink + 0.3 × secondary ink of the
// palette DARK selects now.
engine::ui::Color label_colour();

} // namespace velmor_client::glass::gallery

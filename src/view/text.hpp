#pragma once
// Text nodes of the views: one line or wrapping, in the text face at a weight and size.
#include "view/spawn.hpp"

#include <engine/ui/color.hpp>
#include <engine/ui/node.hpp>

#include <string>

namespace velmor_client::view {

enum class Wrap : bool { No, Yes };

// The text block of a label: the text face at `weight` and `size` (logical px) in `colour`.
engine::ui::TextBlock text_block(std::string text, float weight, float size, engine::ui::Color colour,
                                 Wrap wrap = Wrap::No);

// A text node as the next child of the parent.
engine::Entity label(const Spawner& at, std::string text, float weight, float size, engine::ui::Color colour,
                     Wrap wrap = Wrap::No);

} // namespace velmor_client::view

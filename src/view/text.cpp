/*
 * Builds the views' text nodes: text_block sets the font, colour and wrapping, and label spawns
 * the result under a parent.
 */
#include "view/text.hpp"

#include "theme/faces.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

engine::ui::TextBlock text_block(std::string text, float weight, float size, engine::ui::Color colour, Wrap wrap) {
    engine::ui::TextBlock block;
    block.text = std::move(text);
    block.font = theme::text_font(weight, size);
    block.color = colour;
    // Wrapping text may also break inside a word, so a long unbroken string still fits its width;
    // otherwise it stays on one line.
    block.line_break = wrap == Wrap::Yes ? engine::text::LineBreak::WordOrCharacter : engine::text::LineBreak::None;
    return block;
}

engine::Entity label(const Spawner& at, std::string text, float weight, float size, engine::ui::Color colour,
                     Wrap wrap) {
    return at.child(engine::ui::UiNode{}, engine::ui::Style{}, text_block(std::move(text), weight, size, colour, wrap));
}

} // namespace velmor_client::view

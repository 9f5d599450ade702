#pragma once
// A one-line text node for the bars' labels, until the kit's shared text scene is in place.
#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>

#include <string>

namespace velmor_client::glass::detail {

struct LabelValue {
    std::string text;
    float weight = 400;
    float size = 16;
    float line_height = 22;
    engine::ui::Color color{0, 0, 0, 1};
};

inline engine::Scene label_scene(LabelValue v) {
    engine::ui::TextBlock block;
    block.text = std::move(v.text);
    block.font.size = v.size;
    block.font.weight = v.weight;
    block.font.line_height = engine::text::LineHeight::px(v.line_height);
    block.line_break = engine::text::LineBreak::None;
    block.color = v.color;
    return engine::Scene().insert(engine::ui::UiNode{}).insert(std::move(block));
}

} // namespace velmor_client::glass::detail

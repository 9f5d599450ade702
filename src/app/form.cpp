#include "app/form.hpp"

#include <engine/ui/interact.hpp>
#include <engine/unicode.hpp>

#include <algorithm>

namespace velmor_client::app {

using engine::ui::NodeId;

void NodeTags::tag(NodeId node, Field f) {
    for (auto& [id, field] : fields)
        if (id == node) {
            field = f;
            return;
        }
    fields.emplace_back(node, f);
}

void NodeTags::tag(NodeId node, Tap t) {
    for (auto& [id, tap] : taps)
        if (id == node) {
            tap = std::move(t);
            return;
        }
    taps.emplace_back(node, std::move(t));
}

const Field* NodeTags::field(NodeId node) const {
    for (const auto& [id, field] : fields)
        if (id == node) return &field;
    return nullptr;
}

const Tap* NodeTags::tap(NodeId node) const {
    for (const auto& [id, tap] : taps)
        if (id == node) return &tap;
    return nullptr;
}

void NodeTags::forget_gone(const engine::ui::UiTree& tree) {
    std::erase_if(fields, [&](const auto& e) { return !tree.alive(e.first); });
    std::erase_if(taps, [&](const auto& e) { return !tree.alive(e.first); });
}

engine::ui::EditableText* Form::editable(NodeId node) const {
    if (!tree_ || !node.valid()) return nullptr;
    engine::ui::Node* n = tree_->find(node);
    return n && n->editable ? &*n->editable : nullptr;
}

NodeId Form::find(Field::Kind kind, std::uint8_t option) const {
    if (!tree_ || !tags_) return {};
    for (const auto& [id, field] : tags_->fields) {
        if (field.kind != kind || (kind == Field::Option && field.option != option)) continue;
        if (editable(id)) return id;
    }
    return {};
}

std::string Form::text(Field::Kind kind, std::uint8_t option) const {
    const auto* e = editable(find(kind, option));
    return e ? e->text : std::string{};
}

void Form::put(Field::Kind kind, std::string text) {
    if (auto* e = editable(find(kind))) e->queued.push_back(engine::ui::TextEdit::insert(std::move(text)));
}

void Form::replace(Field::Kind kind, std::string text) {
    if (auto* e = editable(find(kind))) {
        e->queued.push_back(engine::ui::TextEdit::clear());
        e->queued.push_back(engine::ui::TextEdit::insert(std::move(text)));
    }
}

void Form::clear(Field::Kind kind) {
    if (auto* e = editable(find(kind))) e->queued.push_back(engine::ui::TextEdit::clear());
}

void Form::focus(Field::Kind kind) {
    const NodeId node = find(kind);
    if (node.valid()) engine::ui::set_focus(*tree_, node, engine::ui::FocusCause::Programmatic);
}

std::optional<Field> Form::focused() const {
    if (!tree_ || !tags_ || !editable(tree_->focus.node)) return std::nullopt;
    if (const Field* f = tags_->field(tree_->focus.node)) return *f;
    return std::nullopt;
}

void Form::insert_at_focus(std::string text) {
    if (!tree_) return;
    if (auto* e = editable(tree_->focus.node)) e->queued.push_back(engine::ui::TextEdit::insert(std::move(text)));
}

std::string lowercase_field_text(const Form& form) { return engine::unicode::lower(form.text(Field::Address)); }

} // namespace velmor_client::app

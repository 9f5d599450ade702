/*
 * Finds text fields by querying the world afresh on each call, so no entity is held from one frame
 * to the next. Reads come straight from the field's text, while edits are only queued on it.
 */
#include "app/form.hpp"

#include <engine/ecs/query.hpp>
#include <engine/ui/entities.hpp>
#include <engine/unicode.hpp>

namespace velmor_client::app {

using engine::Entity;
using engine::ui::EditableText;
using engine::ui::TextEdit;

Entity Form::find(Field::Kind kind, std::uint8_t option) const {
    if (!world_) return {};
    Entity found;
    world_->query<const Field, const EditableText>().each([&](Entity e, const Field& field, const EditableText&) {
        // The query runs through all fields, and the test on found keeps the first match. The
        // option byte counts only for Field::Option; for other kinds it is ignored.
        if (!found && field.kind == kind && (kind != Field::Option || field.option == option)) found = e;
    });
    return found;
}

std::string Form::text(Field::Kind kind, std::uint8_t option) const {
    const Entity e = find(kind, option);
    const EditableText* edit = e ? world_->get<EditableText>(e) : nullptr;
    // Edits still queued are not in this text: right after put, it reads as before.
    return edit ? edit->text : std::string{};
}

void Form::put(Field::Kind kind, std::string text) {
    if (const Entity e = find(kind))
        world_->get_mut<EditableText>(e)->queued.push_back(TextEdit::insert(std::move(text)));
}

void Form::replace(Field::Kind kind, std::string text) {
    if (const Entity e = find(kind)) {
        auto& queued = world_->get_mut<EditableText>(e)->queued;
        // The clear has to be queued first; the other way round, it would wipe the new text.
        queued.push_back(TextEdit::clear());
        queued.push_back(TextEdit::insert(std::move(text)));
    }
}

void Form::clear(Field::Kind kind) {
    if (const Entity e = find(kind)) world_->get_mut<EditableText>(e)->queued.push_back(TextEdit::clear());
}

void Form::focus(Field::Kind kind) {
    if (const Entity e = find(kind)) engine::ui::set_focus(*world_, e, engine::ui::FocusCause::Programmatic);
}

std::optional<Field> Form::focused() const {
    if (!world_) return std::nullopt;
    const Entity e = engine::ui::focused(*world_);
    // Requires an editable text as well, matching what find accepts as a field.
    const Field* field = e && world_->has<EditableText>(e) ? world_->get<Field>(e) : nullptr;
    return field ? std::optional<Field>(*field) : std::nullopt;
}

void Form::insert_at_focus(std::string text) {
    if (!world_) return;
    const Entity e = engine::ui::focused(*world_);
    // Any focused editable text will do here, even one without a Field.
    if (EditableText* edit = e ? world_->get_mut<EditableText>(e) : nullptr)
        edit->queued.push_back(TextEdit::insert(std::move(text)));
}

std::string lowercase_field_text(const Form& form) { return engine::unicode::lower(form.text(Field::Address)); }

} // namespace velmor_client::app

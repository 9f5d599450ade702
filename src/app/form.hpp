#pragma once
// The workspace's text fields as the shell sees them: the views give editable UI entities a Field
// (and pressable ones a Tap), and the actions and replies read and edit the fields through Form.
#include "app/field.hpp"
#include "app/tap.hpp"

#include <engine/ecs/world.hpp>

#include <optional>
#include <string>

namespace velmor_client::app {

// The text fields of one frame: the entities with a Field and an editable text. Without a world
// there are no fields: texts read empty and edits go nowhere.
class Form {
public:
    Form() = default;
    explicit Form(engine::World* world) : world_(world) {}

    // The first field of that kind (and, for options, that option byte), in the order the views
    // made them; null when there is none.
    engine::Entity find(Field::Kind kind, std::uint8_t option = 0) const;
    bool exists(Field::Kind kind) const { return static_cast<bool>(find(kind)); }
    // Its text as typed; empty when there is no such field.
    std::string text(Field::Kind kind, std::uint8_t option = 0) const;
    // Queue edits of the field's text (applied by the UI's next update, which records the change).
    void put(Field::Kind kind, std::string text);     // inserted at the caret
    void replace(Field::Kind kind, std::string text); // the whole text
    void clear(Field::Kind kind);
    void focus(Field::Kind kind);
    // The Field of the entity with the input focus, if it is one.
    std::optional<Field> focused() const;
    // Inserts at the focused field's caret.
    void insert_at_focus(std::string text);

private:
    engine::World* world_ = nullptr;
};

// The text of the first field of that kind (and option byte), as typed; empty without one.
inline std::string field_text(const Form& form, Field::Kind kind, std::uint8_t option = 0) {
    return form.text(kind, option);
}

// The text of the address field (kind 1), lower-cased; empty without one.
std::string lowercase_field_text(const Form& form);

} // namespace velmor_client::app

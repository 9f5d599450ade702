#pragma once
// The workspace's text fields and pressable nodes as the shell sees them: the views tag UI nodes
// with a Field kind or a Tap, and the actions and replies read and edit the fields through Form.
#include "app/field.hpp"
#include "app/tap.hpp"

#include <engine/ui/tree.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor_client::app {

// A resource: which UI nodes are the workspace's text fields and which carry an action. Entries of
// nodes that have gone are skipped and dropped by `forget_gone`.
struct NodeTags {
    std::vector<std::pair<engine::ui::NodeId, Field>> fields; // in the order the views built them
    std::vector<std::pair<engine::ui::NodeId, Tap>> taps;

    void tag(engine::ui::NodeId node, Field field);
    void tag(engine::ui::NodeId node, Tap tap);
    const Field* field(engine::ui::NodeId node) const;
    const Tap* tap(engine::ui::NodeId node) const;
    void forget_gone(const engine::ui::UiTree& tree);
};

// The text fields of one frame. Without a UI tree there are no fields: texts read empty and
// edits go nowhere.
class Form {
public:
    Form() = default;
    Form(engine::ui::UiTree* tree, const NodeTags* tags) : tree_(tree), tags_(tags) {}

    // The first field of that kind (and, for options, that option byte) that is alive.
    engine::ui::NodeId find(Field::Kind kind, std::uint8_t option = 0) const;
    bool exists(Field::Kind kind) const { return find(kind).valid(); }
    // Its text as typed; empty when there is no such field.
    std::string text(Field::Kind kind, std::uint8_t option = 0) const;
    // Queue edits of the field's text (applied by the UI's next update, which records the change).
    void put(Field::Kind kind, std::string text);   // inserted at the caret
    void replace(Field::Kind kind, std::string text); // the whole text
    void clear(Field::Kind kind);
    void focus(Field::Kind kind);
    // The Field of the node with the input focus, if it is one.
    std::optional<Field> focused() const;
    // Inserts at the focused field's caret.
    void insert_at_focus(std::string text);

private:
    engine::ui::EditableText* editable(engine::ui::NodeId node) const;

    engine::ui::UiTree* tree_ = nullptr;
    const NodeTags* tags_ = nullptr;
};

// The text of the first field of that kind (and option byte), as typed; empty without one.
inline std::string field_text(const Form& form, Field::Kind kind, std::uint8_t option = 0) {
    return form.text(kind, option);
}

// The text of the address field (kind 1), lower-cased; empty without one.
std::string lowercase_field_text(const Form& form);

} // namespace velmor_client::app

#pragma once
// Editable text: a UTF-8 buffer with caret, selection, IME composition and queued edits, and the
// keyboard editing rules. No layout here beyond what vertical moves need.
#include <engine/ui/input.hpp>
#include <engine/text/layout.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::ui {

struct TextEdit {
    enum class Kind : std::uint8_t { Insert, Clear };
    Kind kind = Kind::Insert;
    std::string text;
    static TextEdit insert(std::string s) { return {Kind::Insert, std::move(s)}; }
    static TextEdit clear() { return {Kind::Clear, {}}; }
    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// Which characters typing and pasting may add; others are dropped one by one.
using CharacterFilter = std::function<bool(char32_t)>;

struct EditableText {
    std::string text;
    std::size_t caret = 0;             // byte offset, on a character boundary
    std::optional<std::size_t> anchor; // the other end of the selection, if any
    std::string preedit;               // IME composition shown at the caret, not yet committed
    std::size_t preedit_caret = 0;     // byte within preedit
    // Visible lines: the node's height in lines, if set; it sets nothing else (wrapping is the
    // TextBlock's line_break, so a field may show 3 wrapped lines or 1 unwrapped one).
    std::optional<float> lines;
    std::size_t line_count = 1;       // lines of the current layout
    bool layout_stale = true;         // the layout has not caught up with a change yet
    float scroll_x = 0, scroll_y = 0; // how far the text is moved left and up to keep the caret in view, physical px
    bool multi_line = false;          // one line turns inserted line breaks into spaces
    bool read_only = false;
    std::optional<char32_t> mask; // shown instead of every character (secrets)
    std::string placeholder;      // shown while empty
    CharacterFilter filter;
    std::vector<TextEdit> queued; // applied by the next update, in order
    std::uint64_t version = 0;    // counts changes of text, caret or composition

    explicit EditableText(std::string initial = {}) : text(std::move(initial)), caret(text.size()) {}

    // The value in two pieces, before and after the caret; a composition in progress counts as
    // text and ends the first piece.
    std::pair<std::string, std::string> pieces() const { return {text.substr(0, caret) + preedit, text.substr(caret)}; }
    bool empty() const { return text.empty() && preedit.empty(); }
    bool has_selection() const { return anchor && *anchor != caret; }
    std::pair<std::size_t, std::size_t> selection() const; // [start, end); start == end when none
    std::string selected_text() const;
    // What is drawn: the text with the composition at the caret, masked when asked.
    std::string display() const;
    // Maps a byte of `text` to the matching byte of display().
    std::size_t display_byte(std::size_t text_byte) const;
    std::size_t text_byte(std::size_t display_byte) const;

    // Every field alike; filters count as equal only when both are empty (two functions cannot be
    // compared, so a value with a filter is never taken for an unchanged one).
    friend bool operator==(const EditableText& a, const EditableText& b);
};

// Inserts at the caret, replacing the selection; filtered, and line breaks follow multi_line.
// Ignores read-only. Returns whether anything changed.
bool insert_text(EditableText& e, std::string_view s);
void clear_text(EditableText& e);
void set_text(EditableText& e, std::string s);
void apply_queued(EditableText& e);

// IME composition: preedit replaces the shown composition; commit inserts it as text.
void set_preedit(EditableText& e, std::string preedit, std::size_t cursor);
void commit_preedit(EditableText& e, std::string_view committed);

// Places the caret; with extend the selection grows from the old caret (or anchor).
void move_caret(EditableText& e, std::size_t byte, bool extend);

// Keyboard editing. Returns whether the key was consumed; Return, Tab and Escape never are, so the
// app can route them. Left, Right, Backspace and Delete go by the characters a person sees (a
// letter with its marks, a whole emoji sequence), in the text's order. `layout` (of display()) makes Up and Down move between lines.
bool edit_key(EditableText& e, const KeyInput& key, Clipboard& clipboard, const text::TextLayout* layout = nullptr);

} // namespace engine::ui

/*
 * Edits the text of a field: typing, deleting, selecting, composing and moving the caret.
 * Positions are byte offsets into the UTF-8 text, and a selection is the span between anchor and
 * caret. Edits end in changed, which marks the layout stale, while caret moves raise only the
 * version. A composition stays outside the text until it is committed, so display, display_byte
 * and text_byte translate between the stored text and what is laid out. edit_key ties these
 * together for the keyboard.
 */
#include <engine/ui/edit.hpp>
#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <algorithm>

namespace engine::ui {

namespace {

std::size_t next_char(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    return i + decode_utf8(s, i).length;
}
std::size_t prev_char(std::string_view s, std::size_t i) {
    if (i == 0) return 0;
    return utf8_char_start(s, std::min(i, s.size()) - 1);
}

// The character at `i`, read by the one decoder; `i` moves past it.
char32_t decode(std::string_view s, std::size_t& i) {
    const Utf8Char c = decode_utf8(s, i);
    i += c.length;
    return c.scalar;
}

// Multibyte UTF-8 has no byte equal to a blank, so testing one byte is enough; punctuation counts
// as part of a word.
bool word_char(char c) { return !(c == ' ' || c == '\t' || c == '\n'); }

// Skips blanks, then the word before them: in "ab cd " from byte 6 it stops at 3.
std::size_t word_left(const std::string& s, std::size_t i) {
    while (i > 0 && !word_char(s[i - 1])) i = prev_char(s, i);
    while (i > 0 && word_char(s[i - 1])) i = prev_char(s, i);
    return i;
}
std::size_t word_right(const std::string& s, std::size_t i) {
    while (i < s.size() && !word_char(s[i])) i = next_char(s, i);
    while (i < s.size() && word_char(s[i])) i = next_char(s, i);
    return i;
}

void changed(EditableText& e) {
    ++e.version;
    e.layout_stale = true;
}

// Needs a <= b, both on character boundaries; the caret ends where the erased span began.
void erase_range(EditableText& e, std::size_t a, std::size_t b) {
    e.text.erase(a, b - a);
    e.caret = a;
    e.anchor.reset();
    changed(e);
}

} // namespace

// A filter cannot be compared, so a text that has one is unequal even to itself.
bool operator==(const EditableText& a, const EditableText& b) {
    return a.text == b.text && a.caret == b.caret && a.anchor == b.anchor && a.preedit == b.preedit &&
           a.preedit_caret == b.preedit_caret && a.lines == b.lines && a.line_count == b.line_count &&
           a.layout_stale == b.layout_stale && a.scroll_x == b.scroll_x && a.scroll_y == b.scroll_y &&
           a.multi_line == b.multi_line && a.read_only == b.read_only && a.mask == b.mask &&
           a.placeholder == b.placeholder && !a.filter && !b.filter && a.queued == b.queued && a.version == b.version;
}

std::pair<std::size_t, std::size_t> EditableText::selection() const {
    if (!anchor) return {caret, caret};
    return {std::min(*anchor, caret), std::max(*anchor, caret)};
}

std::string EditableText::selected_text() const {
    auto [a, b] = selection();
    return text.substr(a, b - a);
}

std::string EditableText::display() const {
    // The preedit is shown at the caret. Masking goes character by character and keeps newlines,
    // so the line structure survives.
    std::string shown = text;
    shown.insert(std::min(caret, shown.size()), preedit);
    if (!mask) return shown;
    std::string out;
    for (std::size_t i = 0; i < shown.size();) {
        const char32_t c = decode(shown, i);
        engine::append_utf8(out, c == '\n' ? U'\n' : *mask);
    }
    return out;
}

// Maps a byte of the text to its byte in display(). With text "abcd", caret 2, preedit "xy" and
// preedit_caret 1, byte 1 stays 1, byte 2 becomes 3 (inside the preedit) and byte 3 becomes 5.
std::size_t EditableText::display_byte(std::size_t text_byte) const {
    text_byte = std::min(text_byte, text.size());
    std::size_t shown = text_byte >= caret && text_byte > 0 ? text_byte + preedit.size() : text_byte;
    if (text_byte == caret) shown = text_byte + preedit_caret;
    if (!mask) return shown;
    // Every masked character has the mask's length.
    std::string m;
    engine::append_utf8(m, *mask);
    const std::string full =
        text.substr(0, std::min(caret, text.size())) + preedit + text.substr(std::min(caret, text.size()));
    // Counts the characters before the position in mask lengths: with a three-byte mask, byte 3 of
    // "aé" is two characters in, so 6.
    std::size_t count = 0;
    for (std::size_t i = 0; i < shown && i < full.size();) {
        const char32_t c = decode(full, i);
        count += c == '\n' ? 1 : m.size();
    }
    return count;
}

std::size_t EditableText::text_byte(std::size_t display_byte) const {
    // Walk the text, mapping each boundary, and pick the last one not past the display byte.
    std::size_t best = 0;
    for (std::size_t i = 0;;) {
        if (this->display_byte(i) <= display_byte) best = i;
        else break;
        if (i >= text.size()) break;
        i = next_char(text, i);
    }
    return best;
}

// Replaces the selection with the cleaned input and returns whether anything changed. Pasting
// "a\r\nb" into a single-line field gives "a b": the newline turns into a space before the control
// and filter tests, so the filter is asked about the space.
bool insert_text(EditableText& e, std::string_view s) {
    if (e.read_only) return false;
    std::string clean;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = decode(s, i);
        if (c == '\r') continue;
        if (c == '\n' && !e.multi_line) c = ' ';
        if (c < 0x20 && c != '\n' && c != '\t') continue;
        if (e.filter && !e.filter(c)) continue;
        engine::append_utf8(clean, c);
    }
    // Input filtered down to nothing still deletes a selection; without one, the version stays
    // put.
    if (clean.empty() && !e.has_selection()) return false;
    auto [a, b] = e.selection();
    e.text.replace(a, b - a, clean);
    e.caret = a + clean.size();
    e.anchor.reset();
    changed(e);
    return true;
}

void clear_text(EditableText& e) {
    e.text.clear();
    e.caret = 0;
    e.anchor.reset();
    e.preedit.clear();
    e.preedit_caret = 0;
    changed(e);
}

// Takes the string as it is, without the filter and newline handling of insert_text, and
// regardless of read_only.
void set_text(EditableText& e, std::string s) {
    e.text = std::move(s);
    e.caret = e.text.size();
    e.anchor.reset();
    changed(e);
}

void apply_queued(EditableText& e) {
    // The queue is emptied before the edits run, and they apply in the order they were queued.
    auto edits = std::move(e.queued);
    e.queued.clear();
    for (auto& ed : edits) {
        if (ed.kind == TextEdit::Kind::Clear) {
            clear_text(e);
        } else {
            // Queued edits come from the program, not the person: read-only does not stop them.
            const bool ro = e.read_only;
            e.read_only = false;
            insert_text(e, ed.text);
            e.read_only = ro;
        }
    }
}

void set_preedit(EditableText& e, std::string preedit, std::size_t cursor) {
    if (e.read_only) return;
    // Composing over a selection replaces it, as typing would; an empty preedit leaves the
    // selection alone.
    if (!preedit.empty() && e.has_selection()) {
        auto [a, b] = e.selection();
        erase_range(e, a, b);
    }
    // The size is read before the move on the next line, after which preedit no longer holds the
    // text.
    e.preedit_caret = std::min(cursor, preedit.size());
    e.preedit = std::move(preedit);
    changed(e);
}

// The preedit goes first, so that the committed text is not shown beside it. An empty commit still
// ends the composition.
void commit_preedit(EditableText& e, std::string_view committed) {
    e.preedit.clear();
    e.preedit_caret = 0;
    changed(e);
    insert_text(e, committed);
}

void move_caret(EditableText& e, std::size_t byte, bool extend) {
    byte = std::min(byte, e.text.size());
    // Snaps back to the start of a character, so a later edit cannot split one.
    if (byte < e.text.size()) byte = utf8_char_start(e.text, byte);
    if (extend) {
        if (!e.anchor) e.anchor = e.caret;
    } else {
        e.anchor.reset();
    }
    e.caret = byte;
    // An anchor on the caret would be an empty selection, so it is dropped.
    if (e.anchor && *e.anchor == e.caret) e.anchor.reset();
    ++e.version;
}

// Returns whether the field used the key; false leaves it to the caller. The selection's ends are
// copied up front, whereas `s` refers to the live text and changes with each edit.
bool edit_key(EditableText& e, const KeyInput& key, Clipboard& clipboard, const text::TextLayout* layout) {
    if (!key.pressed) return false;
    const bool ctrl = key.mods.ctrl, shift = key.mods.shift;
    const std::string& s = e.text;
    auto [sa, sb] = e.selection();
    switch (key.key) {
    case Key::Enter:
    case Key::Tab:
    case Key::Escape: return false; // routed by the app
    case Key::Left:
        // Without Shift, a selection collapses to its near end instead of the caret moving one
        // step.
        if (e.has_selection() && !shift) move_caret(e, sa, false);
        else move_caret(e, ctrl ? word_left(s, e.caret) : unicode::previous_grapheme(s, e.caret), shift);
        return true;
    case Key::Right:
        if (e.has_selection() && !shift) move_caret(e, sb, false);
        else move_caret(e, ctrl ? word_right(s, e.caret) : unicode::next_grapheme(s, e.caret), shift);
        return true;
    case Key::Home:
    case Key::End: {
        std::size_t to;
        if (ctrl || !e.multi_line) to = key.key == Key::Home ? 0 : s.size();
        else if (key.key == Key::Home)
            to = s.rfind('\n', e.caret == 0 ? 0 : e.caret - 1) == std::string::npos || e.caret == 0
                     ? 0
                     : s.rfind('\n', e.caret - 1) + 1;
        else to = s.find('\n', e.caret) == std::string::npos ? s.size() : s.find('\n', e.caret);
        move_caret(e, to, shift);
        return true;
    }
    case Key::Up:
    case Key::Down: {
        if (!layout || e.preedit.size()) {
            move_caret(e, key.key == Key::Up ? 0 : s.size(), shift);
            return true;
        }
        const std::string shown = e.display();
        const auto c = text::TextSystem::caret_at(*layout, e.display_byte(e.caret), shown.size());
        if (key.key == Key::Up && c.line == 0) {
            move_caret(e, 0, shift);
        } else if (key.key == Key::Down && c.line + 1 >= layout->lines.size()) {
            move_caret(e, s.size(), shift);
        } else {
            const auto& target = layout->lines[key.key == Key::Up ? c.line - 1 : c.line + 1];
            // Aims at the caret's x and the middle of the target line, then maps the displayed
            // byte back to the text.
            const std::size_t b =
                text::TextSystem::byte_at(*layout, c.x, target.top + target.height * 0.5f, shown.size());
            move_caret(e, e.text_byte(b), shift);
        }
        return true;
    }
    case Key::Backspace:
        // Reported as used although nothing changes, so the key does not go on to the program's
        // shortcuts.
        if (e.read_only) return true;
        if (e.has_selection()) erase_range(e, sa, sb);
        else if (e.caret > 0)
            erase_range(e, ctrl ? word_left(s, e.caret) : unicode::previous_grapheme(s, e.caret), e.caret);
        return true;
    case Key::Delete:
        if (e.read_only) return true;
        if (e.has_selection()) erase_range(e, sa, sb);
        else if (e.caret < s.size())
            erase_range(e, e.caret, ctrl ? word_right(s, e.caret) : unicode::next_grapheme(s, e.caret));
        return true;
    case Key::Space:
        // Consumed so that it does not activate anything; the space itself arrives as text
        // input like every other character.
        return !ctrl;
    case Key::Character:
        // Ctrl with Alt is let through, since AltGr can arrive as that pair when typing a
        // character.
        if (ctrl && !key.mods.alt) {
            switch (key.ch) {
            case 'a':
                e.anchor = 0;
                e.caret = s.size();
                if (s.empty()) e.anchor.reset();
                ++e.version;
                return true;
            case 'c':
                // A masked secret is never copied out.
                if (e.has_selection() && !e.mask) clipboard.text = e.selected_text();
                return true;
            case 'x':
                if (e.has_selection() && !e.mask && !e.read_only) {
                    clipboard.text = e.selected_text();
                    erase_range(e, sa, sb);
                }
                return true;
            case 'v': insert_text(e, clipboard.text); return true;
            default: return false;
            }
        }
        return false; // the character itself arrives as text input
    default: return false;
    }
}

} // namespace engine::ui

// The go-to palette: Return on its selection, choosing a row and moving the selection.
#include "app/act_parts.hpp"
#include "app/lists.hpp"

namespace velmor_client::app::acts {

namespace {

Dialog::Palette* palette_open(AppState& s) { return s.dialog ? s.dialog->get<Dialog::Palette>() : nullptr; }

} // namespace

// Return becomes a `Go` with the selected row and no entry, so it takes the same path as choosing
// by index.
bool palette(AppState& s, const Tap& tap, ActEnv& env, Later& later) {
    if (tap.is<Tap::PaletteEnter>()) {
        if (const auto* p = palette_open(s)) later.push_back(Tap::Go{p->row, {}});
    } else if (const auto* go = tap.get<Tap::Go>()) {
        if (!palette_open(s)) return true;
        std::optional<Tap> chosen;
        // An entry brings its own tap along. An index is looked up in the list as the search text
        // filters it now, which may be shorter than the row expects.
        if (!go->entry.empty()) {
            chosen = go->entry.front();
        } else {
            auto entries = palette_entries(s, env.form.text(Field::Search));
            if (go->index >= entries.size()) return true;
            chosen = std::move(entries[go->index].tap);
        }
        // Closed before the chosen tap runs as a follow-up, so a dialog which that tap opens stays
        // open.
        s.dialog.reset();
        s.dirty_panel = true;
        later.push_back(std::move(*chosen));
    } else if (const auto* move = tap.get<Tap::Move>()) {
        const auto n = std::int64_t(palette_entries(s, env.form.text(Field::Search)).size());
        auto* p = palette_open(s);
        if (n <= 0 || !p) return true;
        // The remainder keeps the sign of the sum: with 5 rows, row 0 and `by` -1 give -1, which
        // the next line turns into 4. Row 4 and `by` 1 give 0. The check above keeps `n` from
        // being zero.
        const std::int64_t row = (std::int64_t(p->row) + move->by) % n;
        p->row = std::uint64_t(row < 0 ? row + n : row);
    } else {
        return false;
    }
    return true;
}

} // namespace velmor_client::app::acts

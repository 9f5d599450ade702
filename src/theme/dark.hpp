#pragma once
// Which palette every colour look-up takes: 0 light, 1 dark. Written by start-up, the theme's
// follow system and the light/dark action; read from any thread, hence atomic.
#include <atomic>
#include <cstdint>

namespace velmor_client::theme {

extern std::atomic<std::uint8_t> DARK;

// The person's light/dark choice. `dark` equals DARK whenever either is written; while `pinned`
// is false the window's appearance decides.
struct ThemeChoice {
    std::uint8_t dark = 0;
    bool pinned = false;

    bool operator==(const ThemeChoice&) const = default;
};

// Writes both in one step.
inline void choose(ThemeChoice& choice, std::uint8_t dark, bool pinned) {
    choice.dark = dark ? 1 : 0;
    choice.pinned = pinned;
    DARK.store(choice.dark, std::memory_order_relaxed);
}

} // namespace velmor_client::theme

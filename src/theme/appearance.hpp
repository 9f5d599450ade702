#pragma once
// The desktop's light or dark preference, read from the desktop portal's "color-scheme" setting
// and kept up to date from its change signal by a thread of its own.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace velmor_client::theme {

enum class Appearance : std::uint8_t { Unknown, Light, Dark };

// The portal's value: 1 prefers dark; 0 (no preference), 2 (prefers light) and anything else light.
Appearance from_color_scheme(std::uint32_t value);

// What the watcher last learnt, shared with its thread.
using AppearanceCell = std::shared_ptr<std::atomic<Appearance>>;

struct AppearanceWatch {
    AppearanceCell cell;
    // Set once the portal's first answer is in, or known never to come.
    std::shared_ptr<std::atomic<bool>> answered;
};

// Starts the detached "velmor-theme" thread and returns at once. Without a session bus (none is
// ever launched for this) or a portal, the cell stays Unknown.
AppearanceWatch watch_appearance();

// Waits until the first answer is in, `at_most` at the longest: so that the first frame can
// already be dark.
void await_first_answer(const AppearanceWatch& watch, std::chrono::milliseconds at_most);

} // namespace velmor_client::theme

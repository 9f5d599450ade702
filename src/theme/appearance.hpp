#pragma once
// The desktop's light or dark preference, read from the desktop portal's "color-scheme" setting
// and kept up to date from its change signal by a thread of its own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace velmor_client::theme {

enum class Appearance : std::uint8_t { Unknown, Light, Dark };

// The portal's value: 1 prefers dark; 0 (no preference), 2 (prefers light) and anything else light.
Appearance from_color_scheme(std::uint32_t value);

// What the watcher last learnt, shared with its thread.
using AppearanceCell = std::shared_ptr<std::atomic<Appearance>>;

// Starts the detached "velmor-theme" thread and returns its cell at once. Without a session bus
// (none is ever launched for this) or a portal, the cell stays Unknown.
AppearanceCell watch_appearance();

} // namespace velmor_client::theme

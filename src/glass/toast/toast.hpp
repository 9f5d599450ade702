#pragma once
// Toasts: short-lived notices that slide up into a stack near the bottom of the window, count
// down unless the pointer rests on them, and go when their time is up, their action is taken or
// they are closed.
#include "glass/alert/alert.hpp"
#include "glass/toast/look.hpp"

#include <string>

namespace velmor_client::glass::toast {

// A request to show a toast in every stack; an event without a target.
struct Post {
    std::string title;
    std::string body;   // empty hides the detail line
    std::string action; // empty hides the action button
    float seconds = 0;  // not greater than 0 (or not a number): never expires
};

// A stack: a UI node whose children are toasts. Whoever makes it chooses its position, direction
// and gaps; the kit keeps its left, right and bottom offsets clear of the interface.
struct Toasts {
    bool operator==(const Toasts&) const = default;
};

// The least distance a stack keeps from the window's edges, logical px.
inline constexpr float EDGE = 16;

engine::Scene toast(Post post);

inline constexpr const char* expire_toasts_system = "toast::expire_toasts";
inline constexpr const char* stack_toasts_system = "toast::stack_toasts";

// Global observer of Post: a toast from a copy of the request, as the last child of every stack.
void show_toast(engine::World& world, engine::On<Post>& on);

// Counts every toast down by the frame's delta unless it is hovered; one at or below 0 goes.
void expire_toasts(engine::World& world);

// Keeps every stack's left, right and bottom at the interface's insets (at least EDGE); writes a
// stack only when one of them moves.
void stack_toasts(engine::World& world);

// On the action button: `glass::Acted` on the toast, then the toast goes (both queued).
void close_toast(engine::World& world, engine::On<engine::ui::Activate>& on);

} // namespace velmor_client::glass::toast

#pragma once
// The app mark as a picture of the UI: added to a world's UI pictures once, on first use.
#include <engine/ecs/world.hpp>

#include <cstdint>

namespace velmor_client::theme {

// The handle of the app mark among the world's UI pictures; the plain white picture (0) when the
// world has no UI or the mark does not decode.
std::uint32_t app_mark_image(engine::World& world);

} // namespace velmor_client::theme

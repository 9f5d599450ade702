/*
 * Decodes the app mark on first use and remembers its handle in the world.
 */
#include "theme/mark.hpp"

#include "assets/assets.hpp"

#include <engine/ui/tree.hpp>

namespace velmor_client::theme {

namespace {

// Marks a world whose UI pictures hold the mark.
struct MarkAdded {
    std::uint32_t handle = 0;
};

} // namespace

std::uint32_t app_mark_image(engine::World& world) {
    if (const auto* added = world.try_resource<MarkAdded>()) return added->handle;
    auto* tree = world.try_resource_mut<engine::ui::UiTree>();
    if (!tree) return 0;
    auto picture = assets::app_mark();
    const std::uint32_t handle = picture ? tree->images.add(std::move(*picture)) : 0;
    // A failed decode is remembered as 0 and not tried again; a world without a UI stores nothing,
    // so a later call can still add the mark.
    world.insert_resource(MarkAdded{handle});
    return handle;
}

} // namespace velmor_client::theme

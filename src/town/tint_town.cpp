/*
 * Recolours existing materials in place when the theme choice changes. The plain ones listed in
 * Tints get their pair's colour, while the sea's colours live in packed uniform bytes that must be
 * unpacked, tinted and packed again.
 */
#include "town/scene.hpp"
#include "town/sea.hpp"
#include "town/systems.hpp"

#include "theme/dark.hpp"

namespace velmor_client::town {

void tint_town(engine::World& world) {
    if (!world.resource_changed<theme::ThemeChoice>()) return;
    const Tints* tints = world.try_resource<Tints>();
    if (!tints) return;
    const bool dark = world.resource<theme::ThemeChoice>().dark != 0;

    auto& materials = world.resource_mut<engine::Assets<engine::StandardMaterial>>();
    for (const TintedMaterial& entry : tints->materials)
        if (auto material = materials.get_mut(entry.material)) (*material)->base_color = pick(entry.colours, dark);

    auto& customs = world.resource_mut<engine::Assets<engine::CustomMaterialDesc>>();
    if (auto material = customs.get_mut(tints->sea)) {
        // Starting from the current uniforms keeps the sea's place, size and land, which tint_sea
        // does not touch.
        if (std::optional<Sea> sea = read_sea(**material)) {
            tint_sea(*sea, dark);
            const auto bytes = sea_uniforms(*sea);
            (*material)->uniforms.assign(bytes.begin(), bytes.end());
        }
    }
}

} // namespace velmor_client::town

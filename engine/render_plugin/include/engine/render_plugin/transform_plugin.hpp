#pragma once
// Propagates Transform and Visibility down the hierarchy into GlobalTransform and
// InheritedVisibility, in PostUpdate, in the set `transform_propagate_set`. Needs no window.
#include <engine/app/app.hpp>

namespace engine {

inline constexpr const char* transform_propagate_set = "transform_propagate";

class TransformPlugin : public Plugin {
public:
    void build(App& app) override;
};

// The propagation itself, for one world (what the plugin's system runs).
void propagate_transforms(World& world);

} // namespace engine

#pragma once
// The glass widget kit: its painter, widgets and their systems.
#include <engine/app/app.hpp>

#include <string_view>

namespace velmor_client::glass {

// Every Update system of the kit: the set a caller orders the kit by.
inline constexpr std::string_view GLASS_SYSTEMS = "glass_systems";

// Registers the icon font, adds the glass painter, and registers what every widget of the kit's
// list (widgets.hpp) runs, in the list's frame order.
class GlassPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

} // namespace velmor_client::glass

#pragma once
// The glass widget kit: its painter, widgets and their systems.
#include <engine/app/app.hpp>

#include <string_view>

namespace velmor_client::glass {

// The kit's groups of Update systems. They only bundle systems for registration: nothing orders
// one group, or one member, before another, except the disclosure seats before the lift's
// reparenting. All of them make up `GLASS_SYSTEMS`, the set a caller orders the kit by.
inline constexpr std::string_view GLASS_SYSTEMS = "glass_systems";
inline constexpr std::string_view GLASS_CONFIG_A = "glass_config_a";
inline constexpr std::string_view GLASS_CONFIG_B = "glass_config_b";
inline constexpr std::string_view GLASS_CONFIG_C = "glass_config_c";
inline constexpr std::string_view LIFT_CONFIG = "lift_config";
inline constexpr std::string_view GLASS_CONFIG_F = "glass_config_f";
inline constexpr std::string_view GLASS_CONFIG_D = "glass_config_d";
inline constexpr std::string_view GLASS_CONFIG_E = "glass_config_e";

// Registers the icon font, adds the glass painter, and puts every widget system and every part
// type's dress system into its group.
class GlassPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

} // namespace velmor_client::glass

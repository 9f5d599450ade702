#pragma once
// Avatars: a glass disc (or rounded square) standing for a person, an agent or a group, filled
// with a colour and showing initials or a glyph; avatar groups overlap their avatars.
#include "glass/avatar/look.hpp"

#include <engine/ecs/scene.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor_client::glass::avatar {

struct AvatarSpec {
    std::string name;                 // initials come from it; a glyph stands for itself
    std::optional<dress::Color> tint; // absent: the palette's avatar fill
    float diameter = 0;               // px; not positive: from `size`
    bool square = false;              // rounded square instead of a disc
    std::uint8_t size = 0;            // row of AVATAR_SIZES, 0..2
};

struct AvatarSize {
    float diameter;
    float text_size;
};
inline constexpr std::array<AvatarSize, 3> AVATAR_SIZES{{{28.8f, 9.28f}, {38.4f, 11.52f}, {51.2f, 14.4f}}};

// A row whose children are avatars, overlapped by a negative column gap its builder sets.
struct AvatarGroup {
    bool operator==(const AvatarGroup&) const = default;
};

// The first character of each of the first two words (split at Unicode white space), each in its
// full upper-case mapping: "ßen tor" gives "SST".
std::string initials(std::string_view name);

// What the scene is built from: diameter, text size, line height and corner radius.
struct AvatarMetrics {
    float diameter;
    float text_size;
    float line_height;
    float radius;
};
AvatarMetrics metrics(const AvatarSpec& spec);

engine::Scene avatar(AvatarSpec spec);

inline constexpr const char* stack_avatars_system = "avatar::stack_avatars";

// Marks every avatar in a group whose children changed as stacked (it shows the outline); an
// avatar taken out of a group keeps it.
void stack_avatars(engine::World& world);

} // namespace velmor_client::glass::avatar

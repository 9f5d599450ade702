#pragma once
// The alert parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>
#include <optional>

namespace velmor_client::glass::alert {

// One byte; a value past the table reads as Plain.
enum class Tone : std::uint8_t { Plain = 0, Accent = 1, Success = 2, Warning = 3, Danger = 4 };

// The tone's palette colour; none for Plain.
std::optional<dress::Color> tone_colour(const dress::Palette& p, Tone tone);

// The notice glass: panel shadows, a Frost tinted with T and an inner line of L (their red, green
// and blue), the inner glow and the rim.
dress::LookLayers look(const dress::Palette& p, dress::Color tint, dress::Color line);

struct Alert {
    Tone tone = Tone::Plain;
    bool operator==(const Alert&) const = default;
};
struct Signal {
    Tone tone = Tone::Plain;
    bool operator==(const Signal&) const = default;
};
struct Close {
    bool operator==(const Close&) const = default;
};
dress::Look look(const Alert& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Signal& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Close& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::alert

#pragma once
// Parts of notices and marks and their looks: the inline alert with its signal dot and close
// control, the banner and its flare, the toast and its mark, and the badge.
#include "glass/dress/look.hpp"

#include <cstdint>
#include <limits>
#include <optional>

namespace velmor_client::glass {

namespace alert {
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
} // namespace alert

namespace banner {
struct Banner {
    bool operator==(const Banner&) const = default;
};
struct Flare {
    bool operator==(const Flare&) const = default;
};
dress::Look look(const Banner& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Flare& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace banner

namespace toast {
struct Toast {
    float remaining = std::numeric_limits<float>::infinity(); // seconds left; infinity never expires
    bool operator==(const Toast&) const = default;
};
struct Mark {
    bool operator==(const Mark&) const = default;
};
dress::Look look(const Toast& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Mark& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace toast

namespace badge {
struct Badge {
    alert::Tone tone = alert::Tone::Plain;
    bool operator==(const Badge&) const = default;
};
dress::Look look(const Badge& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace badge

} // namespace velmor_client::glass

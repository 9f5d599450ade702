#include "theme/pulse.hpp"

#include <cmath>

namespace velmor_client::theme {

float pulse_alpha(float peak, double elapsed_seconds, std::uint32_t entity_index) {
    const double k = static_cast<double>(entity_index % 7);
    const double wave = 0.5 + 0.5 * std::sin(elapsed_seconds * 2.2 + k * 0.9);
    return static_cast<float>(peak * (0.55 + 0.45 * wave));
}

}  // namespace velmor_client::theme

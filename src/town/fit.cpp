#include "town/fit.hpp"

#include <algorithm>

namespace velmor_client::town {

EyeFit fit_eye_to(glm::vec2 window, const Clear& clear, glm::vec3 right, glm::vec3 up) {
    const float width = std::max(window.x, 1.0f);
    const float height = std::max(window.y, 1.0f);
    const float clear_width = std::max({width - clear.left - clear.right, width / 4, 1.0f});
    const float clear_height = std::max({height - clear.top - clear.bottom, height / 4, 1.0f});
    EyeFit fit;
    fit.units_per_pixel = std::max(eye_min_width / clear_width, eye_min_height / clear_height);
    fit.viewport_height = fit.units_per_pixel * height;
    // A wider cover on the left moves the camera left, so the island shows further right.
    fit.translation = eye_home - right * ((clear.left - clear.right) / 2 * fit.units_per_pixel) +
                      up * ((clear.top - clear.bottom) / 2 * fit.units_per_pixel);
    return fit;
}

} // namespace velmor_client::town

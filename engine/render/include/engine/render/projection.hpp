#pragma once
// Camera projections: orthographic with a scaling mode, or perspective. Right-handed, the camera
// looks down its -Z; clip depth as OpenGL has it.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <variant>

namespace engine {

namespace scaling {
// World units follow the view's pixels.
struct WindowSize {
    float pixels_per_unit = 1;
};
// The view shows this many units across and up whatever its size (stretching).
struct Fixed {
    float width = 1, height = 1;
};
// At least this width and this height are shown; the view's aspect ratio is kept.
struct AutoMin {
    float min_width = 1, min_height = 1;
};
// At most this width and this height are shown; the view's aspect ratio is kept.
struct AutoMax {
    float max_width = 1, max_height = 1;
};
struct FixedVertical {
    float viewport_height = 1;
};
struct FixedHorizontal {
    float viewport_width = 1;
};
} // namespace scaling

using ScalingMode = std::variant<scaling::WindowSize, scaling::Fixed, scaling::AutoMin, scaling::AutoMax,
                                 scaling::FixedVertical, scaling::FixedHorizontal>;

struct Orthographic {
    float near = 0;
    float far = 1000;
    // Which point of the view the camera's position is: (0.5, 0.5) the centre, (0, 0) bottom left.
    glm::vec2 viewport_origin{0.5f, 0.5f};
    ScalingMode scaling_mode = scaling::WindowSize{};
    float scale = 1;
};

struct Perspective {
    float fov_y = 0.785398163f; // radians
    float near = 0.1f;
    float far = 1000;
};

using Projection = std::variant<Perspective, Orthographic>;

// The world extent (width, height) an orthographic projection shows in a view of this size.
glm::vec2 orthographic_extent(const Orthographic& ortho, glm::vec2 view_size);
// View space to clip space for a view of this size in pixels.
glm::mat4 projection_matrix(const Projection& projection, glm::vec2 view_size);

} // namespace engine

#pragma once
// Materials: the standard one, lit by ambient light alone, and custom GLSL programs.
#include <engine/render/color.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Its meshes are drawn from the front alone, as closed shapes and surfaces seen from one side are:
// a triangle whose corners wind clockwise as seen from the eye is not drawn.
struct StandardMaterial {
    Color base_color = Color::linear(1, 1, 1, 1); // Color::srgb / srgb_hex take sRGB values
};

// Values worked out once that a custom material's program looks up instead of computing them per
// pixel: `width` × `height` texels of `channels` floats (1 to 4), rows from the bottom, repeating
// beyond the edges; read between texels linearly when `smooth`, else at the nearest one.
struct MaterialTable {
    int width = 0, height = 0, channels = 4;
    std::vector<float> values; // width × height × channels
    bool smooth = false;
};

// A table bound to the program's sampler uniform of that name.
struct MaterialTableUse {
    std::string sampler;
    std::shared_ptr<const MaterialTable> table; // shared: a copy of the material keeps the same table

    bool operator==(const MaterialTableUse&) const = default;
};

// A custom material: a GLSL 330 core program drawing meshes.
// The vertex stage reads `layout(location = 0) in vec3 position;` and `layout(location = 1) in vec3
// normal;`. The engine sets `uniform mat4 engine_model;`, `uniform mat4 engine_view_proj;` and
// `uniform float engine_time;` (seconds) when the program declares them, and binds the program's
// uniform block named `Material` (std140) to the material's uniform bytes. The fragment stage
// writes one linear colour. Each table is bound to its sampler, on texture units from 0 in order.
//
// A `per_pixel` material is shaded once for each pixel it shows instead of once for each pixel of
// each triangle (software GL shades pixels in 2 × 2 groups, so a mesh of many small triangles has
// the pixels along their edges shaded twice and more): after the camera's other items its meshes
// are drawn for their depth and their points alone, its vertex stage handing `out vec3 world;`
// (the point in the world), and then its fragment stage runs over the camera's view as one
// full-screen pass. There the fragment stage calls `vec3 engine_point()` before anything else: it
// gives the point the pixel shows, and stops the pixels where something else is in front.
//
// A `traced` per-pixel material finds that point itself, for a surface whose shape it knows (a
// mesh cut finely enough to follow it costs software GL more than the sums): after the other
// per-pixel materials its meshes are drawn with its own fragment stage, depth tested against
// everything drawn before and writing no depth, so that nothing is shaded where something drawn
// before is in front of them. Its meshes are to lie nowhere behind the surface it finds and not
// over one another. There `void engine_sight(out vec3 from, out vec3 to_far)` gives the pixel's
// line of sight in the world (where it leaves the near plane, and the step from there to the far
// plane), and `void engine_show(vec3 point)` stops the pixel when what was drawn before lies at or
// in front of that point.
struct CustomMaterialDesc {
    std::string label;
    std::string vertex;
    std::string fragment;
    std::vector<std::byte> uniforms; // the contents of the `Material` block
    std::vector<MaterialTableUse> tables;
    bool per_pixel = false;
    bool traced = false; // with per_pixel
};

} // namespace engine

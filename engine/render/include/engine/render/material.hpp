#pragma once
// Materials: the standard one, lit by ambient light alone, and custom GLSL programs.
#include <engine/render/color.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct StandardMaterial {
    Color base_color = Color::linear(1, 1, 1, 1); // Color::srgb / srgb_hex take sRGB values
};

// A custom material: a GLSL 330 core program drawing meshes.
// The vertex stage reads `layout(location = 0) in vec3 position;` and `layout(location = 1) in vec3
// normal;`. The engine sets `uniform mat4 engine_model;`, `uniform mat4 engine_view_proj;` and
// `uniform float engine_time;` (seconds) when the program declares them, and binds the program's
// uniform block named `Material` (std140) to the material's uniform bytes. The fragment stage
// writes one linear colour.
struct CustomMaterialDesc {
    std::string label;
    std::string vertex;
    std::string fragment;
    std::vector<std::byte> uniforms; // the contents of the `Material` block
};

} // namespace engine

#pragma once
// The renderer's own GLSL.
namespace engine::shaders {

// Drawn instanced: neighbouring items of one mesh and material are one draw, each instance
// placed by its own model matrix.
inline constexpr const char* standard_vertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in mat4 engine_instance_model;
uniform mat4 engine_view_proj;
out vec3 world;
void main() {
    vec4 placed = engine_instance_model * vec4(position, 1.0);
    world = placed.xyz;
    gl_Position = engine_view_proj * placed;
}
)";

// Ambient light alone reaches the surface: every side shows base colour times the light.
// `world` is read only under `never`, which is never set: software GL builds a triangle-setup
// routine for each distinct set of inputs a fragment stage reads (at milliseconds each, never kept
// on disk), and this set is the one of a custom material that reads the world's x and z.
inline constexpr const char* standard_fragment = R"(#version 330 core
uniform vec4 base_color;
uniform vec3 ambient;
uniform bool never;
in vec3 world;
out vec4 color;
void main() {
    color = vec4(base_color.rgb * ambient, base_color.a);
    if (never) color.rg = world.xz;
}
)";

// The sRGB curve and its inverse, put into the programs below after their version line and
// defines. The curve goes through square roots instead of a power, which software GL makes dear:
// within a thousandth of an 8-bit step of 1.055 c^(1/2.4) − 0.055, so the bytes are the power's
// but where that lies closer than this to halfway between two. The inverse is x^2.4 as x² times a
// fit in x^(1/4), x^(1/2) and x, within a fiftieth of an 8-bit step.
inline constexpr const char* curves = R"(
vec3 to_srgb(vec3 c) {
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 s4 = sqrt(s3);
    vec3 high = 0.532309105 * s1 + 1.292251804 * s2 - 1.790942618 * s3 + 1.316664952 * s4 - 0.008104384 * c
                - 0.342181647;
    return mix(high, c * 12.92, vec3(lessThanEqual(c, vec3(0.0031308))));
}
vec3 to_linear(vec3 c) {
    vec3 x = (c + 0.055) / 1.055;
    vec3 s = sqrt(x);
    vec3 curve = x * x * (0.275932611 * sqrt(s) + 0.791425738 * s - 0.067547452 * x);
    return mix(curve, c / 12.92, vec3(lessThanEqual(c, vec3(0.04045))));
}
)";

// The output draws rectangles of the target (pixels, GL's rows from the bottom: x0, y0, x1, y1),
// so that where the overlay is clear the window is written without reading it.
inline constexpr const char* rectangles_vertex = R"(#version 330 core
layout(location = 0) in vec4 rectangle;
uniform vec2 target_size;
out vec2 uv;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    uv = mix(rectangle.xy, rectangle.zw, corners[gl_VertexID]) / target_size;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The window's picture from the view's: the linear picture, or the part of it a pass left in
// sRGB-curve values (FROM_GAMMA) or as a function of the picture under it (HELD, the function
// before this), or a smaller picture the linear one would be scaled up from (SCALED), and over any
// of them the overlay the UI drew (OVERLAID).
// Everything but the smaller picture is read texel for texel, which software GL does at a fraction
// of a filtered read's cost.
inline constexpr const char* output_fragment = R"(
in vec2 uv;
uniform sampler2D source;
uniform sampler2D overlay;
uniform vec2 target_size;
uniform ivec2 origin; // from gamma: the target pixel at the source's texel (0, 0)
out vec4 color;
void main() {
    ivec2 at = ivec2(uv * target_size);
#if defined(FROM_GAMMA) || defined(HELD)
#if defined(HELD) && defined(SCALED)
    vec3 gamma = held(texture(source, uv).rgb, at);
#elif defined(HELD)
    vec3 gamma = held(texelFetch(source, at, 0).rgb, at);
#else
    vec3 gamma = texelFetch(source, at - origin, 0).rgb;
#endif
#ifdef OVERLAID
    vec4 over = texelFetch(overlay, at, 0);
    // Nothing over it: the values are the window's already.
    if (over == vec4(0.0)) {
        color = vec4(gamma, 1.0);
        return;
    }
    vec4 linear = over + (1.0 - over.a) * vec4(to_linear(gamma), 1.0);
    color = vec4(to_srgb(clamp(linear.rgb, 0.0, 1.0)), clamp(linear.a, 0.0, 1.0));
#else
    color = vec4(gamma, 1.0);
#endif
#else
#ifdef SCALED
    // Filtered as scaling it up would filter it.
    vec4 linear = texture(source, uv);
#else
    vec4 linear = texelFetch(source, at, 0);
#endif
#ifdef OVERLAID
    vec4 over = texelFetch(overlay, at, 0);
    linear = over + (1.0 - over.a) * linear;
#endif
    color = vec4(to_srgb(clamp(linear.rgb, 0.0, 1.0)), clamp(linear.a, 0.0, 1.0));
#endif
}
)";

// A part of the picture held in sRGB-curve values put back into the linear picture (`origin` as in
// the output).
inline constexpr const char* from_gamma_fragment = R"(
in vec2 uv;
uniform sampler2D source;
uniform vec2 target_size;
uniform ivec2 origin;
out vec4 color;
void main() {
    color = vec4(to_linear(texelFetch(source, ivec2(uv * target_size) - origin, 0).rgb), 1.0);
}
)";

// A part of the picture held as a function of what is under it put into the linear picture: `source`
// is what was under it, the smaller picture filtered up (SCALED) or a copy of the picture.
inline constexpr const char* held_settle_fragment = R"(
in vec2 uv;
uniform sampler2D source;
uniform vec2 target_size;
out vec4 color;
void main() {
    ivec2 at = ivec2(uv * target_size);
#ifdef SCALED
    vec3 under = texture(source, uv).rgb;
#else
    vec3 under = texelFetch(source, at, 0).rgb;
#endif
    color = vec4(to_linear(held(under, at)), 1.0);
}
)";

// The picture as it is: compositing a smaller picture up, and the default backdrop levels.
inline constexpr const char* copy_fragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
out vec4 color;
void main() {
    color = texture(source, uv);
}
)";

} // namespace engine::shaders

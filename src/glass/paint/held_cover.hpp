#pragma once
// The layer cache laid over the picture as the renderer's held part (engine::HeldPart) instead of
// over the pyramid's level 0: where nothing reads level 0 (no Glass record painted full size over
// the cache, no blur of it), the window is written straight from the picture under the glass, the
// cache and the Frost colours on the half-size grid, in the output pass itself, and neither level 0
// nor the cover over it is drawn. What it computes at each pixel is what LAYERS_COVER leaves on
// level 0 there.

namespace velmor_client::glass::paint {

// Its samplers are bound on units 2 (the cache's cover), 3 (its through) and 4 (the grid's Frost
// colours); `held_cache_origin` and `held_grid_origin` are LAYERS_COVER's `cache_origin` and
// `grid_origin`.
inline constexpr const char* held_cover_function = R"(
uniform sampler2D held_cover;
uniform sampler2D held_through;
uniform sampler2D held_frost;
uniform vec2 held_cache_origin;
uniform vec2 held_grid_origin;
vec3 held(vec3 under, ivec2 at) {
    vec2 on_view = vec2(at) + 0.5;
    ivec2 texel = ivec2(on_view - held_cache_origin);
    vec4 cover = texelFetch(held_cover, texel, 0);
    vec3 c = to_srgb(clamp(under, 0.0, 1.0)) * (1.0 - cover.a) + cover.rgb;
    float shows = texelFetch(held_through, texel, 0).r;
    // The grid's filtered read only where a backdrop record's colour shows.
    if (shows > 0.0) {
        vec4 frost = textureLod(held_frost, (on_view - held_grid_origin) * 0.5 / vec2(textureSize(held_frost, 0)), 0.0);
        c += shows * clamp(frost.rgb, 0.0, frost.a);
    }
    return clamp(c, 0.0, 1.0);
}
)";

} // namespace velmor_client::glass::paint

/*
 * Turns the painter's quads into premultiplied colour, which its blend of GL_ONE and
 * GL_ONE_MINUS_SRC_ALPHA expects. The vertex source spreads one instance's ten vec4 attributes
 * over two triangles and hands the shape data on flat; the fragment source then picks a formula by
 * the quad's kind: 0 box, 1 shadow, 2 alpha glyph, 4 colour glyph, anything else an image.
 * Attribute locations must agree with the offsets given to InstancedQuads, and sampler and uniform
 * names with those the painter looks up. The outputs of one source and the inputs of the other
 * must change together, or linking fails.
 */
#pragma once
// The UI pass's GLSL: one instanced quad per box, shadow, glyph or image; shapes are signed
// distances to rounded boxes in node-local pixels, antialiased over one screen pixel.
namespace engine::ui::detail {

// Needs six vertices per instance, since gl_VertexID indexes the corner table. Window pixels run
// down from the top left, so y is flipped: on an 800 by 600 target, (200, 150) becomes (-0.5,
// 0.5). The uv is spread over a_quad, not a_box, so a padded quad would stretch its picture past
// the box. The swizzle into params puts kind in x and blur in y, where the fragment stage reads
// them.
inline const char* const ui_vertex = R"(#version 330 core
layout(location = 0) in vec4 a_matrix;
layout(location = 1) in vec4 a_translation_kind;
layout(location = 2) in vec4 a_quad;
layout(location = 3) in vec4 a_box;
layout(location = 4) in vec4 a_radii;
layout(location = 5) in vec4 a_border;
layout(location = 6) in vec4 a_fill;
layout(location = 7) in vec4 a_edge;
layout(location = 8) in vec4 a_clip;
layout(location = 9) in vec4 a_uv;
uniform vec2 target_size;
// Local position (xy) and image or atlas place (zw), then nine flat vectors, two of them spare:
// software GL builds a triangle-setup routine for each distinct set of inputs a fragment stage
// reads, at milliseconds each, and this is the set the glass layers read, so the two passes share
// one. The spares carry attributes, not constants, which linking would take out of the set.
out vec4 local_uv;
flat out vec4 box, radii, border, fill, edge, clip, params, spare0, spare1;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    vec2 t = corners[gl_VertexID];
    vec2 local = mix(a_quad.xy, a_quad.zw, t);
    local_uv = vec4(local, mix(a_uv.xy, a_uv.zw, t));
    spare0 = a_matrix;
    spare1 = a_uv;
    mat2 m = mat2(a_matrix.xy, a_matrix.zw);
    vec2 at = m * local + a_translation_kind.xy;
    box = a_box; radii = a_radii; border = a_border; fill = a_fill; edge = a_edge; clip = a_clip;
    params = a_translation_kind.zwxy;
    gl_Position = vec4(at.x / target_size.x * 2.0 - 1.0, 1.0 - at.y / target_size.y * 2.0, 0.0, 1.0);
}
)";

// Distances are negative inside a shape, and an edge through the pixel's centre gives coverage
// 0.5. With half width 50, left border 4 and right border 0, the inner box has half width 48 and
// centre 2, so it spans -46 to 50. A shadow reuses border for the node's own box and edge for its
// radii; blur 8 fades from 8 px inside to 8 px outside. Glyph uv is in texels, hence the division
// by the page's current size.
inline const char* const ui_fragment = R"(#version 330 core
in vec4 local_uv;
flat in vec4 box, radii, border, fill, edge, clip, params, spare0, spare1;
// Always false (never set): every input is read under it, so that the set stays whole.
uniform bool never;
uniform sampler2D atlas;
uniform sampler2D image;
uniform sampler2D color_atlas; // sRGB bytes, straight alpha
uniform vec2 target_size;
out vec4 color;

// Radii: top left, top right, bottom right, bottom left; y grows downwards.
float rounded_box(vec2 p, vec2 half_size, vec4 r) {
    float rad = p.y < 0.0 ? (p.x < 0.0 ? r.x : r.y) : (p.x < 0.0 ? r.w : r.z);
    rad = min(rad, min(half_size.x, half_size.y));
    vec2 q = abs(p) - half_size + rad;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - rad;
}
float coverage(float d) {
    float w = max(fwidth(d), 1e-4);
    return clamp(0.5 - d / w, 0.0, 1.0);
}
vec4 premultiplied(vec4 c) { return vec4(c.rgb * c.a, c.a); }

void main() {
    vec2 local = local_uv.xy, uv = local_uv.zw;
    vec2 frag = vec2(gl_FragCoord.x, target_size.y - gl_FragCoord.y);
    if (frag.x < clip.x || frag.y < clip.y || frag.x >= clip.z || frag.y >= clip.w) discard;
    int kind = int(params.x + 0.5);
    if (kind == 0) {
        vec2 p = local - box.xy;
        float outer = coverage(rounded_box(p, box.zw, radii));
        // The inside of the border: the box shrunk by each side's width, its radii by the wider
        // of the two sides meeting at each corner.
        vec2 inner_half = box.zw - 0.5 * vec2(border.x + border.y, border.z + border.w);
        vec2 inner_centre = 0.5 * vec2(border.x - border.y, border.z - border.w);
        vec4 inner_radii = max(radii - vec4(max(border.x, border.z), max(border.y, border.z),
                                            max(border.y, border.w), max(border.x, border.w)), 0.0);
        float inner = inner_half.x > 0.0 && inner_half.y > 0.0
                          ? coverage(rounded_box(p - inner_centre, inner_half, inner_radii)) : 0.0;
        color = (premultiplied(fill) * inner + premultiplied(edge) * (1.0 - inner)) * outer;
    } else if (kind == 1) {
        float d = rounded_box(local - box.xy, box.zw, radii);
        float blur = params.y;
        float a = blur > 0.0 ? 1.0 - smoothstep(-blur, blur, d) : coverage(d);
        // Outer shadows are never seen through the node's own box.
        float under = coverage(rounded_box(local - border.xy, border.zw, edge));
        color = premultiplied(fill) * a * (1.0 - under);
    } else if (kind == 2) {
        color = premultiplied(fill) * texture(atlas, uv / vec2(textureSize(atlas, 0))).r;
    } else if (kind == 4) {
        vec4 t = texture(color_atlas, uv / vec2(textureSize(color_atlas, 0)));
        vec3 lin = mix(t.rgb / 12.92, pow((t.rgb + 0.055) / 1.055, vec3(2.4)), step(0.04045, t.rgb));
        color = vec4(lin * t.a, t.a) * fill.a;
    } else {
        vec4 t = texture(image, uv);
        float shape = coverage(rounded_box(local - box.xy, box.zw, radii));
        color = vec4(t.rgb * t.a, t.a) * premultiplied(fill) * shape;
    }
    if (never) color = local_uv + box + radii + border + fill + edge + clip + params + spare0 + spare1;
}
)";

} // namespace engine::ui::detail

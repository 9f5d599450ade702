#version 330 core
#extension GL_ARB_separate_shader_objects : enable
// The glass painter's shader. One file, many programs: the loader puts one stage define and one
// entry define after the version line.
//   full-screen passes (with the engine's full-screen vertex stage): PASS_ENCODE (with
//     ENCODE_SCALED for a smaller picture), PASS_DOWN (the blur pyramid's first and further
//     levels), PASS_BLUR
//   quads: QUAD_VERTEX for the vertex stage; for the fragment stage one of LAYER_FROST,
//     LAYER_GLASS, LAYER_UNDER, LAYER_FILL, LAYER_SHADOW, LAYER_INSET, LAYER_RING,
//     LAYER_GRADIENT, LAYER_GLINT, LAYER_ARC, LAYER_DASHES
//   the layer cache laid over the picture: COVER_SQUARES for the vertex stage, LAYERS_COVER for the
//     fragment stage, with COVER_HALF_FROST also the Frost colours shaded at half size by
//     LAYERS_FROST_HALF (with the full-screen vertex stage)
// A program per layer kind keeps every pixel's work free of branches over kinds. The loader also
// defines each kind's value in the records (KIND_FROST, KIND_SHADOW …) from the painter's list.
//
// Quad positions are pixels of the view, y down; GL textures and gl_FragCoord are y up, so the
// backdrop is read at (x, height - y). Colours are composited in gamma space: the scene is encoded
// before it is blurred and painted over, and the result handed to the renderer as it is (which
// writes the window from it, or decodes it when anything else needs the picture).

// Varyings at fixed places where GL can place them (see v_unused).
#ifdef GL_ARB_separate_shader_objects
#define AT(n) layout(location = n)
#else
#define AT(n)
#endif

// The blur pyramid (in the blur pass), or the picture or one level (making the pyramid).
uniform sampler2D source;

const float TAU = 6.2831853;

// The sRGB curve through square roots instead of a power (which software GL makes dear): within a
// quarter of an 8-bit step of 1.055 c^(1/2.4) − 0.055.
vec3 to_gamma(vec3 c) {
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
    return mix(curve, 12.92 * c, vec3(lessThanEqual(c, vec3(0.0031308))));
}

// A backdrop record's filter, saturation then brightness, before its clamp: a linear function of
// the colour, so that a filtered read of it on a grid is what it gives of the read colour.
vec3 unclamped_filter(vec3 c, float saturation, float brightness) {
    float grey = dot(c, vec3(0.213, 0.715, 0.072));
    return mix(vec3(grey), c, saturation) * brightness;
}

// The filter: the saturated colour within 0..1 times the brightness, within 0..1.
float filter_top(float brightness) { return clamp(brightness, 0.0, 1.0); }
vec3 filtered(vec3 c, float saturation, float brightness) {
    return clamp(unclamped_filter(c, saturation, brightness), 0.0, filter_top(brightness));
}

// Reading the blur pyramid (bound whole in the blur pass).

// One pyramid level read as a cubic B-spline from four bilinear taps.
vec3 smooth_level(vec2 uv, int level) {
    vec2 dims = vec2(textureSize(source, level));
    vec2 st = uv * dims - 0.5;
    vec2 i = floor(st);
    vec2 f = st - i;
    vec2 w0 = (1.0 - f) * (1.0 - f) * (1.0 - f) / 6.0;
    vec2 w1 = (3.0 * f * f * f - 6.0 * f * f + 4.0) / 6.0;
    vec2 w3 = f * f * f / 6.0;
    vec2 w2 = 1.0 - w0 - w1 - w3;
    vec2 g0 = w0 + w1;
    vec2 g1 = w2 + w3;
    vec2 p0 = (i + w1 / g0 - 0.5) / dims;
    vec2 p1 = (i + w3 / g1 + 1.5) / dims;
    float l = float(level);
    vec3 a = textureLod(source, vec2(p0.x, p0.y), l).rgb;
    vec3 b = textureLod(source, vec2(p1.x, p0.y), l).rgb;
    vec3 c = textureLod(source, vec2(p0.x, p1.y), l).rgb;
    vec3 d = textureLod(source, vec2(p1.x, p1.y), l).rgb;
    return g0.y * (g0.x * a + g1.x * b) + g1.y * (g0.x * c + g1.x * d);
}

vec3 read_level(vec2 uv, int level) {
    return level == 0 ? textureLod(source, uv, 0.0).rgb : smooth_level(uv, level);
}

#if defined(PASS_ENCODE) || defined(PASS_DOWN) || defined(PASS_BLUR)

in vec2 uv;
out vec4 frag;
#if defined(PASS_BLUR)
// The deviation's two levels (finer, coarser) and the coarser's share: see level_mix().
uniform ivec2 levels_mixed;
uniform float coarser_share;
// The view's coordinates to the pyramid's, which covers only the part of the view around the glass:
// uv · xy + zw.
uniform vec4 to_pyramid;
#endif

void main() {
#if defined(PASS_ENCODE)
    // Drawn with the view's viewport moved onto the pyramid, so uv is the view's. The picture is the
    // view's size, or (ENCODE_SCALED) smaller, the view's picture then being it filtered up. Without
    // ENCODE_SCALED it also makes level 1 straight from a smaller picture of that level's size,
    // texel for texel, instead of the view's picture encoded and halved: one read a texel where
    // halving takes five filtered ones. The level is then a little sharper than halving makes it
    // (by 1.5 pixels² of variance a side, of the 2.1 level_mix() counts it at), which changes the
    // blurs read from it by a few 8-bit steps at most.
#if defined(ENCODE_SCALED)
    vec3 c = texture(source, uv).rgb;
#else
    vec3 c = texelFetch(source, ivec2(uv * vec2(textureSize(source, 0))), 0).rgb;
#endif
    frag = vec4(to_gamma(clamp(c, 0.0, 1.0)), 1.0);
#elif defined(PASS_BLUR)
    // What lies behind, blurred by one deviation, on a grid twice as fine as the finer
    // level it reads: the glass samples this once per pixel instead of the pyramid eight times.
    vec2 at = uv * to_pyramid.xy + to_pyramid.zw;
    vec3 c = read_level(at, levels_mixed.x);
    if (coarser_share > 0.0) c = mix(c, read_level(at, levels_mixed.y), coarser_share);
    frag = vec4(c, 1.0);
#else
    // Halves the size; each halving adds 0.75 texels² of variance, which level_mix() counts on.
    vec2 t = 1.0 / vec2(textureSize(source, 0));
    vec3 c = 4.0 * textureLod(source, uv, 0.0).rgb;
    c += textureLod(source, uv + t * vec2(-1.0, -1.0), 0.0).rgb;
    c += textureLod(source, uv + t * vec2(1.0, -1.0), 0.0).rgb;
    c += textureLod(source, uv + t * vec2(-1.0, 1.0), 0.0).rgb;
    c += textureLod(source, uv + t * vec2(1.0, 1.0), 0.0).rgb;
    frag = vec4(c / 8.0, 1.0);
#endif
}

#elif defined(LAYERS_FROST_HALF)

out vec4 frag;
// A Frost record's colour alone, on the half-size grid over the drawn box, within the texels its
// pixels read (the scissor): its coverage and what shows of it are the cache's, and so is its
// tint's share. What the backdrop gives (see `from_backdrop`) is kept before the filter's clamp, its
// limit in alpha: so the cover's filtered read of it clamps what the pixel's own filter would.
uniform sampler2D blurred_backdrop;
// The view's size in pixels, and the view pixel (y up) at the grid's texel (0, 0) corner.
uniform vec2 view_size;
uniform vec2 grid_origin;
uniform vec4 tint;
// Saturation, brightness.
uniform vec2 filter_by;

void main() {
    // Texel centres fall on the corners of even view pixels, as do the centres of the blurred
    // backdrops' texels (see half_frost.hpp).
    vec2 on_view = grid_origin + 2.0 * gl_FragCoord.xy;
    vec3 c = unclamped_filter(textureLod(blurred_backdrop, on_view / view_size, 0.0).rgb, filter_by.x, filter_by.y);
    frag = vec4(c, filter_top(filter_by.y)) * (1.0 - tint.a);
}

#elif defined(COVER_SQUARES)

// The squares the cover is laid on (see cover_squares.hpp): x0, y0, x1, y1, view pixels, y up.
layout(location = 0) in vec4 rectangle;
uniform vec2 view_size;
out vec2 uv;

void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    uv = mix(rectangle.xy, rectangle.zw, corners[gl_VertexID]) / view_size;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}

#elif defined(LAYERS_COVER)

in vec2 uv;
out vec4 frag;
// The layer cache's first picture: every record but what the backdrop records let through of the
// backdrop, premultiplied, over nothing (see the layers' fragment stage).
uniform sampler2D cover;
// The view's size in pixels, and the view pixel (y up) at the cache's texel (0, 0).
uniform vec2 view_size;
uniform vec2 cache_origin;
#if defined(COVER_HALF_FROST)
// The cache's `through`, and the Frost colours on the half-size grid (see LAYERS_FROST_HALF), nothing
// where no Frost on it shows; the view pixel (y up) at the grid's texel (0, 0) corner.
uniform sampler2D cached_through;
uniform sampler2D half_frost;
uniform vec2 grid_origin;
#endif

void main() {
    vec2 on_view = uv * view_size;
    ivec2 texel = ivec2(on_view - cache_origin);
    frag = texelFetch(cover, texel, 0);
#if defined(COVER_HALF_FROST)
    float shows = texelFetch(cached_through, texel, 0).r;
    vec2 at = (on_view - grid_origin) * 0.5 / vec2(textureSize(half_frost, 0));
    vec4 frost = textureLod(half_frost, at, 0.0);
    frag.rgb += shows * clamp(frost.rgb, 0.0, frost.a);
#endif
}

#elif defined(QUAD_VERTEX)

layout(location = 0) in vec4 rect;
layout(location = 1) in vec4 radii;
layout(location = 2) in vec4 clip;
layout(location = 3) in vec4 color;
layout(location = 4) in vec4 p;
layout(location = 5) in vec4 q;
layout(location = 6) in vec4 under;
layout(location = 7) in vec4 under_tint;
layout(location = 8) in vec4 optics;

// The layers' inputs are placed as the UI painter's are, a smooth vector (never read) and then
// flat ones, so that the two share software GL's triangle-setup routine (see `never` below).
AT(0) out vec4 v_unused;
AT(1) flat out vec4 v_rect;
AT(2) flat out vec4 v_radii;
AT(3) flat out vec4 v_clip;
AT(4) flat out vec4 v_color;
AT(5) flat out vec4 v_p;
AT(6) flat out vec4 v_q;
AT(7) flat out vec4 v_under;
AT(8) flat out vec4 v_under_tint;
AT(9) flat out vec4 v_optics;

// The part of the view the passes keep up to date: min x, min y, max x, max y (pixels, y down).
uniform vec4 region;
// The view's size in pixels.
uniform vec2 view_size;

// Where nothing of a layer shows inside a rounded box of half size h and corner radius r, at least
// m inside it, less `off`: a cross of two rectangles (half sizes around the box's centre), the
// tallest (.xy) and the widest (.zw) of those clear of the corners along one axis or the other or
// cut at their 45° points. None fits: zero.
vec4 hole_in(vec2 h, float r, float m, vec2 off) {
    vec2 fits[3] = vec2[3](vec2(h.x - r, h.y) - m - off, vec2(h.x, h.y - r) - m - off, h - 0.29289322 * r - m - off);
    vec2 tall = vec2(0.0), wide = vec2(0.0);
    for (int i = 0; i < 3; ++i) {
        if (min(fits[i].x, fits[i].y) <= 0.0) continue;
        if (fits[i].y > tall.y) tall = fits[i];
        if (fits[i].x > wide.x) wide = fits[i];
    }
    return vec4(tall, wide);
}

// How far inside the node nothing of this layer shows (see hole_in). Shadows never show inside
// the node; insets, rims, arcs and dashes only near its edge. The record is drawn as a frame
// around this hole, so the hole costs nothing.
vec4 hole_of(int kind) {
    float r = max(max(radii.x, radii.y), max(radii.z, radii.w));
    if (kind == KIND_SHADOW) return hole_in(rect.zw, r, 1.0, vec2(0.0));
    // Where the offset copy, shrunk by spread and distance, covers the pixel beyond the blur's
    // reach (three deviations, half the blur each).
    if (kind == KIND_INSET) return hole_in(rect.zw - max(q.x + q.y, 0.0), r, 1.5 * p.w + 1.0, abs(p.yz));
    if (kind == KIND_RING || kind == KIND_ARC || kind == KIND_DASHES) return hole_in(rect.zw, r, p.w + 1.0, vec2(0.0));
    return vec4(0.0);
}

void main() {
    // 48 vertices: eight rectangles tiling the outer box less the hole's cross: the bands above
    // and below it, the bands left and right of it, and the four notches between its arms.
    // Without a hole the bands above and below are the two halves and the others are empty.
    const vec2 unit[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    int kind = int(p.x);
    // The outer box around the node's centre (min corner, max corner): a shadow shows up to three
    // deviations beyond its offset, spread shape; everything else within a pixel of the node.
    vec2 lo_outer = -rect.zw - 1.0, hi_outer = rect.zw + 1.0;
    if (kind == KIND_SHADOW) {
        vec2 reach = max(rect.zw + q.x, 0.0) + p.w * 1.5 + 1.0;
        lo_outer = p.yz - reach;
        hi_outer = p.yz + reach;
    }
    // The hole's arms within the outer box, so that no rectangle turns inside out.
    vec4 hole = hole_of(kind);
    vec4 lo_hole = clamp(-hole, lo_outer.xyxy, hi_outer.xyxy);
    vec4 hole_hi = clamp(hole, lo_outer.xyxy, hi_outer.xyxy);
    // Tall arm A: x in [lo_hole.x, hole_hi.x], y in [lo_hole.y, hole_hi.y]; wide arm B: .zw.
    int band = gl_VertexID / 6;
    vec2 lo = lo_outer, hi = vec2(hi_outer.x, lo_hole.y);
    if (band == 1) {
        lo = vec2(lo_outer.x, hole_hi.y);
        hi = hi_outer;
    } else if (band == 2) {
        lo = vec2(lo_outer.x, lo_hole.y);
        hi = vec2(lo_hole.z, hole_hi.y);
    } else if (band == 3) {
        lo = vec2(hole_hi.z, lo_hole.y);
        hi = vec2(hi_outer.x, hole_hi.y);
    } else if (band == 4) {
        lo = vec2(lo_hole.z, lo_hole.y);
        hi = vec2(lo_hole.x, lo_hole.w);
    } else if (band == 5) {
        lo = vec2(hole_hi.x, lo_hole.y);
        hi = vec2(hole_hi.z, lo_hole.w);
    } else if (band == 6) {
        lo = vec2(lo_hole.z, hole_hi.w);
        hi = vec2(lo_hole.x, hole_hi.y);
    } else if (band == 7) {
        lo = vec2(hole_hi.x, hole_hi.w);
        hi = vec2(hole_hi.z, hole_hi.y);
    }
    vec2 at = rect.xy + mix(lo, hi, unit[gl_VertexID % 6]);
    // Clip in geometry: what the clip or the region removes is never shaded. The shapes are
    // worked out from the pixel's place, not from the corners, so nothing is stretched.
    vec4 keep = vec4(max(clip.xy, region.xy), min(clip.zw, region.zw));
    if (kind == KIND_GLINT) {
        // A glint shows only within its ellipse.
        vec2 reach = vec2(p.w, q.x) * max(q.y, 0.0);
        keep = vec4(max(keep.xy, rect.xy + p.yz - reach), min(keep.zw, rect.xy + p.yz + reach));
    }
    at = clamp(at, keep.xy, max(keep.xy, keep.zw));
    gl_Position = vec4(at.x / view_size.x * 2.0 - 1.0, 1.0 - at.y / view_size.y * 2.0, 0.0, 1.0);
    v_rect = rect;
    v_radii = radii;
    v_clip = clip;
    v_color = color;
    v_p = p;
    v_q = q;
    v_under = under;
    v_under_tint = under_tint;
    v_optics = optics;
    v_unused = vec4(0.0);
}

#else // a layer's fragment stage

AT(0) in vec4 v_unused;
AT(1) flat in vec4 v_rect;
AT(2) flat in vec4 v_radii;
AT(3) flat in vec4 v_clip;
AT(4) flat in vec4 v_color;
AT(5) flat in vec4 v_p;
AT(6) flat in vec4 v_q;
AT(7) flat in vec4 v_under;
AT(8) flat in vec4 v_under_tint;
AT(9) flat in vec4 v_optics;

// What the record adds to the picture, premultiplied.
layout(location = 0) out vec4 frag;
// Building the layer cache (see `mode`): how much of the backdrop records' own colour shows (.r),
// and the record's alpha (.a), which hides what was there.
layout(location = 1) out vec4 through;

// The view's size in pixels. (The layers are painted on the pyramid's first level, so they never
// sample it.)
uniform vec2 view_size;
// The view pixel (y up) at the pyramid's texel (0, 0): the layers are painted on it with the view's
// viewport moved there.
// Always false (never set): every layer kind reads all the quad's inputs under it. Software GL builds
// a triangle-setup routine for each distinct set of inputs a fragment stage reads, at milliseconds
// and hundreds of kilobytes each; so all the kinds share one.
uniform bool never;
uniform vec2 canvas_origin;
// The picture over the quads is the backdrop's and the records' sum, in which only the backdrop
// records' colours follow the backdrop: so a view whose records stay as they were keeps the rest
// in a cache and lays it over the picture, and paints the backdrop records alone on top. How the
// records are painted: 0 straight onto the picture; 1 into the cache, the backdrop records with
// their colour but for the tint's share left out and counted in `through` instead; 2 the backdrop
// records alone, that colour times what the cache says shows of it.
uniform int mode;
// In mode 2: the cache's `through`, and the view pixel (y up) at its texel (0, 0).
uniform sampler2D cached_through;
uniform vec2 cache_origin;

// Signed distance from p (from the box centre, y down) to a box with per-corner radii (top left,
// top right, bottom right, bottom left).
float sd_box(vec2 p, vec2 half_size, vec4 r4) {
    float r = p.x > 0.0 ? (p.y > 0.0 ? r4.z : r4.y) : (p.y > 0.0 ? r4.w : r4.x);
    vec2 q = abs(p) - half_size + r;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}

// Square corners stay square.
vec4 grown(vec4 r, float by) {
    return mix(vec4(0.0), max(r + by, 0.0), vec4(greaterThan(r, vec4(0.0))));
}

// The error function within 5e-4 (a fiftieth of an 8-bit step), by a polynomial alone: software
// GL pays dearly for the exponential of the more exact forms, and the shade calls this 16 times.
float erf_approx(float x) {
    float a = abs(x);
    float d = 1.0 + a * (0.278393 + a * (0.230389 + a * (0.000972 + a * 0.078108)));
    d *= d;
    return sign(x) * (1.0 - 1.0 / (d * d));
}

// The part of a rounded box that covers the pixel after a Gaussian blur of deviation sigma: the
// blur's rows within three deviations, eight of them, each across the box's width at that row.
float shade(vec2 p, vec2 half_size, vec4 r4, float sigma) {
    if (min(half_size.x, half_size.y) <= 0.0) return 0.0;
    if (sigma < 0.25) return clamp(0.5 - sd_box(p, half_size, r4), 0.0, 1.0);
    float start = clamp(-3.0 * sigma, p.y - half_size.y, p.y + half_size.y);
    float end = clamp(3.0 * sigma, p.y - half_size.y, p.y + half_size.y);
    float k = 0.70710678 / sigma;
    // Three deviations away from every corner on one axis, the rows the blur reaches all span the
    // box alike (or reach past its sides either way): the sum is a product of two erf spans.
    float least = min(half_size.x, half_size.y);
    // Beyond three deviations from the shape nothing of it reaches.
    if (sd_box(p, half_size, r4) > 3.0 * sigma) return 0.0;
    float r_most = min(max(max(r4.x, r4.y), max(r4.z, r4.w)), least);
    if (abs(p.x) <= half_size.x - r_most - 3.0 * sigma || abs(p.y) <= half_size.y - r_most - 3.0 * sigma)
        return 0.25 * (erf_approx((p.x + half_size.x) * k) - erf_approx((p.x - half_size.x) * k)) *
               (erf_approx(end * k) - erf_approx(start * k));
    float dy = (end - start) / 8.0;
    float sum = 0.0;
    // The rows' Gaussian weights by their ratios (which change by a constant factor), not by an
    // exponential each.
    float a = 0.5 / (sigma * sigma);
    float t0 = start + 0.5 * dy;
    float weight = exp(-a * t0 * t0);
    float ratio = exp(-a * dy * (2.0 * t0 + dy));
    float ratio_step = exp(-2.0 * a * dy * dy);
    float full_row = 0.5 * (erf_approx((p.x + half_size.x) * k) - erf_approx((p.x - half_size.x) * k));
    for (int i = 0; i < 8; ++i) {
        float t = t0 + dy * float(i);
        float y = p.y - t;
        vec2 r = y <= 0.0 ? vec2(r4.x, r4.y) : vec2(r4.w, r4.z); // left, right
        r = min(r, vec2(least));
        vec2 into = max(r - (half_size.y - abs(y)), 0.0);
        // Rows clear of the corners span the box's width.
        float row = full_row;
        if (max(into.x, into.y) > 0.0) {
            vec2 ends = half_size.x - r + sqrt(max(r * r - into * into, 0.0));
            row = 0.5 * (erf_approx((p.x + ends.x) * k) - erf_approx((p.x - ends.y) * k));
        }
        sum += row * weight * dy;
        weight *= ratio;
        ratio *= ratio_step;
    }
    return sum / (2.50662827 * sigma);
}

// What band of width w just inside the edge covers, given the distance d and the inside.
float band_of(float d, float inside, float w) {
    return inside - clamp(0.5 - (d + w), 0.0, 1.0);
}

#if defined(LAYER_FROST) || defined(LAYER_GLASS)

// The backdrop blurred by this layer's deviation (the blur pass's picture).
uniform sampler2D blurred_backdrop;

// Pixels of the view (y down) to texture coordinates (y up).
vec2 backdrop_uv(vec2 at) {
    return vec2(at.x / view_size.x, 1.0 - at.y / view_size.y);
}


vec3 backdrop(vec2 at) {
    return textureLod(blurred_backdrop, backdrop_uv(at), 0.0).rgb;
}

#endif

#if defined(LAYER_FROST) || defined(LAYER_GLASS)

// What the backdrop gives the record's colour at the pixel: what lies behind (bent by Glass near its
// rim), filtered. `o` and `d`: the pixel from the node's centre, and its distance.
vec3 from_backdrop(vec2 at, vec2 o, float d) {
    vec2 half_size = v_rect.zw;
#if defined(LAYER_GLASS)
    float least = min(half_size.x, half_size.y);
    float depth = clamp(-d / least, 0.0, 1.0);
    float rim = pow(max(1.0 - depth, 1e-6), 1.35);
    vec2 slope = vec2(sd_box(o + vec2(0.5, 0.0), half_size, v_radii) - sd_box(o - vec2(0.5, 0.0), half_size, v_radii),
                      sd_box(o + vec2(0.0, 0.5), half_size, v_radii) - sd_box(o - vec2(0.0, 0.5), half_size, v_radii));
    // The floor on the length keeps a flat middle from turning into invalid values.
    vec2 bend = slope / max(length(slope), 1e-3) * rim * v_optics.x * least * 0.48;
    vec3 c = backdrop(at + bend);
    if (v_optics.y > 0.0) {
        float away = v_optics.y * 7.5;
        c.r = backdrop(at + bend * (1.0 + away)).r;
        c.b = backdrop(at + bend * (1.0 - away)).b;
    }
    float shine = clamp((exp(-abs(d) / 2.8) * 0.34 + pow(rim, 4.0) * 0.16) * v_optics.z, 0.0, 0.48);
    c = clamp(c + shine, 0.0, 1.0);
    c = mix(c, vec3(dot(c, vec3(0.2126, 0.7152, 0.0722))), v_optics.w * 0.08);
#else
    vec3 c = backdrop(at);
#endif
    return filtered(c, v_p.z, v_p.w);
}

// The backdrop record's own colour at the pixel, straight: the backdrop's, tinted.
vec3 seen_through(vec2 at, vec2 o, float d) { return mix(from_backdrop(at, o, d), v_color.rgb, v_color.a); }

#endif

vec4 layer(vec2 at) {
    vec2 o = at - v_rect.xy;
    vec2 half_size = v_rect.zw;
    float d = sd_box(o, half_size, v_radii);
    float inside = clamp(0.5 - d, 0.0, 1.0);
    vec4 color = v_color;
    vec4 p = v_p;
    vec4 q = v_q;

#if defined(LAYER_SHADOW)
    // Nothing is shaded where the node covers the pixel whole.
    if (inside >= 1.0) discard;
    float a = color.a * shade(o - p.yz, half_size + q.x, grown(v_radii, q.x), p.w * 0.5) * (1.0 - inside);
    return vec4(color.rgb * a, a);
#elif defined(LAYER_INSET)
    if (inside <= 0.0) discard;
    float by = q.x + q.y;
    float within = clamp(0.5 - sd_box(o, half_size - q.y, grown(v_radii, -q.y)), 0.0, 1.0);
    float a = color.a * (1.0 - shade(o - p.yz, half_size - by, grown(v_radii, -by), p.w * 0.5)) * within;
    return vec4(color.rgb * a, a);
#elif defined(LAYER_RING)
    float band = band_of(d, inside, p.w);
    // A glint of no spread lights nothing: a plain band.
    float light = 0.0;
    if (p.z > 0.0) {
        float turn = fract((atan(o.x, -o.y) - p.y) / TAU + 1.0) * TAU;
        float h = p.z / 2.0;
        float first = max(1.0 - abs(turn - h) / h, 0.0);
        float second = max(1.0 - abs(turn - 3.14159265 - h) / h, 0.0);
        light = clamp(first * q.x + second * q.y, 0.0, 1.0);
    }
    float a = light + color.a * (1.0 - light);
    vec3 rgb = vec3(light) + color.rgb * color.a * (1.0 - light);
    return vec4(rgb * band, a * band);
#elif defined(LAYER_GRADIENT)
    vec2 along = p.yz;
    float run = max(2.0 * (abs(half_size.x * along.x) + abs(half_size.y * along.y)), 1e-6);
    // An extent of 0 reaches the to colour at once.
    float f = p.w > 0.0 ? clamp((dot(o, along) / run + 0.5) / p.w, 0.0, 1.0) : 1.0;
    vec4 from = vec4(color.rgb * color.a, color.a);
    vec4 to = vec4(v_under_tint.rgb * v_under_tint.a, v_under_tint.a);
    return mix(from, to, f) * inside;
#elif defined(LAYER_ARC)
    float band = band_of(d, inside, p.w);
    float turn = atan(o.x, -o.y);
    float off = abs(fract((turn - p.y) / TAU + 0.5) - 0.5) * TAU;
    float a = color.a * band * clamp((p.z - off) * length(o) + 0.5, 0.0, 1.0);
    return vec4(color.rgb * a, a);
#elif defined(LAYER_DASHES)
    float band = band_of(d, inside, p.w);
    float a = color.a * band;
    // Dashes and gaps of no length make a solid band.
    if (p.y + p.z > 0.0) {
        float r = min(v_radii.x, min(half_size.x, half_size.y));
        vec2 c = half_size - r;
        vec2 m = abs(o);
        float turned = c.x + r * atan(max(m.x - c.x, 0.0), max(m.y - c.y, 0.0));
        float down = c.x + r * 1.5707963 + c.y - m.y;
        float cornered = (m.x > c.x && m.y > c.y) ? 1.0 : 0.0;
        float sided = (half_size.x - m.x < half_size.y - m.y ? 1.0 : 0.0) * (1.0 - cornered);
        float s = mix(mix(m.x, down, sided), turned, cornered);
        float quarter = c.x + r * 1.5707963 + c.y;
        float period = 2.0 * quarter / max(round(2.0 * quarter / (p.y + p.z)), 1.0);
        float off = abs(fract(s / period + 0.5) - 0.5) * period;
        a *= clamp(p.y * 0.5 - off + 0.5, 0.0, 1.0);
    }
    return vec4(color.rgb * a, a);
#elif defined(LAYER_GLINT)
    // No radius or no falloff: no highlight (and no division by zero).
    if (p.w <= 0.0 || q.x <= 0.0 || q.y <= 0.0) discard;
    float out_of = length((o - p.yz) / vec2(p.w, q.x)) / q.y;
    float a = color.a * clamp(1.0 - out_of, 0.0, 1.0) * inside;
    return vec4(color.rgb * a, a);
#elif defined(LAYER_FILL)
    float a = color.a * inside;
    return vec4(color.rgb * a, a);
#elif defined(LAYER_UNDER)
    // Glass inside glass: a filter sees only what was painted since the nearest filter below it,
    // which is the outer glass's tint.
    vec3 coat = filtered(v_under_tint.rgb, p.z, p.w) * v_under_tint.a;
    vec3 rgb = color.rgb * color.a + coat * (1.0 - color.a);
    float a = color.a + v_under_tint.a * (1.0 - color.a);
    return vec4(rgb, a) * inside;
#elif defined(LAYER_FROST) || defined(LAYER_GLASS)
    if (inside <= 0.0) discard;
    return vec4(seen_through(at, o, d) * inside, inside);
#else
#error "no layer chosen"
#endif
}

void main() {
    vec2 on_view = gl_FragCoord.xy + canvas_origin;
    vec2 at = vec2(on_view.x, view_size.y - on_view.y);
    if (at.x < v_clip.x || at.y < v_clip.y || at.x > v_clip.z || at.y > v_clip.w) discard;
#if defined(LAYER_FROST) || defined(LAYER_GLASS)
    if (mode == 2) {
        // The cache holds how much shows, its own coverage and opacity included; what lay under it
        // and the tint's share are in the cache's cover, which is already on the picture.
        float shows = texelFetch(cached_through, ivec2(on_view - cache_origin), 0).r;
        if (shows <= 0.0) discard;
        vec2 o = at - v_rect.xy;
        frag = vec4(from_backdrop(at, o, sd_box(o, v_rect.zw, v_radii)) * ((1.0 - v_color.a) * shows), 0.0);
        through = vec4(0.0);
        return;
    }
#endif
    frag = layer(at) * v_q.w;
    through = vec4(0.0, 0.0, 0.0, frag.a);
#if defined(LAYER_FROST) || defined(LAYER_GLASS)
    through.r = frag.a;
    // Into the cache, the tint's share alone, which follows no backdrop.
    if (mode == 1) frag.rgb = v_color.rgb * (v_color.a * frag.a);
#endif
    if (never) frag = v_unused + v_rect + v_radii + v_clip + v_color + v_p + v_q + v_under + v_under_tint + v_optics;
}

#endif

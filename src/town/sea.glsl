// The town's water, paler over the shallows and deeper further out: a swell lifts the sheet near
// the island; over it drift a web of light, rings of foam coming in to the land and foam at its
// foot, the sun's or the moon's picture with a path of light toward the viewer, and glints.
// Both stages live here: the program is built with SEA_VERTEX defined for the vertex stage and
// without it for the fragment stage, after a "#version 330 core" line. The water is shaded once per
// pixel, and each pixel finds the point of the water it shows along its line of sight (the
// renderer's traced materials): the mesh drawn is only a flat sheet at the swell's highest, which
// the island's pixels in front of it never reach.

layout(std140) uniform Material {
    vec4 deep;    // rgb: deep water
    vec4 shallow; // rgb: shallow water
    vec4 foam;    // rgb: foam and the web of light; a: strength of the rings and the foot
    vec4 glint;   // rgb: the sun or the moon; a: strength of its picture and path
    vec4 light;   // xy: the picture's place (world x, z); z: its size; w: 1 moon, 0 sun
    vec4 land;    // x: half the land's width; y: sine of the camera's height angle; zw: wave travel
};
uniform float engine_time;

const float TAU = 6.2831853;
// The ground directions (x, z) that show rightward and upward in the picture.
const vec2 RIGHT = vec2(0.70710678, -0.70710678);
const vec2 UP = vec2(-0.70710678, -0.70710678);

// Height of the water over its rest; it dies away beyond 16 units and is nothing beyond 26, so the
// outer sea stays flat.
float swell(vec2 p, float t) {
    float near = 1.0 - smoothstep(16.0, 26.0, length(p));
    float a = sin(dot(p, land.zw) * 1.15 - 0.9 * t);
    float b = sin(dot(p, vec2(-0.78, 0.62)) * 2.1 - 1.3 * t + 1.7);
    float c = sin(dot(p, vec2(0.2, -0.98)) * 3.4 - 1.7 * t + 4.1);
    return (0.06 * a + 0.028 * b + 0.014 * c) * near;
}
// The most the swell lifts or lowers the water: its three waves' heights added up.
const float REACH = 0.06 + 0.028 + 0.014;

// The water rests at REST over a square 2 × EDGE units wide around the island; around that square
// lies the outer sea, lower, out to every edge of the view.
const float REST = -0.47;
const float EDGE = 28.0;
const float OUTER = -0.62;

#ifdef SEA_VERTEX

layout(location = 0) in vec3 position;
uniform mat4 engine_model;
uniform mat4 engine_view_proj;

void main() {
    vec4 placed = engine_model * vec4(position, 1.0);
    placed.y = REST + REACH;
    gl_Position = engine_view_proj * placed;
}

#else

// The point of the water the pixel shows, with the swell there; the pixel stops where the island
// is in front of it.
vec3 water(float t, out float lift) {
    vec3 from, to_far;
    engine_sight(from, to_far);
    // From the water at rest, each step goes to where the line of sight is as high as the swell
    // under the step before. The town's camera looks down at 33°, whose tangent is more than three
    // times the swell's steepest slope (0.18): each step leaves less than a third of the height
    // still wrong, three steps less than a fiftieth of the swell's reach.
    vec3 p = from + to_far * ((REST - from.y) / to_far.y);
    for (int i = 0; i < 3; ++i) {
        lift = swell(p.xz, t);
        p = from + to_far * ((REST + lift - from.y) / to_far.y);
    }
    if (max(abs(p.x), abs(p.z)) > EDGE) {
        p = from + to_far * ((OUTER - from.y) / to_far.y);
        lift = 0.0;
    }
    engine_show(p);
    return p;
}

out vec4 colour;

// Hashes see only a 289-unit period: the sine of a large number is noise on a GPU.
const float PERIOD = 289.0;
vec2 fold(vec2 p) { return p - PERIOD * floor(p / PERIOD); }

float hash1(vec2 p) { return fract(sin(dot(fold(p), vec2(12.9898, 78.233))) * 43758.5453); }

vec2 hash2(vec2 p) {
    vec2 f = fold(p);
    return fract(sin(vec2(dot(f, vec2(127.1, 311.7)), dot(f, vec2(269.5, 183.3)))) * 43758.5453);
}

// Worked out once for every whole point of the period (texel (x, y) for the point (x, y)), so that
// a pixel looks them up instead of taking dozens of sines: hash1 there, and the sine and cosine of a
// full turn times each of hash2's two values there.
uniform sampler2D lattice;
uniform sampler2D turns;

// Value noise, 0 to 1: the four corners' hashes mixed by the weights u, which the texture unit's
// linear filter does when it reads at i + u.
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = p - i;
    vec2 u = f * f * (3.0 - 2.0 * f);
    return texture(lattice, (fold(i) + u + 0.5) / PERIOD).r;
}

// Distance out from the land's edge, its corners rounded; negative inside the land.
float shore(vec2 p) {
    const float corner = 0.35;
    vec2 q = abs(p) - (land.x - corner);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - corner;
}

// Distance from the nearest line of a web of wandering cells (0 on a line).
float web(vec2 p, float t) {
    vec2 i = fold(floor(p));
    vec2 f = fract(p);
    // sin(t + a) = sin t cos a + cos t sin a, with a cell's sines and cosines from the table.
    float st = sin(t), ct = cos(t);
    float nearest = 8.0;
    float next = 8.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec2 c = vec2(float(x), float(y));
            vec4 turn = texture(turns, (i + c + 0.5) / PERIOD);
            vec2 middle = 0.5 + 0.38 * (st * turn.yw + ct * turn.xz);
            float away = length(c + middle - f);
            if (away < nearest) {
                next = nearest;
                nearest = away;
            } else if (away < next) {
                next = away;
            }
        }
    }
    return next - nearest;
}

// Four-pointed twinkling stars in the fraction `many` of the cells.
float glints(vec2 s, float t, float many) {
    vec2 g = 1.5 * s;
    vec2 i = floor(g);
    vec2 h = hash2(i);
    vec2 q = abs(fract(g) - 0.5 - (h - 0.5) * 0.6);
    float wave = max(sin(t * (1.2 + 1.8 * h.x) + TAU * h.y), 0.0);
    float lit = wave * wave * wave * wave * wave;
    float star = max(1.0 - (700.0 * q.x * q.y + 4.5 * (q.x + q.y)), 0.0);
    return star * lit * step(1.0 - many, hash1(i + 7.3));
}

void main() {
    float t = engine_time;
    float lift;
    vec2 p = water(t, lift).xz;

    // Shallows near the land, deep water further out.
    float off = shore(p);
    float drift = noise(0.8 * p + vec2(0.05 * t, -0.04 * t));
    vec3 c = mix(shallow.rgb, deep.rgb, smoothstep(0.2, 5.0, off + (drift - 0.5) * 1.2));

    // A paler shelf at the land's foot that breathes.
    float breath = 0.16 * sin(0.6 * t);
    float shelf = 1.0 - smoothstep(0.75 + breath, 0.98 + breath, off + (drift - 0.5) * 0.5);
    c = mix(c, mix(shallow.rgb, foam.rgb, 0.4), 0.6 * shelf);

    // Lighter on a swell's back, darker in its trough.
    c *= 1.0 + 1.4 * lift;

    // The web of light.
    vec2 warp = vec2(noise(0.6 * p + 0.07 * t), noise(0.6 * p - 0.06 * t + 31.0)) - 0.5;
    float lines = 1.0 - smoothstep(0.02, 0.085, web(0.62 * p + 0.9 * warp + vec2(0.03 * t, 0.02 * t), 0.35 * t));
    float broken = smoothstep(0.3, 0.65, noise(0.45 * p - vec2(0.04 * t, 0.0) + 11.0));
    c = mix(c, foam.rgb, lines * broken * mix(0.42, 0.2, smoothstep(0.5, 6.0, off)));

    // Foam rings coming in, and the foam at the foot.
    float coming = fract(off / 1.25 + 0.2 * t + 0.45 * (drift - 0.5));
    // The rings fade out by 3.4 units; their width never reaches 0, where smoothstep's edges
    // would meet and its result be undefined.
    float wide = max(0.12 * (1.0 - smoothstep(0.4, 3.4, off)), 1e-5);
    float ring = (1.0 - smoothstep(0.55 * wide, wide, coming)) * smoothstep(0.0, 0.25 * wide, coming);
    float gaps = smoothstep(0.32, 0.5, noise(1.4 * p + vec2(0.0, 0.08 * t) + 5.0));
    float foot = 1.0 - smoothstep(0.07, 0.13, off + (noise(3.0 * p + 0.3 * t) - 0.5) * 0.14 - 0.2 * breath);
    float white = max(0.85 * ring * gaps * (1.0 - smoothstep(1.7, 3.2, off)), foot);
    c = mix(c, foam.rgb, white * foam.a);

    // The sun's or the moon's picture and its path, in picture-aligned ground coordinates.
    vec2 rel = p - light.xy;
    vec2 s = vec2(dot(rel, RIGHT), dot(rel, UP) * land.y);
    float size = light.z;
    float area = max(size * size, 1e-6);
    float bend = 0.022 * sin(7.0 * s.y - 1.6 * t) + 0.05 * (noise(vec2(3.1 * s.y, 0.5 * t)) - 0.5);
    vec2 q = vec2(s.x + bend * size, s.y);
    float disc = 1.0 - smoothstep(size - 0.07, size, length(q));
    float bite = 1.0 - smoothstep(0.84 * size - 0.07, 0.84 * size, length(q - vec2(0.46 * size, 0.3 * size)));
    float body = disc * (1.0 - bite * light.w);
    float under = -s.y - 0.75 * size;
    float bar = floor(under / 0.26);
    float across = fract(under / 0.26);
    float reach = 1.0 - smoothstep(0.0, 5.2, under);
    float half_width = size * (0.2 + 0.85 * (0.5 + 0.5 * sin(1.3 * t + 2.4 * bar))) * reach;
    float aside = 0.3 * size * sin(1.7 * bar + 0.8 * t);
    float path = (1.0 - smoothstep(half_width - 0.08, half_width, abs(s.x - aside + bend))) *
                 smoothstep(0.12, 0.3, across) * (1.0 - smoothstep(0.62, 0.8, across)) * step(0.0, under);
    float halo = 0.16 * exp(-dot(q, q) / (1.7 * area));
    c = mix(c, glint.rgb, clamp(max(body, 0.85 * path) + halo, 0.0, 1.0) * glint.a);

    // Glints: a few everywhere, many along the path.
    float along = exp(-s.x * s.x / (5.0 * area)) * step(s.y, size) * (1.0 - smoothstep(0.0, 7.0, under));
    float stars = glints(s, t, 0.1 + 0.6 * along) * step(0.2, off);
    c = mix(c, mix(foam.rgb, glint.rgb, along), clamp(stars, 0.0, 1.0));

    colour = vec4(c, 1.0);
}

#endif

/*
 * Computes the water's colour at a point by laying features over one another, and reports how
 * strongly each shows. The helpers supply shader-style functions, repeatable noise and the
 * distance from the land, which places most features. reference_sea starts from the colour of the
 * depth and mixes in shelf, swell, web, foam, light and glints in that order; each layer covers
 * those before it, so the order is part of the result. Nothing is kept between calls: the same
 * sea, point and time give the same answer.
 */
#include "sea_reference.hpp"

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace velmor_client::town::testing {

namespace {

using glm::vec2;
using glm::vec3;

constexpr float tau = 6.2831853f;
// Directions in world (x, z), of unit length and at right angles, along which the light and its
// path are laid out.
const vec2 picture_right{0.70710678f, -0.70710678f};
const vec2 picture_up{-0.70710678f, -0.70710678f};

// Rises from 0 at e0 to 1 at e1, flat at both ends. The edges must differ, or the division has no
// meaning.
float smooth(float e0, float e1, float x) {
    const float k = glm::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return k * k * (3.0f - 2.0f * k);
}
float step(float edge, float x) { return x >= edge ? 1.0f : 0.0f; }
float fract(float x) { return x - std::floor(x); }
vec2 fract(vec2 x) { return x - glm::floor(x); }

// Brings lattice points into 0 to 289, so -1 becomes 288. This bounds the sine's argument in the
// hashes; the pattern repeats every 289 cells.
vec2 fold(vec2 p) { return p - 289.0f * glm::floor(p / 289.0f); }

float hash1(vec2 p) {
    const vec2 f = fold(p);
    return fract(std::sin(f.x * 12.9898f + f.y * 78.233f) * 43758.5453f);
}

vec2 hash2(vec2 p) {
    const vec2 f = fold(p);
    return {fract(std::sin(f.x * 127.1f + f.y * 311.7f) * 43758.5453f),
            fract(std::sin(f.x * 269.5f + f.y * 183.3f) * 43758.5453f)};
}

// Blends the hashes of the cell's four corners. The eased weights have no slope at the corners, so
// neighbouring cells join without a crease.
float noise(vec2 p) {
    const vec2 i = glm::floor(p);
    const vec2 f = fract(p);
    const vec2 u = f * f * (3.0f - 2.0f * f);
    const float low = glm::mix(hash1(i), hash1(i + vec2(1, 0)), u.x);
    const float high = glm::mix(hash1(i + vec2(0, 1)), hash1(i + vec2(1, 1)), u.x);
    return glm::mix(low, high, u.y);
}

// Signed distance to a square with rounded corners, negative on land. With land.x = 5.5, the point
// (6.5, 0) gives 1.35 - 0.35 = 1 and the middle gives -5.5.
float shore(const Sea& sea, vec2 p) {
    const float corner = 0.35f;
    const vec2 q = glm::abs(p) - (sea.land.x - corner);
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

// Each cell holds one point circling between 0.12 and 0.88 of its width. The result is the gap
// between the two nearest distances, which falls to 0 midway between points: there the web's lines
// run.
float web(vec2 p, float t) {
    const vec2 i = glm::floor(p);
    const vec2 f = fract(p);
    float nearest = 8, next = 8;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            const vec2 c(static_cast<float>(x), static_cast<float>(y));
            const vec2 h = hash2(i + c);
            const vec2 middle = 0.5f + 0.38f * vec2(std::sin(t + tau * h.x), std::sin(t + tau * h.y));
            const float away = glm::length(c + middle - f);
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

float glints(vec2 s, float t, float many) {
    const vec2 g = 1.5f * s;
    const vec2 i = glm::floor(g);
    const vec2 h = hash2(i);
    const vec2 q = glm::abs(fract(g) - 0.5f - (h - 0.5f) * 0.6f);
    const float lit = std::pow(std::max(std::sin(t * (1.2f + 1.8f * h.x) + tau * h.y), 0.0f), 5.0f);
    const float star = std::max(1.0f - (700.0f * q.x * q.y + 4.5f * (q.x + q.y)), 0.0f);
    return star * lit * step(1.0f - many, hash1(i + 7.3f));
}

vec3 mix3(vec3 a, vec3 b, float k) { return a * (1.0f - k) + b * k; }

} // namespace

float reference_swell(const Sea& sea, vec2 p, float t) {
    // Level beyond 26 units from the middle. Nearer, the three waves add up to 0.102 at most
    // either way.
    const float near = 1.0f - smooth(16, 26, glm::length(p));
    const float a = std::sin(glm::dot(p, vec2(sea.land.z, sea.land.w)) * 1.15f - 0.9f * t);
    const float b = std::sin(glm::dot(p, vec2(-0.78f, 0.62f)) * 2.1f - 1.3f * t + 1.7f);
    const float c = std::sin(glm::dot(p, vec2(0.2f, -0.98f)) * 3.4f - 1.7f * t + 4.1f);
    return (0.06f * a + 0.028f * b + 0.014f * c) * near;
}

SeaSample reference_sea(const Sea& sea, vec2 p, float t) {
    const vec3 deep(sea.deep), shallow(sea.shallow), foam(sea.foam), glint(sea.glint);

    const float off = shore(sea, p);
    const float drift = noise(0.8f * p + vec2(0.05f * t, -0.04f * t));
    vec3 colour = mix3(shallow, deep, smooth(0.2f, 5.0f, off + (drift - 0.5f) * 1.2f));

    const float breath = 0.16f * std::sin(0.6f * t);
    const float shelf = 1.0f - smooth(0.75f + breath, 0.98f + breath, off + (drift - 0.5f) * 0.5f);
    colour = mix3(colour, mix3(shallow, foam, 0.4f), 0.6f * shelf);

    // Shades by about 14% at most, before web and foam are laid on, so those are not shaded.
    colour *= 1.0f + 1.4f * reference_swell(sea, p, t);

    const vec2 warp = vec2(noise(0.6f * p + 0.07f * t), noise(0.6f * p - 0.06f * t + 31.0f)) - 0.5f;
    const float lines =
        1.0f - smooth(0.02f, 0.085f, web(0.62f * p + 0.9f * warp + vec2(0.03f * t, 0.02f * t), 0.35f * t));
    const float broken = smooth(0.3f, 0.65f, noise(0.45f * p - vec2(0.04f * t, 0) + 11.0f));
    colour = mix3(colour, foam, lines * broken * glm::mix(0.42f, 0.2f, smooth(0.5f, 6.0f, off)));

    // Repeats every 1.25 units outward; as t grows, a given value moves toward the land by 0.25
    // units per unit of time.
    const float coming = fract(off / 1.25f + 0.2f * t + 0.45f * (drift - 0.5f));
    // Exactly 0 from 3.4 units out, where the ring's smooth steps would have equal edges and
    // divide by zero.
    const float wide = 0.12f * (1.0f - smooth(0.4f, 3.4f, off));
    // Where the rings have no width they are not there.
    const float ring = wide <= 0 ? 0.0f : (1.0f - smooth(0.55f * wide, wide, coming)) * smooth(0, 0.25f * wide, coming);
    const float gaps = smooth(0.32f, 0.5f, noise(1.4f * p + vec2(0, 0.08f * t) + 5.0f));
    const float foot = 1.0f - smooth(0.07f, 0.13f, off + (noise(3.0f * p + 0.3f * t) - 0.5f) * 0.14f - 0.2f * breath);
    // The stronger of the two, not their sum, so a ring reaching the foot does not count twice.
    const float white = std::max(0.85f * ring * gaps * (1.0f - smooth(1.7f, 3.2f, off)), foot);
    colour = mix3(colour, foam, white * sea.foam.a);

    const vec2 rel = p - vec2(sea.light.x, sea.light.y);
    const vec2 s(glm::dot(rel, picture_right), glm::dot(rel, picture_up) * sea.land.y);
    const float size = sea.light.z;
    const float bend = 0.022f * std::sin(7.0f * s.y - 1.6f * t) + 0.05f * (noise(vec2(3.1f * s.y, 0.5f * t)) - 0.5f);
    const vec2 q(s.x + bend * size, s.y);
    const float disc = 1.0f - smooth(size - 0.07f, size, glm::length(q));
    const float bite =
        1.0f - smooth(0.84f * size - 0.07f, 0.84f * size, glm::length(q - vec2(0.46f * size, 0.3f * size)));
    // With light.w = 0 the disc stays whole; with 1 the smaller, shifted disc is cut out and
    // leaves a crescent.
    const float body = disc * (1.0f - bite * sea.light.w);
    const float under = -s.y - 0.75f * size;
    // The path is cut into bars 0.26 deep: `bar` numbers them, so each sways and widens on its
    // own, and `across` is the place within one.
    const float bar = std::floor(under / 0.26f);
    const float across = fract(under / 0.26f);
    const float reach = 1.0f - smooth(0, 5.2f, under);
    const float half = size * (0.2f + 0.85f * (0.5f + 0.5f * std::sin(1.3f * t + 2.4f * bar))) * reach;
    const float aside = 0.3f * size * std::sin(1.7f * bar + 0.8f * t);
    const float path = (1.0f - smooth(half - 0.08f, half, std::abs(s.x - aside + bend))) * smooth(0.12f, 0.3f, across) *
                       (1.0f - smooth(0.62f, 0.8f, across)) * step(0, under);
    const float halo = 0.16f * std::exp(-glm::dot(q, q) / (1.7f * size * size));
    colour = mix3(colour, glint, glm::clamp(std::max(body, 0.85f * path) + halo, 0.0f, 1.0f) * sea.glint.a);

    // The edge here is s.y itself, so this is 1 up to the disc's top and 0 above it. Near the path
    // the share of cells with stars grows from 0.1 toward 0.7.
    const float along = std::exp(-s.x * s.x / (5.0f * size * size)) * step(s.y, size) * (1.0f - smooth(0, 7, under));
    const float stars = glints(s, t, 0.1f + 0.6f * along) * step(0.2f, off);
    colour = mix3(colour, mix3(foam, glint, along), glm::clamp(stars, 0.0f, 1.0f));

    SeaSample sample;
    sample.colour = colour;
    sample.off = off;
    sample.swell = reference_swell(sea, p, t);
    sample.shelf = shelf;
    // Web and ring are reported without the strength and fading used in the colour, so they tell
    // where a feature is, not how much it tints.
    sample.web = lines * broken;
    sample.ring = ring * gaps;
    sample.foot = foot;
    sample.disc = disc;
    sample.bite = bite;
    sample.path = path;
    sample.stars = stars;
    return sample;
}

} // namespace velmor_client::town::testing

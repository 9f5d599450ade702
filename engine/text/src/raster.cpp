#include "font_impl.hpp"

#include <engine/text/raster.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine::text {

namespace {

// A colour bitmap of FreeType's (BGRA, premultiplied) scaled by `scale` with an area filter and
// made straight RGBA. Bitmap strikes come in one or a few sizes; the line's size is any.
GlyphBitmap colour_bitmap(const FT_GlyphSlot slot, float scale) {
    GlyphBitmap out;
    out.color = true;
    const FT_Bitmap& bm = slot->bitmap;
    const int sw = static_cast<int>(bm.width), sh = static_cast<int>(bm.rows);
    if (sw <= 0 || sh <= 0 || !(scale > 0)) return out;
    const double left = slot->bitmap_left * scale, top = slot->bitmap_top * scale;
    out.left = static_cast<int>(std::floor(left));
    out.top = static_cast<int>(std::ceil(top));
    // Source pixels map to [sx * scale + off_x, ...) in the output's pixels.
    const double off_x = left - out.left, off_y = out.top - top;
    out.width = std::max(1, static_cast<int>(std::ceil(off_x + sw * scale)));
    out.height = std::max(1, static_cast<int>(std::ceil(off_y + sh * scale)));
    std::vector<float> sum(static_cast<std::size_t>(out.width) * out.height * 4, 0.0f);
    // Each source pixel spreads over the output pixels it overlaps, weighted by the overlap.
    auto spans = [scale](int s, double off, int limit, int& first, int& last, double w[64]) {
        const double a = s * scale + off, b = a + scale;
        first = static_cast<int>(std::floor(a));
        last = std::min(static_cast<int>(std::ceil(b)) - 1, limit - 1);
        for (int o = first; o <= last && o - first < 64; ++o)
            w[o - first] = std::max(0.0, std::min<double>(b, o + 1) - std::max<double>(a, o));
    };
    double wx[64], wy[64];
    for (int y = 0; y < sh; ++y) {
        int y0 = 0, y1 = 0;
        spans(y, off_y, out.height, y0, y1, wy);
        const std::uint8_t* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < sw; ++x) {
            const std::uint8_t* px = row + 4 * x;
            if (px[3] == 0) continue;
            int x0 = 0, x1 = 0;
            spans(x, off_x, out.width, x0, x1, wx);
            for (int oy = y0; oy <= y1 && oy - y0 < 64; ++oy)
                for (int ox = x0; ox <= x1 && ox - x0 < 64; ++ox) {
                    const float w = static_cast<float>(wx[ox - x0] * wy[oy - y0]);
                    float* o = &sum[(static_cast<std::size_t>(oy) * out.width + ox) * 4];
                    o[0] += px[2] * w; // FreeType's order is blue, green, red, alpha
                    o[1] += px[1] * w;
                    o[2] += px[0] * w;
                    o[3] += px[3] * w;
                }
        }
    }
    // Weights are overlaps in output pixels, so a covered pixel's weights add up to one.
    out.coverage.resize(sum.size());
    for (std::size_t p = 0; p < sum.size(); p += 4) {
        const float a = sum[p + 3];
        for (int k = 0; k < 3; ++k) {
            const float v = a > 0 ? sum[p + k] * 255.0f / a : 0.0f;
            out.coverage[p + k] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
        out.coverage[p + 3] = static_cast<std::uint8_t>(std::clamp(std::lround(a), 0L, 255L));
    }
    return out;
}

// The strike to scale from: the smallest at least the size, else the largest.
int pick_strike(FT_Face ft, float size) {
    int best = 0;
    for (int i = 0; i < ft->num_fixed_sizes; ++i) {
        const float ppem = ft->available_sizes[i].y_ppem / 64.0f;
        const float have = ft->available_sizes[best].y_ppem / 64.0f;
        if ((ppem >= size && (have < size || ppem < have)) || (have < size && ppem > have)) best = i;
    }
    return best;
}

} // namespace

GlyphKey glyph_key(FontId face, std::uint32_t glyph, float size, float weight) {
    return {face.index, glyph, static_cast<std::uint32_t>(std::lround(std::max(size, 0.0f) * 100)),
            static_cast<std::uint32_t>(std::lround(std::max(weight, 0.0f) * 100))};
}

GlyphBitmap rasterize(const Fonts& fonts, FontId face, std::uint32_t glyph, float size, float weight) {
    GlyphBitmap out;
    auto& impl = fonts.impl();
    if (face.index >= impl.faces.size() || !(size > 0)) return out;
    const Face& f = impl.faces[face.index];
    FT_Face ft = f.ft;
    if (!FT_IS_SCALABLE(ft)) {
        // Colour bitmaps only: drawn from the nearest strike, scaled to the size.
        const int strike = pick_strike(ft, size);
        if (FT_Select_Size(ft, strike) != 0) return out;
        if (FT_Load_Glyph(ft, glyph, FT_LOAD_COLOR) != 0) return out;
        if (ft->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) return out;
        return colour_bitmap(ft->glyph, size / (ft->available_sizes[strike].y_ppem / 64.0f));
    }
    impl.set_ft_weight(face, weight);
    const auto s26 = static_cast<FT_F26Dot6>(std::lround(size * 64));
    if (FT_Set_Char_Size(ft, 0, s26, 72, 72) != 0) return out;
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING | (f.color ? FT_LOAD_COLOR : 0)) != 0)
        return out;
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = ft->glyph->bitmap;
    // Colour layers come out as one BGRA picture at the size asked for.
    if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) return colour_bitmap(ft->glyph, 1.0f);
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = ft->glyph->bitmap_left;
    out.top = ft->glyph->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage[static_cast<std::size_t>(y) * out.width + x] = bm.buffer[y * bm.pitch + x];
    return out;
}

} // namespace engine::text

#include "font_impl.hpp"

#include <engine/text/raster.hpp>

#include <cmath>

namespace engine::text {

GlyphKey glyph_key(FontId face, std::uint32_t glyph, float size, float weight) {
    return {face.index, glyph, static_cast<std::uint32_t>(std::lround(std::max(size, 0.0f) * 100)),
            static_cast<std::uint32_t>(std::lround(std::max(weight, 0.0f) * 100))};
}

GlyphBitmap rasterize(const Fonts& fonts, FontId face, std::uint32_t glyph, float size, float weight) {
    GlyphBitmap out;
    auto& impl = fonts.impl();
    if (face.index >= impl.faces.size() || !(size > 0)) return out;
    FT_Face ft = impl.faces[face.index].ft;
    impl.set_ft_weight(face, weight);
    const auto s26 = static_cast<FT_F26Dot6>(std::lround(size * 64));
    if (FT_Set_Char_Size(ft, 0, s26, 72, 72) != 0) return out;
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) != 0) return out;
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = ft->glyph->bitmap;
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

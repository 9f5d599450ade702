#pragma once
// The UI pass's glyph pictures: coverage in an alpha page, colour glyphs (emoji) in a colour page
// beside it. Each page starts small and doubles up to the largest size when a glyph finds no room:
// most screens need a small part of it, and the driver clears every byte it is given; the colour
// page is made when the first colour glyph is drawn. Needs a current GL context.
#include <engine/render/gl_object.hpp>
#include <engine/text/raster.hpp>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine::ui::detail {

struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0; // texels of its page
    int left = 0, top = 0;                   // pen to the picture's top left: x right, y up
    bool color = false;                      // in the colour page, drawn in its own colours
};

class GlyphAtlas {
public:
    GlyphAtlas();

    // The glyph's place, rasterizing it on first use; none when it has no ink or its page is full
    // (everything then starts over on the next `reset`).
    const AtlasGlyph* glyph(const text::Fonts& fonts, text::FontId face, std::uint32_t id, float size, float weight);
    bool full() const { return full_; }
    void reset();

    std::size_t glyphs() const { return glyphs_.size(); }
    GLuint alpha_texture() const { return alpha_.texture.id(); }
    GLuint color_texture() const { return color_.texture.id(); } // 0 until a colour glyph is drawn
    // Bytes of texture the pages hold.
    std::size_t texture_bytes() const;

private:
    struct Page {
        GlObject texture;
        int side = 0;
        int shelf_x = 1, shelf_y = 1, shelf_height = 0;
        bool color = false;
        void make(int first_side);
        // Room for a w × h picture (growing the page as needed); false when it is at its largest.
        bool place(int w, int h, int& x, int& y);
        void grow();
        void clear_shelves() { shelf_x = shelf_y = 1, shelf_height = 0; }
    };
    struct KeyHash {
        std::size_t operator()(const text::GlyphKey& k) const noexcept {
            std::size_t h = k.face;
            for (std::uint32_t v : {k.glyph, k.size_centi, k.weight_centi}) h = h * 1000003u ^ v;
            return h;
        }
    };
    Page alpha_, color_;
    std::unordered_map<text::GlyphKey, AtlasGlyph, KeyHash> glyphs_;
    bool full_ = false;
};

} // namespace engine::ui::detail

/*
 * Packs rasterized glyphs into two textures, one for coverage and one for colour, and remembers
 * where each went. A lookup that misses rasterizes the glyph, reserves a place on a shelf, growing
 * the page if needed, and uploads the pixels. When a page at its largest side has no room, the
 * atlas is marked full until it is reset. Creating, growing and filling pages all need a current
 * GL context.
 */
#include "atlas.hpp"

#include <algorithm>

namespace engine::ui::detail {

namespace {

constexpr int first_side = 256;
constexpr int largest_side = 2048;

// Colour pictures are kept as their sRGB bytes (the shader decodes them), so that growing a page
// is a plain copy.
GlObject make_page(int side, bool color) {
    return color ? make_texture_2d(GL_RGBA8, side, side, GL_RGBA, GL_UNSIGNED_BYTE, nullptr)
                 : make_texture_2d(GL_R8, side, side, GL_RED, GL_UNSIGNED_BYTE, nullptr);
}

} // namespace

GlyphAtlas::GlyphAtlas() {
    // Set before any page is made, since the flag picks the texture format. The colour page itself
    // waits for its first glyph.
    color_.color = true;
    alpha_.make(first_side);
}

void GlyphAtlas::Page::make(int s) {
    side = s;
    texture = make_page(side, color);
}

// The texture's id changes here, so it must be read again afterwards. The read framebuffer binding
// is restored, but the 2D texture binding is left at 0.
void GlyphAtlas::Page::grow() {
    // Doubles the side, keeping every glyph where it is (quads read the atlas in texels).
    const int bigger_side = side * 2;
    GlObject bigger = make_page(bigger_side, color);
    GlObject from = make_gl(GlKind::framebuffer);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.id());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id(), 0);
    glBindTexture(GL_TEXTURE_2D, bigger.id());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, side, side);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    texture = std::move(bigger);
    side = bigger_side;
}

bool GlyphAtlas::Page::place(int w, int h, int& x, int& y) {
    if (!texture) make(first_side);
    for (;;) {
        // Starts a new shelf when the glyph and its one-texel gap don't fit: at side 256, x 250
        // and width 10 need 261. A shelf still at x 1 is empty, so another would not help.
        if (shelf_x + w + 1 > side && shelf_x > 1) {
            shelf_x = 1;
            shelf_y += shelf_height + 1;
            shelf_height = 0;
        }
        // A glyph 300 wide needs 302 texels with its gaps, so a 256 page grows to 512 and the test
        // runs again.
        if (w + 2 <= side && shelf_y + h + 1 <= side) break;
        if (side >= largest_side) return false;
        grow();
    }
    x = shelf_x;
    y = shelf_y;
    shelf_x += w + 1;
    shelf_height = std::max(shelf_height, h);
    return true;
}

const AtlasGlyph* GlyphAtlas::glyph(const text::Fonts& fonts, text::FontId face, std::uint32_t id, float size,
                                    float weight) {
    const text::GlyphKey key = text::glyph_key(face, id, size, weight);
    // Empty glyphs such as spaces are remembered with no width, so they give null without being
    // rasterized again.
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.width > 0 ? &it->second : nullptr;
    const text::GlyphBitmap bm = text::rasterize(fonts, face, id, size, weight);
    AtlasGlyph g{0, 0, bm.width, bm.height, bm.left, bm.top, bm.color};
    if (bm.width > 0 && bm.height > 0) {
        Page& page = bm.color ? color_ : alpha_;
        if (!page.place(bm.width, bm.height, g.x, g.y)) {
            // Not remembered, so the glyph can be tried again after a reset.
            full_ = true;
            return nullptr;
        }
        glBindTexture(GL_TEXTURE_2D, page.texture.id());
        // Rows are tightly packed; with the default alignment of 4, a coverage row 5 wide would be
        // read as 8 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, bm.width, bm.height, bm.color ? GL_RGBA : GL_RED,
                        GL_UNSIGNED_BYTE, bm.coverage.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    const AtlasGlyph& placed = glyphs_.emplace(key, g).first->second;
    return placed.width > 0 ? &placed : nullptr;
}

// Entries and shelves go together, or old entries would point at texels given to new glyphs.
// Pointers from `glyph` end here.
void GlyphAtlas::reset() {
    glyphs_.clear();
    alpha_.clear_shelves();
    color_.clear_shelves();
    full_ = false;
}

std::size_t GlyphAtlas::texture_bytes() const {
    const auto page = [](const Page& p) { return p.texture ? static_cast<std::size_t>(p.side) * p.side * (p.color ? 4 : 1) : 0; };
    return page(alpha_) + page(color_);
}

} // namespace engine::ui::detail

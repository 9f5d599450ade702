#pragma once
// The FreeType and HarfBuzz objects behind Fonts; private to engine_text.
#include <engine/text/fonts.hpp>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace engine::text {

struct Face {
    std::vector<std::uint8_t> owned;     // the file's bytes when Fonts keeps a copy
    std::span<const std::uint8_t> bytes; // FreeType reads from these for the face's whole life
    FT_Face ft = nullptr;
    hb_face_t* hb = nullptr;
    FaceMetrics metrics;
    std::uint32_t wght_axis = 0; // index of the weight axis among the face's axes
    std::uint32_t axis_count = 0;
    std::vector<FontId> fallbacks;
    bool color = false; // has colour glyphs (bitmaps or layers)
    std::unordered_map<std::uint32_t, hb_font_t*> fonts_by_weight; // weight in hundredths
};

struct SystemFonts;

struct Fonts::Impl {
    FT_Library library = nullptr;
    std::vector<Face> faces;
    std::unique_ptr<SystemFonts> system; // made when a character first needs it
    std::size_t system_lookups = 0;

    Impl();
    ~Impl();
    // Opens the face from its bytes, or takes `face.ft` and `face.hb` when already open.
    expected<FontId, std::string> add(Face face);
    // Opens face `index` of a font file in place (FreeType and HarfBuzz map it; nothing is copied).
    expected<FontId, std::string> add_path(const std::string& path, long index);
    float clamp_weight(const Face& f, float weight) const;
    // A HarfBuzz font at units-per-em scale with the weight axis set.
    hb_font_t* hb_font(FontId id, float weight);
    // Sets the FreeType face's weight axis; the face is then ready to render at that weight.
    void set_ft_weight(FontId id, float weight) const;
};

} // namespace engine::text

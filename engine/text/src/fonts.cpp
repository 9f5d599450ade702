/*
 * Loads font faces with FreeType, pairs each with a HarfBuzz face, and answers questions about
 * their metrics, glyphs and weights. Memory, static and path loading all end in Impl::add, which
 * checks the face, reads its metrics in font units and appends it to `faces`; the position there
 * is the FontId. For shaping, hb_font hands out one HarfBuzz font per face and weight, and
 * set_ft_weight puts the same clamped weight on the FreeType face.
 */
#include "font_impl.hpp"
#include "system_fonts.hpp"

#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine::text {

namespace {
constexpr FT_ULong tag_wght = FT_MAKE_TAG('w', 'g', 'h', 't');
}

Fonts::Impl::Impl() { FT_Init_FreeType(&library); }

// Everything made from the library goes before FT_Done_FreeType. The bytes behind memory faces
// live in `faces`, which outlasts this body, so FreeType can still read them while its faces
// close.
Fonts::Impl::~Impl() {
    system.reset();
    for (auto& f : faces) {
        for (auto& [w, font] : f.fonts_by_weight) hb_font_destroy(font);
        hb_face_destroy(f.hb);
        FT_Done_Face(f.ft);
    }
    FT_Done_FreeType(library);
}

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {}
Fonts::~Fonts() = default;

expected<FontId, std::string> Fonts::add(std::vector<std::uint8_t> bytes) {
    Face face;
    face.owned = std::move(bytes);
    // The span points into the vector's heap buffer, which keeps its address when the Face is
    // moved, so it stays valid inside `faces`.
    face.bytes = face.owned;
    return impl_->add(std::move(face));
}

// Nothing is copied here: the caller's bytes must outlive this object, because FreeType reads from
// them for as long as the face is open.
expected<FontId, std::string> Fonts::add_static(std::span<const std::uint8_t> bytes) {
    Face face;
    face.bytes = bytes;
    return impl_->add(std::move(face));
}

// Opens the file with both libraries and hands add a Face whose `ft` and `hb` are already set, so
// add skips its memory loading.
expected<FontId, std::string> Fonts::Impl::add_path(const std::string& path, long index) {
    Face face;
    if (FT_New_Face(library, path.c_str(), index, &face.ft) != 0)
        return unexpected("The font file " + path + " could not be read as a TrueType or OpenType font.");
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        FT_Done_Face(face.ft);
        return unexpected("The font file " + path + " could not be opened.");
    }
    // FreeType takes a named instance in the index's upper 16 bits; the lower 16 are the face's
    // place in a collection. Index 0x10002 therefore gives HarfBuzz face 2.
    face.hb = hb_face_create(blob, static_cast<unsigned>(index & 0xFFFF));
    // The HarfBuzz face holds its own reference to the blob, so this drops just the local one.
    hb_blob_destroy(blob);
    return add(std::move(face));
}

// Takes over the handles in `face`: on success they belong to `faces`, and a rejected face has
// them released here before the error returns.
expected<FontId, std::string> Fonts::Impl::add(Face face) {
    if (!face.ft) {
        if (face.bytes.empty()) return unexpected(std::string("The font file is empty."));
        if (FT_New_Memory_Face(library, face.bytes.data(), static_cast<FT_Long>(face.bytes.size()), 0, &face.ft) != 0)
            return unexpected(
                std::string("The font file could not be read as a TrueType, OpenType, WOFF or WOFF2 font."));
    }
    face.color = FT_HAS_COLOR(face.ft);
    // Colour bitmaps come in fixed sizes, scaled to the line's when drawn.
    if (!FT_IS_SCALABLE(face.ft) && !(face.color && FT_HAS_FIXED_SIZES(face.ft))) {
        if (face.hb) hb_face_destroy(face.hb);
        FT_Done_Face(face.ft);
        return unexpected(std::string("The font has no scalable outlines."));
    }
    if (!face.hb) face.hb = hb_ft_face_create_referenced(face.ft);
    auto& m = face.metrics;
    // A bitmap-only face can report 0 units per em, and layout divides by this value, so
    // HarfBuzz's figure stands in.
    m.units_per_em = face.ft->units_per_EM ? face.ft->units_per_EM : static_cast<float>(hb_face_get_upem(face.hb));
    m.ascent = face.ft->ascender;
    // FreeType gives the descender as negative below the baseline; metrics keep it as a positive
    // distance, so -200 becomes 200.
    m.descent = -static_cast<float>(face.ft->descender);
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face.ft, FT_SFNT_HHEA));
        hhea && m.ascent + m.descent <= 0) {
        m.ascent = hhea->Ascender;
        m.descent = -static_cast<float>(hhea->Descender);
    }
    // FreeType marks an absent OS/2 table with version 0xFFFF. The Windows heights are used when
    // neither source before gave a positive total, and usWinDescent is already positive, so its
    // sign stays.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face.ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0 && m.ascent + m.descent <= 0) {
            m.ascent = os2->usWinAscent;
            m.descent = os2->usWinDescent;
        }
        // A static face has a single weight, so all three are equal; a wght axis found below
        // overwrites them.
        m.weight_min = m.weight_default = m.weight_max = os2->usWeightClass;
    }
    if (FT_HAS_MULTIPLE_MASTERS(face.ft)) {
        FT_MM_Var* mm = nullptr;
        if (FT_Get_MM_Var(face.ft, &mm) == 0) {
            face.axis_count = mm->num_axis;
            for (FT_UInt i = 0; i < mm->num_axis; ++i) {
                if (mm->axis[i].tag == tag_wght) {
                    face.wght_axis = i;
                    m.variable_weight = true;
                    // Axis values are 16.16 fixed point: 26214400 / 65536 = 400.
                    m.weight_min = mm->axis[i].minimum / 65536.0f;
                    m.weight_default = mm->axis[i].def / 65536.0f;
                    m.weight_max = mm->axis[i].maximum / 65536.0f;
                }
            }
            FT_Done_MM_Var(library, mm);
        }
    }
    faces.push_back(std::move(face));
    return FontId{static_cast<std::uint32_t>(faces.size() - 1)};
}

// Reads the whole file into memory that the face then owns; an empty file fails in Impl::add.
expected<FontId, std::string> Fonts::add_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return unexpected("The font file " + path + " could not be opened.");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return add(std::move(bytes));
}

void Fonts::set_fallbacks(FontId face, std::vector<FontId> chain) {
    if (face.index >= impl_->faces.size()) return;
    // Drops ids that don't exist and the face itself. With three faces, the chain {0, 1, 5} for
    // face 1 becomes {0}.
    std::erase_if(chain, [&](FontId f) { return f.index >= impl_->faces.size() || f == face; });
    impl_->faces[face.index].fallbacks = std::move(chain);
    // layout_cached compares this count to notice that kept layouts are stale.
    ++generation_;
}

const std::vector<FontId>& Fonts::fallbacks(FontId face) const { return impl_->faces.at(face.index).fallbacks; }
std::size_t Fonts::size() const { return impl_->faces.size(); }
const FaceMetrics& Fonts::metrics(FontId face) const { return impl_->faces.at(face.index).metrics; }

bool Fonts::has_glyph(FontId face, char32_t c) const {
    if (face.index >= impl_->faces.size()) return false;
    // Glyph index 0 means the character is missing from the font.
    return FT_Get_Char_Index(impl_->faces[face.index].ft, c) != 0;
}

bool Fonts::has_color(FontId face) const { return face.index < impl_->faces.size() && impl_->faces[face.index].color; }

std::string Fonts::family(FontId face) const {
    if (face.index >= impl_->faces.size()) return {};
    const char* name = impl_->faces[face.index].ft->family_name;
    return name ? name : "";
}

std::optional<FontId> Fonts::system_face(char32_t c, float weight) { return text::system_face(*impl_, c, weight); }

std::size_t Fonts::system_lookups() const { return impl_->system_lookups; }

float Fonts::Impl::clamp_weight(const Face& f, float weight) const {
    if (!f.metrics.variable_weight) return f.metrics.weight_default;
    // NaN would pass through std::clamp unchanged, so non-finite weights get the default. On an
    // axis from 100 to 700, 900 becomes 700.
    if (!std::isfinite(weight)) return f.metrics.weight_default;
    return std::clamp(weight, f.metrics.weight_min, f.metrics.weight_max);
}

hb_font_t* Fonts::Impl::hb_font(FontId id, float weight) {
    Face& f = faces.at(id.index);
    const float w = clamp_weight(f, weight);
    // Keyed in hundredths after clamping: 437.5 gives 43750, and every request to a static face
    // shares one entry.
    const auto key = static_cast<std::uint32_t>(std::lround(w * 100));
    if (auto it = f.fonts_by_weight.find(key); it != f.fonts_by_weight.end()) return it->second;
    hb_font_t* font = hb_font_create(f.hb);
    hb_ot_font_set_funcs(font);
    const int upem = static_cast<int>(f.metrics.units_per_em);
    // With the scale equal to the units per em, HarfBuzz returns advances and offsets in font
    // units, independent of text size.
    hb_font_set_scale(font, upem, upem);
    if (f.metrics.variable_weight) {
        hb_variation_t v{HB_TAG('w', 'g', 'h', 't'), w};
        hb_font_set_variations(font, &v, 1);
    }
    // The map owns the font; callers borrow the pointer, which ~Impl destroys.
    f.fonts_by_weight.emplace(key, font);
    return font;
}

void Fonts::Impl::set_ft_weight(FontId id, float weight) const {
    const Face& f = faces.at(id.index);
    if (!f.metrics.variable_weight) return;
    std::vector<FT_Fixed> coords(f.axis_count);
    // The current coordinates are read first so that setting the weight leaves the other axes
    // where they were. The change stays on the shared FreeType face until the next call.
    FT_Get_Var_Design_Coordinates(f.ft, f.axis_count, coords.data());
    coords[f.wght_axis] = static_cast<FT_Fixed>(std::lround(clamp_weight(f, weight) * 65536.0f));
    FT_Set_Var_Design_Coordinates(f.ft, f.axis_count, coords.data());
}

} // namespace engine::text

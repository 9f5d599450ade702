/*
 * Finds an installed font for a character by trying the cheapest source first: remembered answers,
 * faces already chosen for the same weight class, the union of covered characters, and last a
 * fontconfig sort. Each step's outcome is written back to the shared SystemFonts state, failures
 * too, so later questions stop earlier. Configuration and coverage are created lazily, which is
 * why they are tested for null along the way.
 */
#include "system_fonts.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::text {

namespace {

template <typename T, void (*Free)(T*)> struct Freer {
    void operator()(T* p) const {
        if (p) Free(p);
    }
};
using Pattern = std::unique_ptr<FcPattern, Freer<FcPattern, FcPatternDestroy>>;
using CharSet = std::unique_ptr<FcCharSet, Freer<FcCharSet, FcCharSetDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, Freer<FcFontSet, FcFontSetDestroy>>;

// Rounds to the nearest hundred and clamps to 1..10: 449 gives 4, 450 gives 5, 1200 gives 10. A
// weight that is not finite counts as 4.
std::uint32_t weight_class(float weight) {
    if (!std::isfinite(weight)) return 4;
    return static_cast<std::uint32_t>(std::clamp(std::lround(weight / 100.0f), 1L, 10L));
}

// Fontconfig's best fonts for the character at the weight, in its order; the first call also
// keeps the union of every font's characters.
FontSet sort_for(SystemFonts& s, char32_t c, float weight) {
    Pattern pattern(FcPatternCreate());
    CharSet wanted(FcCharSetCreate());
    if (!pattern || !wanted) return nullptr;
    FcCharSetAddChar(wanted.get(), c);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FcPatternAddDouble(pattern.get(), FC_WEIGHT, FcWeightFromOpenTypeDouble(std::isfinite(weight) ? weight : 400.0));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Both substitutions must come before the sort: they apply the configuration's rules, then
    // fill in what the pattern still leaves open.
    FcConfigSubstitute(s.config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcCharSet* all = nullptr;
    // Untrimmed, so fonts that add no new characters stay in the list. The union is asked for just
    // while none is kept; it then belongs to `s` and is freed by its destructor.
    FontSet set(FcFontSort(s.config, pattern.get(), FcFalse, s.coverage ? nullptr : &all, &result));
    if (all) s.coverage = all;
    else if (!s.coverage) s.coverage = FcCharSetCreate(); // no fonts at all: nothing is covered
    return set;
}

} // namespace

SystemFonts::~SystemFonts() {
    if (coverage) FcCharSetDestroy(coverage);
    if (config) FcConfigDestroy(config);
}

std::optional<FontId> system_face(Fonts::Impl& fonts, char32_t c, float weight) {
    if (!fonts.system) fonts.system = std::make_unique<SystemFonts>();
    SystemFonts& s = *fonts.system;
    const std::uint32_t cls = weight_class(weight);
    // The class fits in the low eight bits, so keys cannot collide: U+0041 at weight 400 gives
    // 0x4104.
    const std::uint64_t key = static_cast<std::uint64_t>(c) << 8 | cls;
    if (auto it = s.answers.find(key); it != s.answers.end()) {
        if (it->second < 0) return std::nullopt;
        return FontId{static_cast<std::uint32_t>(it->second)};
    }
    auto answer = [&](std::optional<FontId> face) {
        s.answers.emplace(key, face ? static_cast<std::int32_t>(face->index) : -1);
        return face;
    };
    // A face chosen for a neighbour of this character most likely has it too.
    for (const auto& [chosen_cls, face] : s.chosen)
        if (chosen_cls == cls && FT_Get_Char_Index(fonts.faces[face.index].ft, c) != 0) return answer(face);
    // Before the first sort there is no coverage yet, so the test is skipped and the question goes
    // on to fontconfig.
    if (s.unavailable || (s.coverage && !FcCharSetHasChar(s.coverage, c))) return answer(std::nullopt);
    if (!s.config) {
        s.config = FcInitLoadConfigAndFonts();
        if (!s.config) {
            s.unavailable = true;
            return answer(std::nullopt);
        }
    }
    ++fonts.system_lookups;
    const FontSet set = sort_for(s, c, weight);
    if (!set) return answer(std::nullopt);
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // What these getters hand out stays owned by the pattern, so nothing is freed here and the
        // set must outlive its use.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c)) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        const std::string path(reinterpret_cast<const char*>(file));
        const std::string name = path + "#" + std::to_string(index);
        FontId face{};
        // One file can hold several faces, hence the index in the name. A face found again for
        // another weight class keeps its id and just gets a second entry in `chosen`.
        if (auto it = s.opened.find(name); it != s.opened.end()) {
            face = it->second;
        } else {
            auto added = fonts.add_path(path, index);
            if (!added) continue; // unreadable or bitmap-only: the next font may do
            face = *added;
            s.opened.emplace(name, face);
        }
        // The opened face has the last word: if FreeType maps the character to glyph 0, the next
        // font is tried, though this one stays in `opened`.
        if (FT_Get_Char_Index(fonts.faces[face.index].ft, c) == 0) continue;
        if (std::find(s.chosen.begin(), s.chosen.end(), std::pair{cls, face}) == s.chosen.end())
            s.chosen.emplace_back(cls, face);
        return answer(face);
    }
    return answer(std::nullopt);
}

} // namespace engine::text

#pragma once
// The system's fonts through fontconfig, for characters no face of a chain has. Private to
// engine_text.
#include "font_impl.hpp"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::text {

struct SystemFonts {
    FcConfig* config = nullptr;   // our own, read on the first question
    FcCharSet* coverage = nullptr; // every character some font of the system has
    bool unavailable = false;      // fontconfig could not be read: every answer is none
    std::unordered_map<std::uint64_t, std::int32_t> answers;          // (character, weight class) → face, or -1
    std::vector<std::pair<std::uint32_t, FontId>> chosen;             // faces fontconfig gave, by weight class
    std::unordered_map<std::string, FontId> opened;                   // "file#index" → face
    SystemFonts() = default;
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;
    ~SystemFonts();
};

// The system face for character `c` at `weight`, loading it on first use; none when no font of the
// system has the character. Each (character, weight class) is answered once and remembered; faces
// already chosen are tried before fontconfig is asked, and fontconfig's whole coverage is kept, so
// a character that no font has costs one set lookup.
std::optional<FontId> system_face(Fonts::Impl& fonts, char32_t c, float weight);

} // namespace engine::text

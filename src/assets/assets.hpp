#pragma once
// The program's fonts, icons and app mark, compiled into the executable and reached by name:
//   text face     Nunito, variable weight axis (200–1000), its script subsets one fallback chain
//   display face  Fredoka SemiBold (one weight, 600), its subsets one fallback chain
//   icon font     Lucide; characters by icon name ("arrow-up", "plus", "x")
//   app mark      224 × 168 PNG rendered from assets/mark.svg
// Every chain ends in the Fonts' default face (DejaVu Sans), which has arrows, dashes and most
// scripts.
#include <engine/expected.hpp>
#include <engine/image.hpp>
#include <engine/text/fonts.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmor_client::assets {

struct Faces {
    engine::text::FontId text;    // weights are values on its axis, clamped to 200–1000
    engine::text::FontId display; // weight 600 whatever is asked
    engine::text::FontId icons;
    engine::text::FontId fallback; // the default face
};

// Adds the faces to `fonts` (read in place, not copied) with their fallback chains. An empty Fonts
// first gets the engine's default face, so it stays the default font. A face that cannot be read
// is an error sentence (the build embedded something that is not a font).
engine::expected<Faces, std::string> add_faces(engine::text::Fonts& fonts);

// The icon font's character for an icon name; none for a name it does not have.
std::optional<char32_t> icon(std::string_view name);
// The same as UTF-8 text for a text node; empty for an unknown name.
std::string icon_text(std::string_view name);
// How many icons the table holds.
std::size_t icon_count();

inline constexpr int app_mark_width = 224;
inline constexpr int app_mark_height = 168;
// The app mark's PNG bytes, and the picture they decode to.
std::span<const std::uint8_t> app_mark_png();
engine::expected<engine::Picture, std::string> app_mark();

} // namespace velmor_client::assets

#pragma once
// Font assets: faces loaded from bytes (TrueType, OpenType, WOFF, WOFF2), each with an optional
// fallback chain that is searched, in order, for characters the face lacks.
#include <engine/expected.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::text {

// Index of a face in Fonts; stable for the life of the Fonts it came from.
struct FontId {
    std::uint32_t index = 0;
    friend bool operator==(FontId, FontId) = default;
};

struct FaceMetrics {
    float units_per_em = 1000;
    float ascent = 0;                                               // font units, positive up
    float descent = 0;                                              // font units, positive down
    float weight_min = 400, weight_default = 400, weight_max = 400; // the wght axis, if any
    bool variable_weight = false;
};

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Takes the font file's bytes; the first face added becomes the default font.
    expected<FontId, std::string> add(std::vector<std::uint8_t> bytes);
    expected<FontId, std::string> add_file(const std::string& path);
    // Bytes that outlive the Fonts (a file compiled into the program): read in place, not copied.
    expected<FontId, std::string> add_static(std::span<const std::uint8_t> bytes);

    // Faces searched after `face` for characters it has no glyph for.
    void set_fallbacks(FontId face, std::vector<FontId> chain);
    const std::vector<FontId>& fallbacks(FontId face) const;

    std::size_t size() const;
    // Counts changes of fallback chains; shaping caches start over when it moves.
    std::uint64_t generation() const { return generation_; }
    FontId default_font() const { return FontId{0}; }
    const FaceMetrics& metrics(FontId face) const;
    bool has_glyph(FontId face, char32_t c) const;
    bool has_color(FontId face) const; // colour bitmaps or layers, drawn in their own colours
    std::string family(FontId face) const;

    // A face of the system's fonts (through fontconfig) that has the character, for the weight;
    // loaded on first need and added to these faces. Each character and weight class is asked of
    // fontconfig at most once; none when no installed font has it (or fontconfig is missing).
    std::optional<FontId> system_face(char32_t c, float weight);
    // How many times fontconfig was asked.
    std::size_t system_lookups() const;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    std::uint64_t generation_ = 0;
};

// DejaVu Sans, compiled into the program: the engine's default face and the last of every fallback
// chain, for what other faces lack (arrows, dashes, most scripts).
std::span<const std::uint8_t> default_face_bytes();

} // namespace engine::text

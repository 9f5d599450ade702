#pragma once
// Shaping of single words into glyph runs measured in ems, cached per (word, face, weight).
#include "font_impl.hpp"

#include <engine/text/layout.hpp>
#include <engine/unicode.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::text {

struct ShapedGlyph {
    FontId font{};
    std::uint32_t glyph = 0;
    float advance = 0;                // ems
    float x_offset = 0, y_offset = 0; // ems
    std::uint32_t cluster = 0;        // byte within the word
    bool space = false;               // whitespace: not counted in a line's width at its end
    bool cluster_start = true;        // first glyph of its cluster (letter spacing goes once per cluster)
};

struct ShapedWord {
    std::vector<ShapedGlyph> glyphs;
};

struct WordKey {
    std::string text;
    std::uint32_t face = 0;
    std::uint32_t weight_centi = 0;
    friend bool operator==(const WordKey&, const WordKey&) = default;
};
struct WordKeyHash {
    std::size_t operator()(const WordKey& k) const noexcept;
};

struct LayoutKey {
    std::string text;
    LayoutRequest request;
    friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};
struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& k) const noexcept;
};
// Two generations: lookups promote from the older one; when the newer fills up (in entries or in
// bytes) it becomes the older and the oldest go. What was used since the last turn-over is always
// kept. A layout too big for a small part of a generation is not kept at all.
struct LayoutCache {
    static constexpr std::size_t generation_size = 4096;
    static constexpr std::size_t generation_bytes = 8u << 20;
    static constexpr std::size_t largest_kept = 256u << 10;
    using Map = std::unordered_map<LayoutKey, std::shared_ptr<const TextLayout>, LayoutKeyHash>;
    Map current, previous;
    std::size_t current_bytes = 0;
    std::uint64_t fonts_generation = 0;
    std::shared_ptr<const TextLayout> find(const LayoutKey& key);
    void put(LayoutKey key, std::shared_ptr<const TextLayout> layout);
};

struct TextSystem::Cache {
    LayoutCache layouts;
    std::unordered_map<WordKey, ShapedWord, WordKeyHash> words;
    hb_buffer_t* buffer = nullptr;
    unicode::LineBreaker breaker;
    std::vector<std::size_t> cuts; // break offsets of the paragraph being laid out
    std::uint64_t fonts_generation = 0;
    Cache();
    ~Cache();
    const ShapedWord& shape(Fonts& fonts, std::string_view word, FontId face, float weight);
    // Drops the kept shaping of a word (one too long to be asked for again).
    void forget(std::string_view word, FontId face, float weight);
};

// Decodes one UTF-8 sequence at `i`, advancing it; malformed bytes decode as U+FFFD one at a time.
char32_t next_codepoint(std::string_view s, std::size_t& i);

} // namespace engine::text

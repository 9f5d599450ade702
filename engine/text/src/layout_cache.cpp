/*
 * Keeps finished layouts, keyed by text and request, in two generations of maps. New and reused
 * entries go into `current`; when that is full it becomes `previous`, and whatever was still only
 * in the old `previous` is let go. layout_cached ties this together: it empties both maps when the
 * fonts change, looks the key up, and lays the text out on a miss.
 */
#include "shaper.hpp"

#include <engine/text/long_text.hpp>

#include <cstring>
#include <functional>

namespace engine::text {

namespace {

void mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
std::size_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

} // namespace

std::size_t LayoutKeyHash::operator()(const LayoutKey& k) const noexcept {
    std::size_t h = std::hash<std::string>{}(k.text);
    const LayoutRequest& r = k.request;
    mix(h, r.font.font.index);
    mix(h, bits(r.font.size));
    mix(h, bits(r.font.weight));
    // The kind is shifted above the 32 bits of the value, so equal numbers of different kinds hash
    // apart.
    mix(h, bits(r.font.line_height.value) ^ static_cast<std::size_t>(r.font.line_height.kind) << 33);
    mix(h, bits(r.font.letter_spacing));
    // Small fields share one word: justify 1, ellipsis 1 and max_lines 2, with line_break 0, give
    // 0x2010100.
    mix(h, static_cast<std::size_t>(r.line_break) | static_cast<std::size_t>(r.justify) << 8 |
               static_cast<std::size_t>(r.ellipsis) << 16 | static_cast<std::size_t>(r.max_lines) << 24);
    mix(h, r.max_width ? bits(*r.max_width) : 0x7fc00001);
    return h;
}

std::shared_ptr<const TextLayout> LayoutCache::find(const LayoutKey& key) {
    if (auto it = current.find(key); it != current.end()) return it->second;
    auto it = previous.find(key);
    if (it == previous.end()) return nullptr;
    // Copied before put, which may replace `previous` and so destroy the entry `it` points to.
    std::shared_ptr<const TextLayout> found = it->second;
    put(key, found);
    return found;
}

namespace {

std::size_t entry_bytes(const LayoutKey& key, const TextLayout& layout) { return key.text.size() + bytes_of(layout); }

} // namespace

void LayoutCache::put(LayoutKey key, std::shared_ptr<const TextLayout> layout) {
    const std::size_t bytes = entry_bytes(key, *layout);
    if (bytes > largest_kept) return;
    // The generations turn over before the insert, so the new entry lands in the fresh map and its
    // bytes count there.
    if (current.size() >= generation_size || current_bytes + bytes > generation_bytes) {
        previous = std::move(current);
        current = Map{};
        current_bytes = 0;
    }
    current_bytes += bytes;
    current.insert_or_assign(std::move(key), std::move(layout));
}

std::shared_ptr<const TextLayout> TextSystem::layout_cached(std::string_view text, const LayoutRequest& request) {
    LayoutCache& cache = cache_->layouts;
    // A new face raises size() and set_fallbacks raises generation(), so either changes the sum: 2
    // + 3 becomes 6 after one more face. Layouts already handed out live on through their
    // shared_ptr.
    if (cache.fonts_generation != fonts_.generation() + fonts_.size()) {
        // A face added or a fallback chain changed: kept layouts may have other glyphs now.
        cache.current.clear();
        cache.previous.clear();
        cache.current_bytes = 0;
        cache.fonts_generation = fonts_.generation() + fonts_.size();
    }
    // put would refuse this text anyway, since an entry's size includes it, so no key is copied.
    if (text.size() > LayoutCache::largest_kept) return std::make_shared<const TextLayout>(layout(text, request));
    LayoutKey key{std::string(text), request};
    // Where the width has no effect, requests differing just in max_width share one entry.
    if (!reads_width(request)) key.request.max_width.reset();
    if (auto found = cache.find(key)) return found;
    auto made = std::make_shared<const TextLayout>(layout(text, request));
    cache.put(std::move(key), made);
    return made;
}

std::size_t TextSystem::cached_layouts() const {
    return cache_->layouts.current.size() + cache_->layouts.previous.size();
}

} // namespace engine::text

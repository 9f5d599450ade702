#pragma once
// Files compiled into the program by the build (velmor_embed in cmake/Embed.cmake), looked up by
// name. The bytes live for the whole run and are followed by one zero byte, which no size counts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct EmbeddedFile {
    std::string_view name;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    std::span<const std::uint8_t> bytes() const { return {data, size}; }
    std::string_view text() const { return {reinterpret_cast<const char*>(data), size}; }
    std::vector<std::uint8_t> copy() const { return {data, data + size}; }
};

struct EmbeddedFiles {
    const EmbeddedFile* first = nullptr;
    std::size_t count = 0;

    const EmbeddedFile* begin() const { return first; }
    const EmbeddedFile* end() const { return first + count; }
    std::size_t size() const { return count; }
    // The file of that name, or none.
    const EmbeddedFile* find(std::string_view name) const {
        const EmbeddedFile* f = std::find_if(begin(), end(), [&](const EmbeddedFile& e) { return e.name == name; });
        return f == end() ? nullptr : f;
    }
    // Empty when there is no file of that name.
    std::span<const std::uint8_t> bytes(std::string_view name) const {
        const EmbeddedFile* f = find(name);
        return f ? f->bytes() : std::span<const std::uint8_t>{};
    }
    std::string_view text(std::string_view name) const {
        const EmbeddedFile* f = find(name);
        return f ? f->text() : std::string_view{};
    }
};

} // namespace engine

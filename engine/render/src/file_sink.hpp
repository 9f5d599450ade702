#pragma once
// Files written whole or not at all, through a buffer.
#include <engine/expected.hpp>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

// A file written through a buffer: an encoder hands over a few bytes at a time, and holding the
// whole file in memory first would touch megabytes of fresh pages for a window-sized picture.
struct FileSink {
    int fd = -1;
    int error = 0; // the first failed write's reason; later bytes are dropped
    std::size_t used = 0;
    std::array<char, 64 * 1024> buffer;

    void flush();
    void put(const char* data, std::size_t size);
};

// Writes the whole file beside the target and renames it over the target, so that a full disk or
// a killed program never leaves a torn file where a whole one is expected; `write` fills the file
// and says whether it could. Not worth a disk flush: the file systems that allocate on write
// report a full disk to the write. The error is the system's reason, or empty when `write` failed.
expected<void, std::string> replace_whole(const std::filesystem::path& path,
                                          const std::function<bool(FileSink&)>& write);

} // namespace engine

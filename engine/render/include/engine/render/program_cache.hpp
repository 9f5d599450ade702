#pragma once
// Linked programs kept on disk between runs as the driver's own binaries. A software driver spends
// tens of milliseconds and several megabytes setting up its GLSL compiler the first time a program
// is compiled from source, before the first frame; a program read back from its binary never wakes
// the compiler. One file per program, named by a hash of the driver and the program's sources: a
// new driver, or changed sources, miss and are compiled and kept again.
#include <engine/render/gl_object.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct ProgramCache {
    std::filesystem::path dir;
    std::string driver; // the current context's vendor, renderer and versions
};

// The cache in `dir` for the current GL context; none where the driver keeps no program binaries.
// The folder is made when the first program is kept.
std::optional<ProgramCache> program_cache_in(std::filesystem::path dir);

// What one program is built from: which stages (`stage` is 0 for a program linking both, else the
// one stage of a separable program) and their sources.
struct ProgramSources {
    GLenum stage = 0;
    std::string_view vertex;
    std::string_view fragment;
};

// A program made from the kept binary of `sources`, linked and ready; none when there is no such
// binary or the driver refuses it (then the program is compiled from source and kept again).
std::optional<GlObject> load_program(const ProgramCache& cache, const ProgramSources& sources);

// Keeps the binary of `program`, linked from `sources`. A failure only costs the next start a
// compile, so it is not reported.
void keep_program(const ProgramCache& cache, const ProgramSources& sources, GLuint program);

} // namespace engine

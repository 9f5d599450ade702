#include <engine/render/program_cache.hpp>

#include <engine/regular_file.hpp>

#include "file_sink.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr std::array<char, 4> magic{'V', 'P', 'B', '1'};
// A binary larger than this is not a program of ours: the file is ignored.
constexpr std::size_t largest_binary = 16u << 20;

// The file's head: what the name's hash cannot tell apart, and the driver's format of the binary.
struct Head {
    std::array<char, 4> magic{};
    std::uint32_t format = 0;
    std::uint64_t check = 0;
    std::uint64_t length = 0;
};

// FNV-1a over the key, from two starting values: one names the file, the other is kept inside it,
// so that two programs would have to collide in both to be mistaken for each other.
std::uint64_t hash(std::string_view text, std::uint64_t basis) {
    std::uint64_t h = basis;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string key_of(const ProgramCache& cache, const ProgramSources& sources) {
    std::string key = cache.driver;
    key += '\n';
    key += std::to_string(sources.stage);
    key += '\n';
    key += sources.vertex;
    key += '\0';
    key += sources.fragment;
    return key;
}

std::filesystem::path file_of(const ProgramCache& cache, std::string_view key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin",
                  static_cast<unsigned long long>(hash(key, 14695981039346656037ull)));
    return cache.dir / name;
}

std::uint64_t check_of(std::string_view key) { return hash(key, 0x9e3779b97f4a7c15ull); }

} // namespace

std::optional<ProgramCache> program_cache_in(std::filesystem::path dir) {
    if (dir.empty() || (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")))
        return std::nullopt;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return std::nullopt;
    std::string driver;
    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        driver += text ? text : "";
        driver += '|';
    }
    return ProgramCache{std::move(dir), std::move(driver)};
}

std::optional<GlObject> load_program(const ProgramCache& cache, const ProgramSources& sources) {
    const std::string key = key_of(cache, sources);
    // Only a regular file is read: a FIFO left in the folder would otherwise hold every start
    // before its first frame.
    const auto bytes = read_regular(file_of(cache, key), sizeof(Head) + largest_binary);
    if (!bytes || bytes->size() < sizeof(Head)) return std::nullopt;
    Head head;
    std::memcpy(&head, bytes->data(), sizeof head);
    if (head.magic != magic || head.check != check_of(key) || head.length == 0 ||
        head.length != bytes->size() - sizeof head)
        return std::nullopt;
    const char* binary = bytes->data() + sizeof head;

    GlObject program(GlKind::program, glCreateProgram());
    if (sources.stage != 0) glProgramParameteri(program.id(), GL_PROGRAM_SEPARABLE, GL_TRUE);
    glProgramBinary(program.id(), head.format, binary, static_cast<GLsizei>(head.length));
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glGetError(); // a refused binary also raises an error, which is answered here by compiling
        return std::nullopt;
    }
    return program;
}

void keep_program(const ProgramCache& cache, const ProgramSources& sources, GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::size_t>(length) > largest_binary) return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    Head head;
    head.magic = magic;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &head.format, binary.data());
    if (written <= 0) return;
    const std::string key = key_of(cache, sources);
    head.check = check_of(key);
    head.length = static_cast<std::uint64_t>(written);

    std::error_code ec;
    std::filesystem::create_directories(cache.dir, ec);
    if (ec) return;
    // Written beside and renamed over, so that a start running at the same time never reads half.
    (void)replace_whole(file_of(cache, key), [&](FileSink& file) {
        file.put(reinterpret_cast<const char*>(&head), sizeof head);
        file.put(binary.data(), static_cast<std::size_t>(head.length));
        return true;
    });
}

} // namespace engine

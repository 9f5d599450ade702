// Programs kept between runs: a later renderer reads them back instead of compiling, paints the
// same, and a spoilt file is compiled and kept again.
#include "gl_fixture.hpp"

#include <engine/render/transform.hpp>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

const char* const flat_vertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 engine_model;
uniform mat4 engine_view_proj;
void main() { gl_Position = engine_view_proj * engine_model * vec4(position, 1.0); }
)";

const char* const flat_fragment = R"(#version 330 core
out vec4 color;
void main() { color = vec4(0.8, 0.4, 0.1, 1.0); }
)";

class ProgramCacheTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "velmor-programs-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        settings.program_cache = root / "programs";
    }
    void TearDown() override {
        GlTest::TearDown();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The material drawn over a small image by a renderer made with the cache.
    Picture paint(Renderer& with) {
        auto material = with.add_material(CustomMaterialDesc{"flat", flat_vertex, flat_fragment, {}, {}});
        EXPECT_TRUE(material) << material.error();
        const ImageHandle image = with.create_image(8, 8);
        Frame f = frame();
        f.cameras.push_back(square_camera(image));
        f.items.push_back(DrawItem{with.add_mesh(cuboid({4, 4, 1})), *material, glm::mat4(1)});
        with.render(f);
        return *with.read_image(image);
    }

    std::set<fs::path> files() const {
        std::set<fs::path> out;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(settings.program_cache, ec)) out.insert(entry.path());
        return out;
    }

    fs::path root;
    RenderSettings settings;
};

TEST_F(ProgramCacheTest, KeptProgramsAreReadBackAndASpoiltOneIsMadeAgain) {
    auto first = Renderer::create(settings);
    ASSERT_TRUE(first) << first.error();
    ASSERT_NE((*first)->program_cache(), nullptr) << "this driver keeps no program binaries";
    const std::set<fs::path> renderer_own = files();
    EXPECT_GE(renderer_own.size(), 3u); // the standard material, the output and the copy at least
    const Picture painted = paint(**first);
    EXPECT_PIXEL_NEAR(painted, 4, 4, srgb_byte(0.8f), srgb_byte(0.4f), srgb_byte(0.1f), 1);
    std::set<fs::path> material_own;
    for (const fs::path& file : files())
        if (!renderer_own.contains(file)) material_own.insert(file);
    ASSERT_EQ(material_own.size(), 1u);
    const fs::path material_file = *material_own.begin();
    const auto whole_size = fs::file_size(material_file);
    first->reset();

    // Files dated long ago show which ones the next renderer writes again.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (const fs::path& file : files()) fs::last_write_time(file, long_ago);
    std::ofstream(material_file, std::ios::binary | std::ios::trunc) << "not a program";

    auto second = Renderer::create(settings);
    ASSERT_TRUE(second) << second.error();
    const Picture again = paint(**second);
    EXPECT_EQ(again.rgba, painted.rgba);
    std::map<fs::path, bool> rewritten;
    for (const fs::path& file : files()) rewritten[file] = fs::last_write_time(file) > long_ago;
    EXPECT_EQ(files(), [&] {
        std::set<fs::path> all = renderer_own;
        all.insert(material_file);
        return all;
    }());
    for (const fs::path& file : renderer_own) EXPECT_FALSE(rewritten[file]) << file << " was compiled again";
    EXPECT_TRUE(rewritten[material_file]);
    EXPECT_EQ(fs::file_size(material_file), whole_size);
}

// A FIFO (or any other file that is not a regular one) in place of a kept program is passed over
// at once, never opened for a read that would wait for a writer, and the program is compiled.
TEST_F(ProgramCacheTest, AFifoInPlaceOfAProgramIsPassedOver) {
    auto first = Renderer::create(settings);
    ASSERT_TRUE(first) << first.error();
    ASSERT_NE((*first)->program_cache(), nullptr) << "this driver keeps no program binaries";
    const Picture painted = paint(**first);
    first->reset();
    for (const fs::path& file : files()) {
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
    }

    auto second = Renderer::create(settings);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(paint(**second).rgba, painted.rgba);
    // Each was written again whole over its FIFO.
    for (const fs::path& file : files()) EXPECT_TRUE(fs::is_regular_file(file)) << file;
}

TEST_F(ProgramCacheTest, NoFolderKeepsNothing) {
    settings.program_cache.clear();
    auto made = Renderer::create(settings);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ((*made)->program_cache(), nullptr);
    const Picture painted = paint(**made);
    EXPECT_PIXEL_NEAR(painted, 4, 4, srgb_byte(0.8f), srgb_byte(0.4f), srgb_byte(0.1f), 1);
    EXPECT_TRUE(fs::is_empty(root));
}

} // namespace
} // namespace engine::testing

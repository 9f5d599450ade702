// Saving pictures to a real disk: the target holds the whole new picture or what it held before,
// and a write that fails says the system's reason.
#include <engine/render/picture.hpp>
#include <engine/temporary_file.hpp>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace engine {
namespace {

namespace fs = std::filesystem;

Picture noise(int width, int height) {
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    std::mt19937 random(7);
    for (auto& byte : picture.rgba) byte = static_cast<std::uint8_t>(random());
    return picture;
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sentence of a save made in a child process whose files may not grow past `limit` bytes,
// as on a full disk; empty when the save succeeded.
std::string save_limited(const Picture& picture, const fs::path& path, rlim_t limit) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        ::signal(SIGXFSZ, SIG_IGN); // the write then fails with its reason instead of ending us
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const auto saved = save_picture(picture, path);
        const std::string said = saved ? std::string() : saved.error();
        (void)!::write(pipe_ends[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string said;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;) said.append(chunk, std::size_t(n));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return said;
}

class PictureFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("engine-picture-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path folder;
};

TEST_F(PictureFile, AFailedWriteKeepsTheOldPictureAndSaysWhy) {
    const Picture picture = noise(256, 256); // noise does not compress: a megabyte or so whatever the format
    struct Case {
        std::string name;
        fs::path path;
        std::string reason;
    };
    std::ofstream(folder / "a-file") << "not a folder";
    const std::vector<Case> cases{
        {"a full disk", folder / "shot.png", "File too large"},
        {"a full disk, as jpeg", folder / "shot.jpg", "File too large"},
        {"no such folder", folder / "missing" / "shot.png", "No such file or directory"},
        {"a file for a folder", folder / "a-file" / "shot.bmp", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (fs::exists(c.path.parent_path()) && fs::is_directory(c.path.parent_path()))
            std::ofstream(c.path, std::ios::binary) << "the old picture";
        const std::string said = save_limited(picture, c.path, 64 * 1024);
        EXPECT_EQ(said, "The picture \"" + c.path.string() + "\" could not be written: " + c.reason);
        if (fs::exists(c.path)) EXPECT_EQ(read_all(c.path), "the old picture");
        for (const auto& name : names()) EXPECT_FALSE(engine::writer_of(name)) << name;
    }
    // With room to write, the whole picture replaces the old one.
    ASSERT_TRUE(save_picture(picture, folder / "shot.png"));
    EXPECT_EQ(read_all(folder / "shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"a-file", "shot.jpg", "shot.png"}));
}

// A BMP read back band by band, bottom up, is the file the whole picture makes; a band that cannot
// be written fails as a whole picture does.
TEST_F(PictureFile, ABmpWrittenInBandsIsTheOneTheWholePictureMakes) {
    const Picture picture = noise(1100, 90); // more than one band
    ASSERT_TRUE(save_picture(picture, folder / "whole.bmp"));
    int reads = 0;
    const auto bands = [&](int first_row, int rows, std::uint8_t* bgra) {
        ++reads;
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* from = picture.at(x, picture.height - 1 - (first_row + r));
                std::uint8_t* to = bgra + (std::size_t(r) * picture.width + x) * 4;
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
                to[3] = from[3];
            }
    };
    ASSERT_TRUE(save_bmp_bands(picture.width, picture.height, folder / "bands.bmp", bands));
    EXPECT_GT(reads, 1);
    EXPECT_EQ(read_all(folder / "bands.bmp"), read_all(folder / "whole.bmp"));

    const fs::path nowhere = folder / "missing" / "shot.bmp";
    const auto failed = save_bmp_bands(picture.width, picture.height, nowhere, bands);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(),
              "The picture \"" + nowhere.string() + "\" could not be written: No such file or directory");
    EXPECT_EQ(save_bmp_bands(0, 4, folder / "empty.bmp", bands).error(),
              "The picture \"" + (folder / "empty.bmp").string() + "\" cannot be saved: it holds no pixels.");
}

} // namespace
} // namespace engine

// The built program, run as a child process in a window of its own on the offscreen video driver,
// with a home folder of its own and nothing saved.
#include <velmor_test/program.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velmor_test::Ran;

// A file that cannot be opened gives an empty string and no error, which `png_size` then turns
// into nullopt.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A PNG's width and height, from its header.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(const fs::path& path) {
    const std::string bytes = read_all(path);
    // The length check must come first, as `compare` throws when its start lies past the end of
    // the string. The 24 bytes are the 8 of the signature, 4 of chunk length, 4 of "IHDR", then 4
    // each of width and height, hence the offsets 12, 16 and 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Most significant byte first. A width of 1180 is stored as 00 00 04 9C, giving 4 * 256 +
        // 156. The cast matters where `char` is signed: 9C would otherwise become negative and
        // fill the upper bits with ones.
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return std::pair{be32(16), be32(20)};
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        program = velmor_test::client_program();
        ASSERT_TRUE(fs::exists(program)) << program;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders. Whatever an earlier process with the same id left there is removed before the
        // empty home is made.
        dir = fs::temp_directory_path() / ("velmor-program-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with these options, its output in files, for at most 60 seconds.
    Ran run(const std::vector<std::string>& options, const std::string& video = "offscreen") {
        return velmor_test::run_program(program, dir, options, video);
    }

    fs::path program;
    fs::path dir;
};

TEST_F(Program, HelpGoesToStandardOutputWithStatusZero) {
    const Ran ran = run({"--help"});
    EXPECT_EQ(ran.status, 0);
    // `rfind` with position 0 looks at the start alone, so this asks whether the output begins
    // with the text. The rest of the help may change freely.
    EXPECT_EQ(ran.out.rfind("The Velmor client\n\nUsage: velmor-client [OPTIONS]\n", 0), 0u) << ran.out;
    EXPECT_NE(ran.out.find("--out <OUT>"), std::string::npos);
    EXPECT_EQ(ran.err, "");
}

TEST_F(Program, UsageErrorsGoToStandardErrorWithStatusTwo) {
    // One case for each way to go wrong: an unknown option, a word that is not among the choices,
    // an option with its value missing, a value that is not a number, and an argument that belongs
    // to no option.
    const std::vector<std::vector<std::string>> cases = {{"--nowhere"},        {"--show", "attic"}, {"--width"},
                                                         {"--theme", "sepia"}, {"--width", "wide"}, {"stray"}};
    for (const auto& options : cases) {
        const Ran ran = run(options);
        EXPECT_EQ(ran.status, 2) << options.front();
        EXPECT_EQ(ran.out, "") << options.front();
        EXPECT_EQ(ran.err.rfind("error: ", 0), 0u) << ran.err;
        EXPECT_NE(ran.err.find("For more information, try '--help'."), std::string::npos) << ran.err;
    }
}

TEST_F(Program, APictureOfTheWindowIsSavedAndTheProgramEnds) {
    // Without `--width` and `--height` the picture is 1180 by 780. Fractions are dropped and not
    // rounded, so 800.9 gives 800.
    const struct {
        std::vector<std::string> options;
        std::pair<std::uint32_t, std::uint32_t> size;
    } cases[] = {
        {{"--at", "1"}, {1180, 780}},
        {{"--at", "0", "--width", "800.9", "--height", "600.2"}, {800, 600}},
        {{"--at", "0", "--show", "sky"}, {1180, 780}},
        {{"--at", "0", "--show", "glass", "--part", "buttons", "--width", "640", "--height", "480"}, {640, 480}},
        {{"--at", "0", "--show", "people", "--theme", "dark"}, {1180, 780}},
        // A sign-in connects before the window opens; nothing listening there holds nothing up,
        // and the workers still running at the end do not keep the program from ending well.
        {{"--at", "0.3", "--kestrune", "http://127.0.0.1:9", "--token", "person-token"}, {1180, 780}},
        {{"--at", "0", "--kestrune", "http://127.0.0.1:9", "--token", "person-token", "--show", "glass"}, {1180, 780}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case saves under a new name, so a picture left by an earlier case cannot pass for
        // one that was never written.
        const fs::path picture = dir / ("window-" + std::to_string(n++) + ".png");
        std::vector<std::string> options = {"--out", picture.string()};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const Ran ran = run(options);
        EXPECT_EQ(ran.status, 0) << options[2] << " " << ran.err;
        EXPECT_EQ(ran.err, "");
        // A missing file or one that is not a PNG gives nullopt, which is unequal to any size and
        // so fails here as well.
        EXPECT_EQ(png_size(picture), c.size) << options[2];
    }
    // With nothing saved, start-up leaves the settings folder alone: it need not exist.
    EXPECT_FALSE(fs::exists(dir / "home" / ".velmor"));
}

TEST_F(Program, APictureThatCannotBeSavedEndsWithStatusOneAndASentence) {
    // The stream is a temporary, closed at the end of this statement, so the file is there before
    // the program runs. A plain file in the place of a folder gives "Not a directory", while a
    // folder that does not exist gives the other system message. The last two cases are turned
    // down for their extension, although their folder exists.
    std::ofstream(dir / "a-file") << "not a folder";
    const struct {
        fs::path out;
        std::string says;
    } cases[] = {
        {dir / "a-file" / "window.png", "could not be written: Not a directory\n"},
        {dir / "missing" / "window.png", "could not be written: No such file or directory\n"},
        {dir / "window.gif", "the extension \".gif\" is not one of png, jpg, jpeg, bmp or tga."},
        {dir / "window", "it has no file extension"},
    };
    for (const auto& c : cases) {
        const Ran ran = run({"--out", c.out.string(), "--at", "0"});
        EXPECT_EQ(ran.status, 1) << c.out;
        EXPECT_NE(ran.err.find("The picture \"" + c.out.string() + "\""), std::string::npos) << ran.err;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
        EXPECT_EQ(ran.err.back(), '\n');
        EXPECT_FALSE(fs::exists(c.out)) << c.out;
    }
}

} // namespace

namespace {

TEST_F(Program, WithoutAWindowSystemTheProgramEndsWithStatusOneAndSaysWhy) {
    // No options means no `--out`, so no picture would end this run: the unusable video driver has
    // to. Only the start of the message is checked, since the reason after it depends on the
    // system.
    const Ran ran = run({}, "nowhere");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err.rfind("The window system could not start: ", 0), 0u) << ran.err;
}

} // namespace

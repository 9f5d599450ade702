/*
 * Takes screenshots of the window in several file formats and checks the files, or the error text
 * when none can be written. Each test gets its own temporary folder, and shoot() does the round
 * trip of request, one rendered frame and answer.
 */
#include "gl_fixture.hpp"

#include <stb/stb_image.h>

#include <filesystem>

namespace engine::testing {
namespace {

class ScreenshotTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The process id and test name keep test processes running at the same time out of each
        // other's folders.
        folder =
            std::filesystem::temp_directory_path() / ("engine-screenshot-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        GlTest::TearDown();
    }
    // The outer optional is empty if the callback never ran; the inner value is the screenshot's
    // success or error. The callback writes to a local by reference, so the answer has to come
    // while render() runs.
    std::optional<expected<void, std::string>> shoot(const std::filesystem::path& path) {
        std::optional<expected<void, std::string>> outcome;
        renderer->request_screenshot(RenderTarget::window(), path,
                                     [&](expected<void, std::string> result) { outcome = std::move(result); });
        Frame f = frame();
        CameraView camera;
        camera.clear = ClearColorConfig::custom_color(Color::srgb_hex(0x4080C0));
        f.cameras.push_back(camera);
        renderer->render(f);
        return outcome;
    }
    std::filesystem::path folder;
};

TEST_F(ScreenshotTest, EachFormatLoadsBackWithTheWindowSize) {
    // The last name checks that an upper-case extension is accepted too.
    for (const char* name : {"shot.png", "shot.jpg", "shot.jpeg", "shot.bmp", "shot.tga", "SHOT.PNG"}) {
        const auto path = folder / name;
        auto outcome = shoot(path);
        ASSERT_TRUE(outcome.has_value()) << name << ": no answer";
        ASSERT_TRUE(*outcome) << outcome->error();
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, window_width) << name;
        EXPECT_EQ(h, window_height) << name;
        // The frame is one flat colour, so the first pixel is enough. The margin of 4 is there for
        // JPEG, which is lossy.
        EXPECT_NEAR(pixels[0], 0x40, 4) << name;
        EXPECT_NEAR(pixels[1], 0x80, 4) << name;
        EXPECT_NEAR(pixels[2], 0xC0, 4) << name;
        stbi_image_free(pixels);
    }
}

TEST_F(ScreenshotTest, FailuresAreReportedWithASentence) {
    struct Case {
        std::filesystem::path path;
        const char* says;
    };
    const Case cases[] = {
        {folder / "shot.gif", "the extension \".gif\" is not one of png, jpg, jpeg, bmp or tga"},
        {folder / "shot", "it has no file extension"},
        {folder / "missing" / "shot.png", "could not be written"},
    };
    for (const Case& c : cases) {
        auto outcome = shoot(c.path);
        ASSERT_TRUE(outcome.has_value()) << c.path;
        ASSERT_FALSE(*outcome) << c.path;
        EXPECT_NE(outcome->error().find(c.says), std::string::npos) << outcome->error();
        // A failed request must not leave a file behind.
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

} // namespace
} // namespace engine::testing

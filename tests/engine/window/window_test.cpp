// The real window, headless: size, events through the queue, clipboard, attention.
#include <engine/window/clipboard.hpp>
#include <engine/window/events.hpp>
#include <engine/window/window.hpp>

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

class WindowTest : public ::testing::Test {
protected:
    // The last argument 0 keeps a driver that the environment already names, so the same tests can
    // be run against another one. It has to be set before a test opens its window.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    static Window open(int width, int height) {
        WindowDesc desc;
        desc.title = "test";
        desc.width = width;
        desc.height = height;
        desc.visible = false;
        auto window = open_window(desc);
        EXPECT_TRUE(window) << (window ? "" : window.error());
        // The window is moved out of the result, so the caller owns it and its lifetime ends with
        // the caller's scope. The tests rely on this, as only one primary window can be open at a
        // time.
        return std::move(*window);
    }
};

TEST_F(WindowTest, OpensWithACoreContextAndItsPhysicalSize) {
    Window window = open(1180, 780);
    EXPECT_EQ(window.physical_size(), (PhysicalSize{1180, 780}));
    EXPECT_FLOAT_EQ(window.scale_factor(), 1.0f);
    // epoxy gives the version as ten times the major number plus the minor one, so 33 means OpenGL
    // 3.3 or later.
    EXPECT_GE(epoxy_gl_version(), 33);
    GLint profile = 0;
    // This query needs a current context, which open_window has to leave in place. The result is a
    // bit mask, hence the test of a single bit.
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    window.request_attention(); // answered or ignored by the desktop; never fails
    window.set_text_input(true);
    window.set_text_input_area(10, 20, 100, 18);
    EXPECT_TRUE(window.text_input());
    window.set_text_input(false);
    EXPECT_FALSE(window.text_input());
    window.set_title("renamed");
    window.present();
}

// The inner scope matters: the first window must be destroyed at its closing brace, or the last
// open would be refused like the second one.
TEST_F(WindowTest, ExactlyOnePrimaryWindowAtItsAskedPlace) {
    {
        WindowDesc desc;
        desc.title = "placed";
        desc.width = 200;
        desc.height = 100;
        desc.x = 30;
        desc.y = 40;
        desc.visible = false;
        auto first = open_window(desc);
        ASSERT_TRUE(first) << first.error();
        int x = 0, y = 0;
        SDL_GetWindowPosition(first->native(), &x, &y);
        EXPECT_EQ(x, 30);
        EXPECT_EQ(y, 40);
        EXPECT_STREQ(SDL_GetWindowTitle(first->native()), "placed");

        auto second = open_window(desc);
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error(), "The window could not be opened: a primary window is already open.");
        // The refused one took nothing away from the open one.
        EXPECT_EQ(first->physical_size(), (PhysicalSize{200, 100}));
        // The refused attempt must not unbind the context of the open window, or its later GL
        // calls would have nowhere to go.
        EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    }
    // Closed: the next one opens.
    Window again = open(32, 32);
    EXPECT_EQ(again.physical_size(), (PhysicalSize{32, 32}));
}

TEST_F(WindowTest, QueuedEventsArriveAndTheWaitEndsWithTheFirstOne) {
    Window window = open(64, 48);
    // Opening can queue events of its own. They are drained here so that the exact counts below
    // hold only what the test pushes.
    pump_events(window); // whatever opening the window queued

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Returns at once: an event waits, and stays queued for the pump.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait_for_events(std::chrono::milliseconds(5000)));
    // The bound is half of the timeout: wide enough for a slow machine, yet a wait that slept its
    // full 5000 ms would still fail.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2500));
    auto out = pump_events(window);
    ASSERT_EQ(out.size(), 1u);
    // SDL_QUIT on its own, without a window close event before it, also gives one close request.
    EXPECT_TRUE(std::holds_alternative<CloseRequested>(out[0]));

    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    // SDL_PushEvent copies the event but not the string it points to, so the name has to be
    // allocated to last until the pump reads it.
    drop.drop.file = SDL_strdup("/x");
    SDL_PushEvent(&drop);
    out = pump_events(window);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::get<FileDropped>(out[0]).path, "/x");

    // Nothing queued: the wait ends with the time.
    EXPECT_FALSE(wait_for_events(std::chrono::milliseconds(1)));
    EXPECT_TRUE(pump_events(window).empty());
}

// With a window open, both outcomes are accepted, since the video driver decides whether there is
// a clipboard. After the inner scope has closed the window, reading and writing must both be
// refused with the same message.
TEST_F(WindowTest, ClipboardRoundTripsAndIsUnavailableWithoutAWindowSystem) {
    {
        Window window = open(16, 16);
        auto set = set_clipboard_text("copied ✓");
        if (set) {
            auto got = clipboard_text();
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(*got, "copied ✓");
        } else {
            // rfind with start 0 can match only at the beginning, so this is a prefix test. The
            // message may go on after these words.
            EXPECT_EQ(set.error().rfind("The clipboard is unavailable", 0), 0u) << set.error();
        }
    }
    auto got = clipboard_text();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "The clipboard is unavailable.");
    auto set = set_clipboard_text("x");
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error(), "The clipboard is unavailable.");
}

} // namespace
} // namespace engine

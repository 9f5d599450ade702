// The shell with a real (offscreen) window: a browser sign-in coming back raises and flashes the
// window once, and the copy action finds the desktop's clipboard.
#include "app/act.hpp"
#include "app/shell_plugin.hpp"
#include "app/state.hpp"

#include <engine/render_plugin/window_plugin.hpp>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace app = velmor_client::app;

TEST(AttentionTest, TheWindowIsAskedOnceAndTheClipboardIsThere) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::App shell;
    engine::WindowDesc desc;
    desc.title = "attention";
    desc.width = 320;
    desc.height = 200;
    shell.add_plugin(engine::WindowPlugin(desc));
    if (shell.world().has_resource<engine::WindowFailed>()) GTEST_SKIP() << "no window here";
    shell.add_plugin(app::ShellPlugin{});
    shell.insert_resource(app::make_state(std::nullopt));
    ASSERT_TRUE(engine::run_headless(shell, 1));
    EXPECT_TRUE(shell.world().has_resource<app::ClipboardWriter>());

    shell.world().resource_mut<app::AppState>().attention = true;
    ASSERT_TRUE(engine::run_headless(shell, 1));
    EXPECT_FALSE(shell.world().resource<app::AppState>().attention);
}

} // namespace

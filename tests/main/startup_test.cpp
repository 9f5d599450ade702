/*
 * Checks what the client settles before its first frame: window size, update pacing, plugins, the
 * first `AppState` and the theme, along with the removal of stale temporary files. Most tests fill
 * an `app::Args`, call one function of `main` and compare the result with a table; no test here
 * runs a frame. Two things are shared by the whole process. `StartState` points `VELMOR_HOME` at a
 * folder of its own before each of its tests, and the theme tests write the global `theme::DARK`,
 * so each of their cases sets it first.
 */
#include "main/plugins.hpp"
#include "main/stale_files.hpp"
#include "main/startup.hpp"
#include "main/window.hpp"

#include "glass/gallery/gallery.hpp"
#include "glass/glass_plugin.hpp"
#include "keys/keys.hpp"
#include "platform/desktop/native.hpp"
#include "theme/theme_plugin.hpp"
#include "town/town_plugin.hpp"
#include "view/view_plugin.hpp"

#include <engine/ui_plugin/ui_plugin.hpp>
#include <velmor_sdk/address.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using namespace velmor_client;
using namespace std::chrono_literals;

// The fraction is cut off, so 0.99 gives 0. Negative numbers and NaN of either sign give 0 too,
// and huge or infinite ones stop at 16384. The limits have to be applied before the conversion,
// because turning a float that does not fit into an `int` is undefined in C++.
TEST(WindowSize, WholePixelsDropTheFractionAndRefuseWhatIsNotASize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float given;
        int pixels;
    } cases[] = {{800.9f, 800}, {600.2f, 600}, {1180, 1180},   {0.99f, 0},   {-0.5f, 0}, {-800, 0},
                 {nan, 0},      {-nan, 0},     {1e30f, 16384}, {inf, 16384}, {-inf, 0}};
    for (const auto& c : cases) EXPECT_EQ(main::whole_pixels(c.given), c.pixels) << c.given;
}

TEST(WindowSize, TheWindowIsVelmorAtTheAskedSizeButNeverEmpty) {
    app::Args args;
    engine::WindowDesc desc = main::primary_window(args);
    EXPECT_EQ(desc.title, "Velmor");
    EXPECT_EQ(desc.width, 1180);
    EXPECT_EQ(desc.height, 780);
    args.width = 800.9f;
    args.height = 600.2f;
    desc = main::primary_window(args);
    EXPECT_EQ(desc.width, 800);
    EXPECT_EQ(desc.height, 600);
    // `whole_pixels` gives 0 for numbers like these two, but the window is still 1 pixel each way:
    // the lower bound of 1 belongs to `primary_window`.
    args.width = -5;
    args.height = std::numeric_limits<float>::quiet_NaN();
    desc = main::primary_window(args);
    EXPECT_EQ(desc.width, 1);
    EXPECT_EQ(desc.height, 1);
}

TEST(UpdateModes, SlowerWhenIdleAndReactiveInTheBackgroundUnlessAPictureIsToBeTaken) {
    app::Args args;
    engine::UpdateSettings modes = main::update_modes(args);
    EXPECT_EQ(modes.focused.kind, engine::UpdateMode::Continuous);
    EXPECT_EQ(modes.unfocused.kind, engine::UpdateMode::Reactive);
    // Unfocused, the program sleeps until something happens or 250 ms have passed, which still
    // gives it about four frames a second.
    EXPECT_EQ(modes.unfocused.wait, 250ms);

    const engine::IdlePacing idle = main::idle_pacing(args);
    EXPECT_EQ(idle.after_seconds, 2.0);
    EXPECT_EQ(idle.frame_seconds, 1.0 / 30);
    // The first argument is measured against `after_seconds`: 12.0 is past the 2.0 seconds and
    // counts as idle, 1.5 is not. The second says whether the window is focused. An idle, focused
    // window drops to 30 frames a second.
    EXPECT_TRUE(idle.idle(12.0, true));
    EXPECT_FALSE(idle.idle(12.0, false)) << "unfocused, the 250 ms wait alone paces";
    EXPECT_FALSE(idle.idle(1.5, true));

    // Asking for a picture turns off both ways of slowing down, so the moment at which it is taken
    // does not depend on focus or on input that will not come.
    args.out = "x.png";
    modes = main::update_modes(args);
    EXPECT_EQ(modes.focused.kind, engine::UpdateMode::Continuous);
    EXPECT_EQ(modes.unfocused.kind, engine::UpdateMode::Continuous);
    EXPECT_FALSE(main::idle_pacing(args).idle(12.0, true)) << "a picture to take keeps every frame";
}

TEST(FrontAddress, EveryTrailingSlashGoes) {
    // Only the end is trimmed: the two slashes after "https:" and the one before "a" stay. An
    // address made of nothing but a slash becomes empty, and an empty one has to pass through
    // unchanged.
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"https://door.example", "https://door.example"},
                 {"https://door.example/", "https://door.example"},
                 {"https://door.example//", "https://door.example"},
                 {"https://door.example/a/", "https://door.example/a"},
                 {"/", ""},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(velmor_sdk::without_trailing_slashes(c.given), c.kept) << c.given;
}

TEST(Plugins, TheShowModeChoosesWhatJoinsTheCommonOnes) {
    // Glass brings the gallery in place of the views, and Sky brings neither. The modes that show
    // a dialog load the same plugins as a plain start, because the dialog is drawn over the normal
    // views.
    const struct {
        std::optional<app::Show> show;
        bool gallery;
        bool views;
    } cases[] = {{std::nullopt, false, true},
                 {app::Show::People, false, true},
                 {app::Show::SignIn, false, true},
                 {app::Show::Glass, true, false},
                 {app::Show::Sky, false, false}};
    for (const auto& c : cases) {
        // A new application for each case, or the plugins of the case before would still count as
        // present.
        engine::App application;
        app::Args args;
        args.show = c.show;
        main::add_plugins(application, args);
        const std::string mode = c.show ? std::string(app::show_name(*c.show)) : "none";
        EXPECT_TRUE(application.has_plugin<engine::TabNavigationPlugin>()) << mode;
        EXPECT_TRUE(application.has_plugin<theme::ThemePlugin>()) << mode;
        EXPECT_TRUE(application.has_plugin<town::TownPlugin>()) << mode;
        EXPECT_TRUE(application.has_plugin<glass::GlassPlugin>()) << mode;
        EXPECT_TRUE(application.has_plugin<platform::desktop::Native>()) << mode;
        EXPECT_EQ(application.has_plugin<glass::gallery::Gallery>(), c.gallery) << mode;
        EXPECT_EQ(application.has_plugin<view::ViewPlugin>(), c.views) << mode;
        // The keys come and go with the views, so one column of the table serves for both.
        EXPECT_EQ(application.has_plugin<keys::KeysPlugin>(), c.views) << mode;
        // The desktop leaves the whole window to the layout here.
        EXPECT_EQ(application.world().resource<platform::desktop::Insets>(), platform::desktop::Insets{}) << mode;
    }
}

} // namespace

namespace {

using namespace velmor_client;
namespace fs = std::filesystem;

// A settings folder of its own, and no saved sign-in in it.
class StartState : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs of the tests apart. The folder is emptied first, so no
        // sign-in saved by an earlier test can make `start_state` connect.
        dir = fs::temp_directory_path() / ("velmor-start-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("VELMOR_HOME", dir.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Temporary files of writers killed mid-save go at the next start, whatever they were writing
// (settings, a token, a runner's settings, a kept program), in every folder this program writes.
// Those of running processes stay, as do other names, anything that is not a plain file, and
// everything outside those folders.
TEST_F(StartState, TemporaryFilesOfWritersNoLongerRunningGoAtStart) {
    const char* cache_home = std::getenv("XDG_CACHE_HOME");
    // The text is copied because the pointer from `getenv` may no longer be valid after the
    // `setenv` below. An unset variable is kept as nullopt, so that the end of the test can unset
    // it again and not leave it empty.
    const std::optional<std::string> kept_cache = cache_home ? std::optional<std::string>(cache_home) : std::nullopt;
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    // Gets a process id that belonged to a real process and is now free. The child leaves by
    // `_exit`, which skips the exit handlers and buffered output it inherited from the test. The
    // `waitpid` is needed too: until the child is collected, its id still counts as an existing
    // process.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // The parent of the test is another process that is sure to be running, so its id marks files
    // that are still being written.
    const std::string dead = std::to_string(ended), alive = std::to_string(::getppid());
    const fs::path programs = main::programs_folder();
    const fs::path slots = dir / "hosted" / "kestrune.example";
    // Covers the forms a temporary name can take: ".tmp" and the process id, the same with a dash
    // and a counter, and ".partial-" with the id. They are spread over the settings folder, one
    // host's folder under "hosted", and the folder of kept programs.
    const std::vector<fs::path> gone{dir / ("sign-in.tmp" + dead + "-0"),
                                     dir / ("runner-7.tmp" + dead),
                                     slots / ("acme.2.tmp" + dead + "-12"),
                                     programs / ("0123456789abcdef.tmp" + dead + "-0"),
                                     programs / ("0123456789abcdef.bin.partial-" + dead)};
    // Each entry fails a single condition, in this order: its writer is running, it is a finished
    // file, ".tmp" has no process id, something follows the counter, it lies one folder too deep,
    // and it lies beside the settings folder. With an ended process 4321, "sign-in.tmp4321-0" goes
    // but "sign-in.tmp4321-0x" stays.
    const std::vector<fs::path> stay{dir / ("sign-in.tmp" + alive + "-0"),
                                     dir / "sign-in.json",
                                     dir / "notes.tmp",
                                     dir / ("sign-in.tmp" + dead + "-0x"),
                                     slots / "deeper" / ("acme.tmp" + dead + "-0"),
                                     dir.parent_path() / ("velmor-start-" + dead + ".tmp" + dead + "-0")};
    for (const auto& file : gone) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "half written";
    }
    for (const auto& file : stay) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "kept";
    }
    // These two names match in full, so only the kind of entry can save them. The link points at a
    // plain file that exists, so a check that followed links would take it for one and delete it.
    fs::create_directories(dir / ("folder.tmp" + dead + "-0"));
    fs::create_symlink(dir / "sign-in.json", dir / ("link.tmp" + dead + "-0"));

    main::clear_stale_files();
    for (const auto& file : gone) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : stay) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::is_directory(dir / ("folder.tmp" + dead + "-0")));
    EXPECT_TRUE(fs::is_symlink(dir / ("link.tmp" + dead + "-0")));
    // The last entry lies beside `dir` and not in it, so the `remove_all` in `TearDown` would
    // leave it behind.
    fs::remove(stay.back());
    if (kept_cache) setenv("XDG_CACHE_HOME", kept_cache->c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
}

TEST_F(StartState, WithoutASavedSignInTheSignInPanelShowsAndNothingConnects) {
    // Run with and without a dialog asked for: when there is no sign-in to connect with, the panel
    // shown is the same in both cases.
    for (auto show : {std::optional<app::Show>{}, std::optional{app::Show::People}}) {
        app::Args args;
        args.show = show;
        args.open = "ops";
        args.draft = "hello";
        args.front = "https://door.example//";
        args.host = true;
        const app::AppState state = main::start_state(args, dir / "sign-in.json");
        EXPECT_EQ(state.dialog, app::Dialog(app::Dialog::SignIn{std::nullopt, app::SignInStep::Email{}}));
        // No dialog waits for a snapshot that no connection will bring.
        EXPECT_EQ(state.pending_dialog, std::nullopt);
        EXPECT_FALSE(state.link.has_value());
        // `args.host` is set, yet nothing is hosted. The wish is kept in `host_here`, while
        // `hosting` stays empty as long as there is no connection.
        EXPECT_FALSE(state.hosting.has_value());
        EXPECT_EQ(state.open_request, "ops");
        EXPECT_EQ(state.draft, "hello");
        // Both trailing slashes given above are gone, so the address is already trimmed when it
        // reaches the state.
        EXPECT_EQ(state.front, "https://door.example");
        EXPECT_TRUE(state.host_here);
        ASSERT_TRUE(state.hosting_setup.has_value());
        EXPECT_EQ(state.hosting_setup->dir, dir);
        EXPECT_FALSE(state.update_slot.has_value()); // switched off for the tests
        EXPECT_FALSE(state.in_bundle);
        EXPECT_TRUE(state.open_url && state.pick_folder);
    }
}

TEST_F(StartState, ASignInConnectsAtOnceWithTheShownDialogWaitingUnlessTheSignInPanelIsAsked) {
    // A dialog that was asked for waits in `pending_dialog` until the connection brings its first
    // snapshot. Glass and Sky connect as well but have no dialog to wait for. SignIn is the one
    // mode that does not connect, even though an address and a token are given.
    const struct {
        std::optional<app::Show> show;
        bool connects;
        std::optional<app::Dialog> pending;
    } cases[] = {
        {std::nullopt, true, std::nullopt},
        {app::Show::People, true, app::Dialog::People{}},
        {app::Show::Group, true, app::Dialog::NewGroup{}},
        {app::Show::Agent, true, app::Dialog::NewAgent{}},
        {app::Show::Members, true, app::Dialog::Members{}},
        {app::Show::Palette, true, app::Dialog::Palette{0}},
        {app::Show::Help, true, app::Dialog::Shortcuts{}},
        {app::Show::Runners, true, app::Dialog::Runners{}},
        {app::Show::RunnerSettings, true, app::Dialog::RunnerSettings{1}},
        {app::Show::Glass, true, std::nullopt},
        {app::Show::Sky, true, std::nullopt},
        {app::Show::SignIn, false, std::nullopt},
    };
    for (const auto& c : cases) {
        app::Args args;
        args.show = c.show;
        // Nothing listens there: connecting must not wait for it.
        args.kestrune = "http://127.0.0.1:9";
        args.token = "person-token";
        const app::AppState state = main::start_state(args, dir / "sign-in.json");
        const std::string mode = c.show ? std::string(app::show_name(*c.show)) : "none";
        EXPECT_EQ(state.link.has_value(), c.connects) << mode;
        // Hosting is set up together with the link, although `args.host` is left at its default
        // here.
        EXPECT_EQ(state.hosting.has_value(), c.connects) << mode;
        EXPECT_EQ(state.pending_dialog, c.pending) << mode;
        if (c.connects) {
            // While the asked dialog is pending, nothing is shown in its place, not even the
            // sign-in panel.
            EXPECT_EQ(state.dialog, std::nullopt) << mode;
        } else {
            EXPECT_EQ(state.dialog, app::Dialog(app::Dialog::SignIn{std::nullopt, app::SignInStep::Email{}}));
        }
    }
}

TEST(StartTheme, TheThemeOptionPinsThePaletteAndSetsDarkBeforeTheFirstFrame) {
    const struct {
        std::optional<app::Theme> theme;
        std::uint8_t dark;
        bool pinned;
    } cases[] = {{app::Theme::Dark, 1, true}, {app::Theme::Light, 0, true}, {std::nullopt, 0, false}};
    for (const auto& c : cases) {
        // Starts from the opposite value, so the check on `DARK` passes only if `start_theme`
        // really stores it. Without a theme option, for example, `DARK` begins at 1 and must end
        // at 0.
        theme::DARK = 1 - c.dark;
        app::Args args;
        args.theme = c.theme;
        const theme::ThemeChoice choice = main::start_theme(args);
        EXPECT_EQ(choice, (theme::ThemeChoice{c.dark, c.pinned}));
        EXPECT_EQ(theme::DARK.load(), c.dark);
    }
}

TEST(FollowWindowTheme, AnUnpinnedChoiceFollowsTheDesktopAndUnknownIsLight) {
    using theme::Appearance;
    // A pinned choice ignores the desktop, as the last two rows show. An unpinned one takes the
    // desktop's value even when it is Unknown, which turns a dark choice light and does not leave
    // it as it was.
    const struct {
        theme::ThemeChoice before;
        Appearance desktop;
        theme::ThemeChoice after;
    } cases[] = {
        {{0, false}, Appearance::Dark, {1, false}},    {{1, false}, Appearance::Light, {0, false}},
        {{1, false}, Appearance::Unknown, {0, false}}, {{0, false}, Appearance::Light, {0, false}},
        {{0, true}, Appearance::Dark, {0, true}},      {{1, true}, Appearance::Light, {1, true}},
    };
    for (const auto& c : cases) {
        // The choice and the global begin in step and must end in step: whatever draws from `DARK`
        // would otherwise show another palette than the choice names.
        theme::DARK = c.before.dark;
        theme::ThemeChoice choice = c.before;
        theme::follow_window_theme(choice, c.desktop);
        EXPECT_EQ(choice, c.after);
        EXPECT_EQ(theme::DARK.load(), c.after.dark);
    }
    EXPECT_EQ(theme::from_color_scheme(1), Appearance::Dark);
    // Only 1 means dark. 0 and numbers with no meaning here give Light, not Unknown.
    for (std::uint32_t other : {0u, 2u, 3u, 99u}) EXPECT_EQ(theme::from_color_scheme(other), Appearance::Light);
}

} // namespace

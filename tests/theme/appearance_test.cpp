// The desktop's light/dark preference, read from a stand-in portal on a D-Bus daemon of the test's
// own: the first value, its changes, and an older portal that only has Read.
#include "theme/appearance.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using velmor_client::theme::Appearance;
using namespace std::chrono_literals;

constexpr const char* settings_xml = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)";

// The portal's settings object: answers with `scheme`; an older portal has no ReadOne and boxes
// Read's value twice.
struct Portal {
    std::uint32_t scheme = 0;
    bool older = false;
    int reads = 0;
};

void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
             GDBusMethodInvocation* invocation, gpointer data) {
    auto* portal = static_cast<Portal*>(data);
    const gchar* space = nullptr;
    const gchar* key = nullptr;
    g_variant_get(parameters, "(&s&s)", &space, &key);
    if (std::string(space) != "org.freedesktop.appearance" || std::string(key) != "color-scheme") {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound", "no such key");
        return;
    }
    ++portal->reads;
    const std::string name = method;
    if (name == "ReadOne" && !portal->older) {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", g_variant_new_uint32(portal->scheme)));
    } else if (name == "Read") {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(portal->scheme))));
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", "no");
    }
}

// The first line read from `fd` without its newline; empty if none came within `limit`.
std::string first_line(int fd, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string got;
    char c = 0;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return {};
        if (::read(fd, &c, 1) != 1) return {};
        if (c == '\n') return got;
        got += c;
    }
}

// A session bus of the test's own, the portal's name on it, and the watcher pointed at it.
class PortalBus : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmor-portal-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!fs::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
        // The daemon prints its address once it listens: that line, not the socket file (which
        // exists from bind() on, before the daemon takes connections), says the bus is ready.
        int printed[2];
        ASSERT_EQ(::pipe2(printed, O_CLOEXEC), 0);
        std::vector<std::string> args = {"/usr/bin/dbus-daemon", "--session",   "--nofork",
                                         "--nopidfile",          "--print-address=1",
                                         "--address=unix:path=" + (dir / "bus").string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, printed[1], 1);
        const int spawned = ::posix_spawn(&daemon, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(printed[1]);
        const std::string address = first_line(printed[0], 60s);
        ::close(printed[0]);
        ASSERT_EQ(spawned, 0);
        ASSERT_FALSE(address.empty()) << "dbus-daemon printed no address";
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

        bus =
            g_dbus_connection_new_for_address_sync(address.c_str(),
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, nullptr);
        ASSERT_NE(bus, nullptr);
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(settings_xml, nullptr);
        static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
        ASSERT_NE(g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", info->interfaces[0],
                                                    &vtable, &portal, nullptr, nullptr),
                  0u);
        g_dbus_node_info_unref(info);
        GVariant* owned =
            g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
                                        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 60000, nullptr, nullptr);
        ASSERT_NE(owned, nullptr);
        g_variant_unref(owned);
    }
    void TearDown() override {
        if (bus) g_object_unref(bus);
        if (daemon > 0) {
            ::kill(daemon, SIGTERM);
            ::waitpid(daemon, nullptr, 0);
        }
        fs::remove_all(dir);
    }

    // Serves the portal's calls until the cell holds `wanted`, 60 s at the longest.
    Appearance until(const velmor_client::theme::AppearanceCell& cell, Appearance wanted) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (cell->load() != wanted && std::chrono::steady_clock::now() < end) {
            while (g_main_context_iteration(nullptr, FALSE)) {}
            std::this_thread::sleep_for(2ms);
        }
        return cell->load();
    }
    void change(const char* space, const char* key, std::uint32_t value) {
        g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.Settings", "SettingChanged",
                                      g_variant_new("(ssv)", space, key, g_variant_new_uint32(value)), nullptr);
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }

    fs::path dir;
    pid_t daemon = -1;
    GDBusConnection* bus = nullptr;
    Portal portal;
};

TEST_F(PortalBus, TheFirstValueAndEveryChangeOfTheColourSchemeAreFollowed) {
    portal.scheme = 1;
    const auto cell = velmor_client::theme::watch_appearance().cell;
    EXPECT_EQ(until(cell, Appearance::Dark), Appearance::Dark);

    change("org.freedesktop.appearance", "color-scheme", 2);
    EXPECT_EQ(until(cell, Appearance::Light), Appearance::Light);
    // Other settings leave it alone; the next change of the scheme is still seen.
    change("org.freedesktop.appearance", "contrast", 1);
    change("org.gnome.desktop.interface", "color-scheme", 1);
    change("org.freedesktop.appearance", "color-scheme", 1);
    EXPECT_EQ(until(cell, Appearance::Dark), Appearance::Dark);
    change("org.freedesktop.appearance", "color-scheme", 0);
    EXPECT_EQ(until(cell, Appearance::Light), Appearance::Light);
}

TEST_F(PortalBus, AnOlderPortalIsReadThroughRead) {
    portal.scheme = 1;
    portal.older = true;
    const auto cell = velmor_client::theme::watch_appearance().cell;
    EXPECT_EQ(until(cell, Appearance::Dark), Appearance::Dark);
    EXPECT_EQ(portal.reads, 2); // ReadOne refused, then Read
}

// Start-up waits for the first answer so that a dark desktop gets a dark first frame; a portal that
// never answers holds it up no longer than the limit.
TEST_F(PortalBus, StartUpCanWaitForTheFirstAnswer) {
    portal.scheme = 1;
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            while (g_main_context_iteration(nullptr, FALSE)) {}
            std::this_thread::sleep_for(1ms);
        }
    });
    const auto watch = velmor_client::theme::watch_appearance();
    velmor_client::theme::await_first_answer(watch, 60s);
    EXPECT_TRUE(watch.answered->load());
    EXPECT_EQ(watch.cell->load(), Appearance::Dark);
    stop = true;
    server.join();

    // Nobody serves the portal now: its answer never comes.
    const auto silent = velmor_client::theme::watch_appearance();
    const auto start = std::chrono::steady_clock::now();
    velmor_client::theme::await_first_answer(silent, 100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(silent.cell->load(), Appearance::Unknown);
}

TEST(Appearance, WithoutASessionBusNothingIsStartedAndItStaysUnknown) {
    const fs::path empty = fs::temp_directory_path() / ("velmor-no-bus-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
    const auto cell = velmor_client::theme::watch_appearance().cell;
    // Only the caller holds the cell: no thread took a share of it.
    EXPECT_EQ(cell.use_count(), 1);
    EXPECT_EQ(cell->load(), Appearance::Unknown);
    fs::remove_all(empty);
}

} // namespace

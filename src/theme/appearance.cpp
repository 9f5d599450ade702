#include "theme/appearance.hpp"

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace velmor_client::theme {

namespace {

constexpr const char* portal = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance_namespace = "org.freedesktop.appearance";
constexpr const char* color_scheme = "color-scheme";
// The portal is often started on demand by the first call, which takes seconds at a busy login. Start-up
// waits only briefly for the answer and this thread waits for nothing else, so a short limit would
// only lose a dark desktop's first answer for good.
constexpr int call_timeout_ms = 60'000;

// GLib would start a bus of its own for an X11 session without one; a theme is not worth a daemon.
bool session_bus_exists() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

// The unsigned number inside however many variant boxes the portal wrapped it in.
std::optional<std::uint32_t> unboxed(GVariant* value) {
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    std::optional<std::uint32_t> number;
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) number = g_variant_get_uint32(inner);
    g_variant_unref(inner);
    return number;
}

std::optional<std::uint32_t> read_setting(GDBusConnection* bus) {
    // ReadOne is the current method; Read, which boxes the value twice, is what older portals have.
    for (const char* method : {"ReadOne", "Read"}) {
        GVariant* reply = g_dbus_connection_call_sync(bus, portal, portal_path, settings_interface, method,
                                                      g_variant_new("(ss)", appearance_namespace, color_scheme),
                                                      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms,
                                                      nullptr, nullptr);
        if (reply == nullptr) continue;
        GVariant* value = g_variant_get_child_value(reply, 0);
        const auto number = unboxed(value);
        g_variant_unref(value);
        g_variant_unref(reply);
        if (number) return number;
    }
    return std::nullopt;
}

void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        gpointer data) {
    const AppearanceCell& cell = *static_cast<AppearanceCell*>(data);
    const gchar* space = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    if (std::string(space) == appearance_namespace && std::string(key) == color_scheme) {
        if (const auto number = unboxed(value)) cell->store(from_color_scheme(*number));
    }
    g_variant_unref(value);
}

using Answered = std::shared_ptr<std::atomic<bool>>;

void watch(AppearanceCell cell, Answered answered) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    // A connection of its own: the shared one ends the whole process when the bus goes away.
    GDBusConnection* bus = nullptr;
    if (gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        bus =
            g_dbus_connection_new_for_address_sync(address,
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, nullptr);
        g_free(address);
    }
    if (bus != nullptr) {
        // Listening first, so that a change between the read and the subscription is not lost.
        // The thread holds its own reference to the cell for as long as it lives.
        g_dbus_connection_signal_subscribe(bus, portal, settings_interface, "SettingChanged", portal_path,
                                           appearance_namespace, G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed,
                                           new AppearanceCell(cell),
                                           [](gpointer p) { delete static_cast<AppearanceCell*>(p); });
        if (const auto number = read_setting(bus)) {
            Appearance expected = Appearance::Unknown;
            // A change signal that came first is newer than what the read returned.
            cell->compare_exchange_strong(expected, from_color_scheme(*number));
        }
        answered->store(true);
        GMainLoop* loop = g_main_loop_new(context, FALSE);
        g_main_loop_run(loop); // for the life of the process
    }
    answered->store(true);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

} // namespace

Appearance from_color_scheme(std::uint32_t value) { return value == 1 ? Appearance::Dark : Appearance::Light; }

AppearanceWatch watch_appearance() {
    AppearanceWatch watch{std::make_shared<std::atomic<Appearance>>(Appearance::Unknown),
                          std::make_shared<std::atomic<bool>>(true)};
    if (!session_bus_exists()) return watch;
    watch.answered->store(false);
    try {
        std::thread([cell = watch.cell, answered = watch.answered] {
            pthread_setname_np(pthread_self(), "velmor-theme");
            velmor_client::theme::watch(cell, answered);
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the palette simply stays as start-up set it.
        watch.answered->store(true);
    }
    return watch;
}

void await_first_answer(const AppearanceWatch& watch, std::chrono::milliseconds at_most) {
    const auto until = std::chrono::steady_clock::now() + at_most;
    while (!watch.answered->load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace velmor_client::theme

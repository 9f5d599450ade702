/*
 * Asks the person for a folder on a detached thread and leaves the answer in a slot shared with
 * the caller. The desktop portal is asked first, over the session bus, with a private main loop
 * that runs until its response signal arrives. Only when the portal cannot be asked does zenity
 * run as a child process. Both get the same starting folder, worked out before the thread starts,
 * and the slot leaves Pending once, with a folder or Cancelled.
 */
#include "platform/desktop/folder_picker.hpp"

#include <gio/gio.h>

#include <memory>
#include <random>
#include <system_error>
#include <thread>

namespace velmor_client::platform::desktop {

namespace fs = std::filesystem;

namespace {

constexpr const char* title = "Choose a folder";

// What the portal said: a folder, a dismissal, or nothing because there is no portal to ask.
using PortalAnswer = std::optional<FolderAnswer>;

// Lives on ask_portal's stack and is reached by on_response through a plain pointer, so the
// subscription must end before it does. The answer starts as Cancelled, and only a usable folder
// replaces it.
struct PortalWait {
    GMainLoop* loop = nullptr;
    FolderAnswer answer = Cancelled{};
};

// Runs on the picking thread, inside g_main_loop_run. Whatever the response holds, it must quit
// the loop, or ask_portal would not return.
void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                 gpointer data) {
    auto* wait = static_cast<PortalWait*>(data);
    guint32 response = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    if (response == 0 && results != nullptr) {
        const gchar** uris = nullptr;
        // The array is ours to free but its strings still belong to `results`, so g_free takes the
        // array alone and `results` is released after the last use of a string.
        if (g_variant_lookup(results, "uris", "^a&s", &uris) && uris != nullptr && uris[0] != nullptr) {
            // Gives null for an address that is not a local file, which leaves the answer
            // Cancelled.
            if (gchar* path = g_filename_from_uri(uris[0], nullptr, nullptr)) {
                wait->answer = fs::path(path);
                g_free(path);
            }
        }
        g_free(uris);
    }
    if (results != nullptr) g_variant_unref(results);
    g_main_loop_quit(wait->loop);
}

PortalAnswer ask_portal(const std::optional<fs::path>& folder) {
    GMainContext* context = g_main_context_new();
    // Signals are delivered to the context that is the thread's default at the time of
    // subscribing, so this must come before the subscription, and the loop must run on the same
    // context.
    g_main_context_push_thread_default(context);
    const auto cleanup = std::unique_ptr<GMainContext, void (*)(GMainContext*)>(context, [](GMainContext* c) {
        g_main_context_pop_thread_default(c);
        g_main_context_unref(c);
    });

    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) return std::nullopt;
    const auto bus_owner = std::unique_ptr<GDBusConnection, void (*)(GDBusConnection*)>(
        bus, [](GDBusConnection* b) { g_object_unref(b); });

    // The portal names its request object after our bus name and a token of ours; listening
    // before asking means the answer cannot slip past.
    std::string sender = g_dbus_connection_get_unique_name(bus) + 1;
    // The leading colon is already dropped and dots become underscores, as the portal does in its
    // request paths: ":1.42" gives "1_42".
    for (char& c : sender)
        if (c == '.') c = '_';
    const std::string token = "velmor" + std::to_string(std::random_device{}());
    const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;

    PortalWait wait;
    wait.loop = g_main_loop_new(context, FALSE);
    // No match rule is sent to the bus, so this relies on the response being addressed to this
    // connection.
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Request", "Response", handle.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, on_response, &wait, nullptr);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    // Sent as bytes with a closing nul rather than as text, since a path need not be valid UTF-8.
    if (folder) g_variant_builder_add(&options, "{sv}", "current_folder", g_variant_new_bytestring(folder->c_str()));

    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.FileChooser",
        "OpenFile", g_variant_new("(ssa{sv})", "", title, &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    // Stays empty when the call fails, which sends pick_folder on to zenity. A dismissed portal
    // dialog gives Cancelled instead, so the person is not asked a second time.
    PortalAnswer answer;
    if (reply != nullptr) {
        g_variant_unref(reply);
        // A response that arrived before this point is waiting in `context` and is handled as soon
        // as the loop runs.
        g_main_loop_run(wait.loop);
        answer = wait.answer;
    }
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    g_main_loop_unref(wait.loop);
    return answer;
}

FolderAnswer ask_zenity(const std::optional<fs::path>& folder) {
    const auto command = zenity_command(folder);
    std::vector<gchar*> argv;
    // These pointers borrow from `command`, which must stay unchanged until the child has been
    // run.
    for (const auto& a : command) argv.push_back(const_cast<gchar*>(a.c_str()));
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    const gboolean ran =
        g_spawn_sync(nullptr, argv.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, &out, nullptr, &status, nullptr);
    FolderAnswer answer = Cancelled{};
    // A failed start, a non-zero exit and empty output all leave the answer Cancelled.
    if (ran && g_spawn_check_wait_status(status, nullptr) && out != nullptr) {
        std::string chosen(out);
        while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
        if (!chosen.empty()) answer = fs::path(chosen);
    }
    g_free(out);
    return answer;
}

} // namespace

std::optional<fs::path> starting_folder(const std::optional<fs::path>& start) {
    if (!start || !start->is_absolute()) return std::nullopt;
    // A folder that is not there yet (the agents folder before the first agent) would send the
    // dialog to its own default place: the nearest folder above it that is there stands in.
    std::error_code ignored;
    // With only "/home/a" there, "/home/a/agents/new" is tried first, then "/home/a/agents", and
    // "/home/a" is returned.
    for (fs::path at = start->lexically_normal(); !at.empty(); at = at.parent_path()) {
        if (fs::is_directory(at, ignored)) return at;
        // The parent of the root is the root itself, so without this the loop would not end when
        // even the root fails the test.
        if (at == at.root_path()) break;
    }
    return std::nullopt;
}

std::vector<std::string> zenity_command(const std::optional<fs::path>& folder) {
    std::vector<std::string> command = {"zenity", "--file-selection", "--directory", std::string("--title=") + title};
    // A trailing slash makes zenity open the folder itself rather than select it in its parent.
    if (folder) command.push_back("--filename=" + (*folder / "").string());
    return command;
}

FolderSlot pick_folder(const std::optional<fs::path>& start) {
    auto slot = std::make_shared<FolderSlotState>();
    const auto folder = starting_folder(start);
    try {
        // The thread holds its own copies of both, so it may outlive this call and the caller may
        // drop its slot early.
        std::thread([slot, folder] {
            PortalAnswer answer = ask_portal(folder);
            slot->set(answer ? std::move(*answer) : ask_zenity(folder));
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started, so nothing else would fill the slot and the caller would see
        // Pending for ever.
        slot->set(Cancelled{});
    }
    return slot;
}

} // namespace velmor_client::platform::desktop

// The go-to palette in the headless views over an organization of 10,000 people and 10,000 groups:
// one keystroke in its field to the frame that shows the updated result list (the whole frame:
// keys, actions, the views' systems, the UI update and layout).
#include "app/shell_plugin.hpp"
#include "app/state.hpp"
#include "keys/keys.hpp"
#include "platform/desktop/native.hpp"
#include "theme/dark.hpp"
#include "town/clear.hpp"
#include "view/components.hpp"
#include "view/view_plugin.hpp"

#include <engine/app/app.hpp>
#include <engine/ecs/query.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

using namespace velmor_client;
// The signed-in person is one of kPeople: big_organization adds that actor first and then makes
// numbers 1 to 9999.
constexpr std::uint32_t kPeople = 10000, kGroups = 10000;

// Packs n big-endian into the last four bytes, so n = 258 gives byte 14 the value 1 and byte 15
// the value 2. The kind in byte 0 keeps person 7 and group 7 apart. Bytes 6 and 8 carry the
// version 4 and variant bits of a random UUID.
wire::Uuid uuid(std::uint32_t n, std::uint8_t kind) {
    wire::Uuid u;
    u.bytes[0] = kind;
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    for (int i = 0; i < 4; ++i) u.bytes[15 - i] = std::uint8_t(n >> (8 * i));
    return u;
}

// The first name changes with each n and the last name after every 12, which gives 120 pairs
// before they repeat; the number at the end keeps each name unique. For n = 25, 25 % 12 = 1 and 25
// / 12 = 2, which makes "Jon Lind 25".
std::string made_up_name(std::uint32_t n) {
    static constexpr std::array<const char*, 12> first = {"Mara", "Jon",  "Eli",  "Sana", "Tomas", "Ines",
                                                          "Kofi", "Lena", "Ravi", "Oda",  "Pavel", "Yumi"};
    static constexpr std::array<const char*, 10> last = {"Marsh", "Okafor", "Lind", "Berg",  "Costa",
                                                         "Novak", "Haas",   "Ito",  "Quinn", "Adler"};
    return std::string(first[n % first.size()]) + " " + last[(n / 12) % last.size()] + " " + std::to_string(n);
}

ledger::Snapshot big_organization() {
    ledger::Snapshot snap;
    snap.me.person.id = uuid(0, 1);
    snap.me.person.name = "Me";
    snap.me.person.handle = "me";
    snap.me.org_slug = "big";
    snap.me.org_name = "Big";
    snap.actors.push_back(snap.me.person);
    for (std::uint32_t i = 1; i < kPeople; ++i) {
        wire::Actor a;
        a.id = uuid(i, 1);
        a.name = made_up_name(i);
        a.handle = "h" + std::to_string(i);
        snap.actors.push_back(std::move(a));
    }
    for (std::uint32_t i = 0; i < kGroups; ++i) {
        wire::Conversation c;
        c.id = uuid(i, 2);
        c.kind = wire::ConversationKind::Group;
        // Groups 0, 3, 6 and so on are "team-marketing-N" and the others "team-ops-N". Each title
        // contains an m, the letter that the keystroke benchmark types.
        c.title = "team-" + std::string(i % 3 ? "ops" : "marketing") + "-" + std::to_string(i);
        c.members = {snap.me.person.id, uuid(i + 1, 1)};
        c.last_seq = i;
        snap.conversations.push_back(std::move(c));
    }
    return snap;
}

// Aborts when the headless run reports failure, so that no time is recorded for frames that did
// not run.
void frames(engine::App& app, int n) {
    if (!engine::run_headless(app, n, 1.0 / 60.0)) std::abort();
}

// The views as the program runs them, signed in, with the palette open.
void open_palette(engine::App& app) {
    setenv("VELMOR_UPDATES", "off", 1);
    setenv("VELMOR_TOKEN_STORE", "file", 1);
    theme::DARK = 0;
    engine::UiSettings ui;
    ui.headless_width = 1180;
    ui.headless_height = 780;
    app.add_plugin(engine::UiPlugin{ui});
    app.add_plugin(engine::TabNavigationPlugin{});
    app.add_plugin(view::ViewPlugin{});
    app.add_plugin(keys::KeysPlugin{});
    app.insert_resource(theme::ThemeChoice{});
    app.insert_resource(platform::desktop::Insets{});
    app.insert_resource(town::Clear{});
    // There is no native window, hence the null pointer; the size repeats the headless size given
    // to UiSettings and must change together with it.
    app.insert_resource(engine::PrimaryWindow{nullptr, {1180, 780}, 1});
    app::AppState s = app::make_state(std::nullopt);
    // The ledger is filled before the state is moved into the world, so the first frame already
    // sees the full organization. After the move, s must not be used again.
    s.ledger.snapshot(big_organization());
    s.link_up = true;
    s.dialog.reset();
    app.insert_resource(std::move(s));
    app.insert_resource(app::Presses{});
    app.add_plugin(app::ShellPlugin{});
    frames(app, 2);
    // The palette is asked for by queueing a tap instead of setting the dialog directly, so it
    // needs frames to open. The two frames before let the views start up, and the three after let
    // the palette settle before timing begins.
    app.world().resource_mut<app::Presses>().taps.push_back(app::Tap{app::Tap::Palette{}});
    frames(app, 3);
}

// Counts the direct children of the Results region, and gives 0 when there is no such region. If
// there were several, the last one visited would decide.
std::size_t result_rows(engine::World& world) {
    std::size_t n = 0;
    world.query<const view::Region>().each([&](engine::Entity e, const view::Region& r) {
        if (r.kind == view::Region::Results) n = world.children(e).size();
    });
    return n;
}

// The app lives through all iterations, and the query alternates between "m" and empty, so it
// never grows. The reported time is therefore an average of two different updates: narrowing the
// list and restoring it.
void BM_PaletteKeystroke(benchmark::State& state) {
    engine::App app;
    open_palette(app);
    bool typed = false;
    for (auto _ : state) {
        // A letter, then taking it back: each keystroke changes the query.
        if (!typed) app.world().send(engine::WindowEvent{engine::TextInput{"m"}});
        else {
            engine::KeyInput k;
            k.pressed = true;
            k.logical = "Backspace";
            app.world().send(engine::WindowEvent{k});
        }
        typed = !typed;
        frames(app, 1);
    }
    // Read once after the loop, so it belongs to the last keystroke: an odd number of iterations
    // ends with "m" in the field, an even number with the field empty.
    state.counters["rows"] = double(result_rows(app.world()));
}
BENCHMARK(BM_PaletteKeystroke)->Unit(benchmark::kMillisecond);

// The same frame with nothing typed: what the keystroke adds to it.
void BM_PaletteSteadyFrame(benchmark::State& state) {
    // Uses the same set-up as the keystroke benchmark, so subtracting this time from that one
    // leaves the cost of the changed query.
    engine::App app;
    open_palette(app);
    for (auto _ : state) frames(app, 1);
}
BENCHMARK(BM_PaletteSteadyFrame)->Unit(benchmark::kMillisecond);

} // namespace

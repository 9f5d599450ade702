// Panels over long lists in the views of a headless App at 1180 × 780 with the glass look: the
// New group panel over a directory of N people (each tenth with an agent), the Members panel of a
// group of N members, and the People panel listing N people and N / 10 invites. For each: opening
// it to its first laid-out frame, a frame in which nothing changes, a frame in which the longest
// list scrolls on by a screenful, and what the open panel costs in memory.
#include "app/shell_plugin.hpp"
#include "app/state.hpp"
#include "glass/glass_plugin.hpp"
#include "keys/keys.hpp"
#include "platform/desktop/native.hpp"
#include "theme/theme_plugin.hpp"
#include "town/clear.hpp"
#include "view/components.hpp"
#include "view/view_plugin.hpp"

#include <engine/app/app.hpp>
#include <engine/channel.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

using namespace velmor_client;
using wire::Uuid;

// The number fills the last four bytes, highest first, and the kind fills byte 0, so equal numbers
// of different kinds never collide. Kind 1 is used for people, 2 for the group, 3 for agents and 4
// for invites. Bytes 6 and 8 carry the version 4 and variant bits.
Uuid uuid(std::uint8_t kind, std::uint32_t n) {
    Uuid u;
    u.bytes[0] = kind;
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    for (int i = 0; i < 4; ++i) u.bytes[15 - i] = static_cast<std::uint8_t>(n >> (8 * i));
    return u;
}

// ME is the same id that person(0) gets, so the signed-in person is also the first entry of the
// directory.
const Uuid ME = uuid(1, 0), GROUP = uuid(2, 1);

// Names of several lengths, as a directory has them.
std::string name_of(std::uint32_t n) {
    // 8 first and 7 last names give 56 pairs, and the number makes each result unique. For n = 9,
    // 9 % 8 = 1 and 9 / 8 = 1, which makes "Grace Hopper 9".
    static const char* const first[] = {"Ada", "Grace", "Linus", "Margaret", "Ken", "Barbara", "Dennis", "Frances"};
    static const char* const last[] = {"Lovelace", "Hopper", "Hamilton", "Thompson", "Liskov", "Ritchie", "Allen"};
    return std::string(first[n % 8]) + " " + last[(n / 8) % 7] + " " + std::to_string(n);
}

// Everything follows from n, so repeated calls with one number give equal actors. Number 0 is the
// signed-in person and the only Admin.
wire::Actor person(std::uint32_t n) {
    wire::Actor a;
    a.id = uuid(1, n);
    a.kind = wire::ActorKind::Person;
    a.handle = "p" + std::to_string(n);
    a.name = n == 0 ? "Pat Doe" : name_of(n);
    a.email = a.handle + "@acme.test";
    a.role = n == 0 ? wire::Role::Admin : wire::Role::Member;
    return a;
}

ledger::Snapshot organization(std::uint32_t people) {
    ledger::Snapshot s;
    s.me.person = person(0);
    s.me.org_slug = "acme";
    s.me.org_name = "Acme";
    for (std::uint32_t i = 0; i < people; ++i) {
        s.actors.push_back(person(i));
        // True for 1, 11, 21 and so on: 5,000 people bring 500 agents, 5,500 actors in all. Each
        // agent comes right after the person who owns it.
        if (i % 10 == 1) {
            wire::Actor agent;
            agent.id = uuid(3, i);
            agent.kind = wire::ActorKind::Agent;
            agent.handle = "a" + std::to_string(i);
            agent.name = "Agent " + std::to_string(i);
            agent.owner = person(i).id;
            s.actors.push_back(std::move(agent));
        }
    }
    wire::Conversation c;
    c.id = GROUP;
    c.kind = wire::ConversationKind::Group;
    c.title = "everyone";
    // The group holds each person, the signed-in one included, but no agents, so the Members panel
    // has exactly as many members as the benchmark's argument.
    for (std::uint32_t i = 0; i < people; ++i) c.members.push_back(uuid(1, i));
    s.conversations.push_back(std::move(c));
    return s;
}

// The second field of statm is the resident size in pages, so it is multiplied by the page size:
// 25,600 pages of 4096 bytes are 100 MiB. Gives 0 when the file can't be opened or parsed.
std::size_t resident_bytes() {
    long total = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &total, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Processor time of the whole process, with all its threads added up. It can exceed the wall time
// when threads work in parallel, and it leaves out time spent waiting.
double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

enum class Which { NewGroup, Members, People };

// The Members dialog needs to know its group, so it carries GROUP. The return after the switch is
// reached only by a value outside the enum.
app::Dialog dialog_of(Which which) {
    switch (which) {
    case Which::NewGroup: return app::Dialog::NewGroup{};
    case Which::Members: return app::Dialog::Members{GROUP};
    case Which::People: return app::Dialog::People{};
    }
    return app::Dialog::Shortcuts{};
}

// The program's plugins that run without a window, with the organization stored and nothing open.
struct Workspace {
    engine::App app;
    // The benchmark's ends of the two channels whose other ends go into the app's link. Holding
    // them keeps both channels connected for as long as the workspace lives.
    engine::Sender<link::Update> updates;
    engine::Receiver<link::Command> commands;

    // Delegates so that each new channel arrives as a named pair, whose two ends the other
    // constructor can split between these members and the app's link.
    explicit Workspace(std::uint32_t people)
        : Workspace(people, engine::make_channel<link::Command>(), engine::make_channel<link::Update>()) {}
    Workspace(std::uint32_t people, std::pair<engine::Sender<link::Command>, engine::Receiver<link::Command>> c,
              std::pair<engine::Sender<link::Update>, engine::Receiver<link::Update>> u)
        : updates(std::move(u.first)), commands(std::move(c.second)) {
        setenv("VELMOR_UPDATES", "off", 1);
        engine::UiSettings ui;
        ui.headless_width = 1180;
        ui.headless_height = 780;
        app.add_plugin(engine::UiPlugin{ui});
        app.add_plugin(engine::TabNavigationPlugin{});
        app.add_plugin(theme::ThemePlugin{});
        app.add_plugin(glass::GlassPlugin{});
        app.add_plugin(view::ViewPlugin{});
        app.add_plugin(keys::KeysPlugin{});
        app.insert_resource(platform::desktop::Insets{});
        app.insert_resource(town::Clear{});
        app.insert_resource(engine::PrimaryWindow{nullptr, {1180, 780}, 1});
        app::AppState s = app::make_state(std::nullopt);
        s.dialog.reset();
        // The app takes the sending end of commands and the receiving end of updates, the opposite
        // halves to those kept in the members. Each half is moved exactly once.
        s.link.emplace(link::Link{std::move(c.first), std::move(u.second)});
        ledger::Snapshot snapshot = organization(people);
        // The people are copied out of the snapshot here because the ledger takes it over further
        // down. Agents are left out, so the People panel gets one entry for each person.
        for (const wire::Actor& a : snapshot.actors)
            if (a.kind == wire::ActorKind::Person) s.people.push_back(a);
        for (std::uint32_t i = 0; i < people / 10; ++i) {
            wire::Invite invite;
            invite.id = uuid(4, i);
            invite.email = "new" + std::to_string(i) + "@acme.test";
            invite.expires_at = wire::DateTime{1'800'000'000, 0};
            s.invites.push_back(std::move(invite));
        }
        s.ledger.snapshot(std::move(snapshot));
        s.mode = app::ComposerMode::Conversation;
        // The group stays the open conversation under each of the panels.
        s.open_id = GROUP;
        app.insert_resource(std::move(s));
        app.insert_resource(app::Presses{});
        app.add_plugin(app::ShellPlugin{});
        // Runs the start-up work now, so that the benchmarks don't count it as part of opening a
        // panel.
        frames(3);
    }
    app::AppState& state() { return app.world().resource_mut<app::AppState>(); }
    void frames(int n) { (void)engine::run_headless(app, n, 1.0 / 60.0); }
    // Only changes the state and marks the panel as dirty; nothing is built until frames runs. The
    // same holds for close.
    void open(Which which) {
        state().dialog = dialog_of(which);
        state().dirty_panel = true;
    }
    void close() {
        state().dialog.reset();
        state().dirty_panel = true;
    }
    // Finds the entity that carries view::Up, or returns an empty entity when no panel is up,
    // which callers must test before use.
    engine::Entity sheet() {
        engine::Entity found;
        app.world().query<const view::Up>().each([&](engine::Entity e, const view::Up&) { found = e; });
        return found;
    }
    std::size_t panel_nodes() {
        const engine::Entity up = sheet();
        return up ? app.world().descendants(up).size() : 0;
    }
    // The scrolling node under the sheet with the most content below its view.
    engine::Entity longest_list() {
        engine::Entity best;
        // Starts below zero so that a list whose content just fits, with room 0, can still be
        // chosen. Of equal lists the first one found wins. Content 3,000 high in a view of 600
        // counts as 2,400.
        float most = -1;
        const engine::Entity up = sheet();
        if (!up) return best;
        for (engine::Entity e : app.world().descendants(up)) {
            if (!app.world().has<engine::ui::ScrollPosition>(e)) continue;
            const engine::ui::Node* n = engine::ui::node_of(app.world(), e);
            const float room = n ? n->computed.content_size.y - n->computed.size.y : 0;
            if (room > most) {
                most = room;
                best = e;
            }
        }
        return best;
    }
};

// Each iteration closes the panel and runs two frames with the clock stopped, so that every
// opening starts from a closed panel. The last one stays open, which lets panel_nodes be counted
// after the loop.
void open_to_first_frame(benchmark::State& state, Which which) {
    Workspace w(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        w.close();
        w.frames(2);
        state.ResumeTiming();
        w.open(which);
        w.frames(1);
    }
    state.counters["panel_nodes"] = static_cast<double>(w.panel_nodes());
}

void steady_frame(benchmark::State& state, Which which) {
    Workspace w(static_cast<std::uint32_t>(state.range(0)));
    w.open(which);
    // Ten frames let the opening work finish first, so the loop measures a panel at rest. The time
    // reported is processor time, which depends less on other load on the machine.
    w.frames(10);
    for (auto _ : state) {
        const double before = cpu_seconds();
        w.frames(1);
        state.SetIterationTime(cpu_seconds() - before);
    }
}

void scrolling_frame(benchmark::State& state, Which which) {
    Workspace w(static_cast<std::uint32_t>(state.range(0)));
    w.open(which);
    w.frames(10);
    float step = 240;
    for (auto _ : state) {
        // Looked up anew for each frame in case the views have replaced the entity, and before the
        // clock is read, so that walking the panel's nodes is not counted.
        const engine::Entity list = w.longest_list();
        if (auto* scroll = list ? w.app.world().get_mut<engine::ui::ScrollPosition>(list) : nullptr) {
            const engine::ui::Node* n = engine::ui::node_of(w.app.world(), list);
            // The computed sizes are multiplied by the inverse scale factor to bring them to the
            // units of the scroll offset. At the scale of 1 used here the number stays the same.
            const float room = n ? (n->computed.content_size.y - n->computed.size.y) * n->computed.inverse_scale_factor
                                 : 0;
            // Turns round at either end so that each frame really scrolls. With room 500 the
            // offset goes 240, 480, then back to 240 and 0, and down again.
            if (scroll->offset.y + step > room || scroll->offset.y + step < 0) step = -step;
            scroll->offset.y += step;
        }
        const double before = cpu_seconds();
        w.frames(1);
        state.SetIterationTime(cpu_seconds() - before);
    }
    state.counters["panel_nodes"] = static_cast<double>(w.panel_nodes());
}

void open_panel_memory(benchmark::State& state, Which which) {
    for (auto _ : state) {
        // A new workspace inside the loop gives a baseline in which this panel has never been
        // opened. The benchmark is registered for one iteration, since memory freed by an earlier
        // workspace could be reused and hide the growth.
        Workspace w(static_cast<std::uint32_t>(state.range(0)));
        w.frames(2);
        const std::size_t before = resident_bytes();
        w.open(which);
        w.frames(3);
        const std::size_t after = resident_bytes();
        // Both sizes become double before the subtraction, because a shrinking process would wrap
        // round in size_t: 300 MiB before and 296 after gives -4.
        state.counters["panel_MB"] = (static_cast<double>(after) - static_cast<double>(before)) / (1024.0 * 1024.0);
        state.counters["total_MB"] = static_cast<double>(after) / (1024.0 * 1024.0);
        state.counters["panel_nodes"] = static_cast<double>(w.panel_nodes());
    }
}

// Makes four functions for a panel and registers each at 5,000 and 50,000 people; NAME becomes
// part of the benchmark's name, as in BM_NewGroup_Memory. The two Cpu benchmarks need
// UseManualTime because their bodies report time through SetIterationTime. The iteration counts
// are fixed, so the library doesn't search for its own.
#define PANEL_BENCHES(NAME, WHICH)                                                                                    \
    void BM_##NAME##_OpenToFirstFrame(benchmark::State& s) { open_to_first_frame(s, WHICH); }                        \
    BENCHMARK(BM_##NAME##_OpenToFirstFrame)->Arg(5'000)->Arg(50'000)->Iterations(3)->Unit(benchmark::kMillisecond);  \
    void BM_##NAME##_SteadyFrameCpu(benchmark::State& s) { steady_frame(s, WHICH); }                                 \
    BENCHMARK(BM_##NAME##_SteadyFrameCpu)->Arg(5'000)->Arg(50'000)->Iterations(20)->UseManualTime()->Unit(           \
        benchmark::kMillisecond);                                                                                    \
    void BM_##NAME##_ScrollingFrameCpu(benchmark::State& s) { scrolling_frame(s, WHICH); }                           \
    BENCHMARK(BM_##NAME##_ScrollingFrameCpu)->Arg(5'000)->Arg(50'000)->Iterations(20)->UseManualTime()->Unit(        \
        benchmark::kMillisecond);                                                                                    \
    void BM_##NAME##_Memory(benchmark::State& s) { open_panel_memory(s, WHICH); }                                    \
    BENCHMARK(BM_##NAME##_Memory)->Arg(5'000)->Arg(50'000)->Iterations(1)->Unit(benchmark::kMillisecond);

PANEL_BENCHES(NewGroup, Which::NewGroup)
PANEL_BENCHES(Members, Which::Members)
PANEL_BENCHES(People, Which::People)

} // namespace

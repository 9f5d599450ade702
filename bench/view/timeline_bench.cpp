// The timeline of a conversation of 10,000 events (messages of several lengths, steps of turns,
// member changes) in the views of a headless App at 1180 × 780 with the glass look: opening it
// to its first laid-out frame, one message arriving to the next frame, a frame in which nothing
// changes, and what the open conversation's nodes cost in memory.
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

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace velmor_client;
using wire::Uuid;

// Byte 0 separates the kinds (1 for actors, 2 for the conversation, 3 for tasks) and the last four
// bytes hold n, highest first. Equal arguments give equal ids, which is how events refer to the
// actors and tasks made elsewhere.
Uuid uuid(std::uint8_t kind, std::uint32_t n) {
    Uuid u;
    u.bytes[0] = kind;
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    for (int i = 0; i < 4; ++i) u.bytes[15 - i] = static_cast<std::uint8_t>(n >> (8 * i));
    return u;
}

const Uuid ME = uuid(1, 0), CONVERSATION = uuid(2, 1);
const wire::DateTime START = *wire::DateTime::parse("2026-03-01T08:00:00Z");
// Shared by the stored history, the conversation's last_seq and the first number of an appended
// message; these must agree for new messages to follow on without a gap.
constexpr std::int64_t EVENTS = 10'000;

wire::Json said(std::string text) { return wire::Json(wire::Json::Object{{"text", wire::Json(std::move(text))}}); }

wire::Event message(std::int64_t seq, const Uuid& actor, std::string text) {
    wire::Event e;
    e.seq = seq;
    e.kind = wire::EventKind::Message;
    e.conversation = CONVERSATION;
    e.actor = actor;
    e.body = said(std::move(text));
    // Events lie 97 seconds apart, so 10,000 of them span 970,000 seconds, a little over 11 days,
    // and the timeline crosses several dates.
    e.at = wire::DateTime{START.seconds + seq * 97, 0};
    return e;
}

// Repeats the phrase between 1 and 40 times, the same for a given seq on each run. 7919 % 40 is
// 39, so seq 1 gets 40 repeats, seq 2 gets 39 and seq 40 gets 1; any 40 messages in a row have
// each length once.
std::string words(std::int64_t seq) {
    std::string text = "Message " + std::to_string(seq) + ":";
    for (std::int64_t i = 0; i < 1 + (seq * 7919) % 40; ++i) text += " about the launch";
    return text;
}

// Builds each event as a message first, then turns some into other kinds by overwriting kind and
// body. The sequence numbers rise from 1 without gaps.
std::vector<wire::Event> history() {
    std::vector<wire::Event> events;
    for (std::int64_t seq = 1; seq <= EVENTS; ++seq) {
        // The senders go round actors 1 to 4, and ME never writes. Neighbouring events therefore
        // come from different actors.
        wire::Event e = message(seq, uuid(1, 1 + static_cast<std::uint32_t>(seq % 4)), words(seq));
        if (seq % 10 == 3) {
            e.kind = wire::EventKind::Step;
            // The steps at 3, 13, 23, 33 and 43 share task 0, those from 53 to 93 task 1, so each
            // task has five steps.
            e.task = uuid(3, static_cast<std::uint32_t>(seq / 50));
            e.body = wire::Json(wire::Json::Object{{"type", wire::Json("tool_call")},
                                                   {"id", wire::Json("s" + std::to_string(seq))},
                                                   {"title", wire::Json("read a file")},
                                                   {"status", wire::Json("completed")}});
        } else if (seq % 50 == 0) {
            // Closes the task whose steps came just before: seq 50 closes task 0, seq 100 task 1
            // and seq 10,000 task 199. No task is left open at the end.
            e.body = wire::Json(wire::Json::Object{
                {"text", wire::Json("done")},
                {"closes", wire::Json(uuid(3, static_cast<std::uint32_t>(seq / 50 - 1)).to_string())}});
        } else if (seq % 97 == 0) {
            // Reached at 97, 194, 291 and so on, unless an earlier branch took the number: 873
            // ends in 3 and stays a step.
            e.kind = wire::EventKind::MemberChanged;
            e.body = wire::Json(wire::Json::Object{{"added", wire::Json(uuid(1, 5).to_string())}});
        }
        events.push_back(std::move(e));
    }
    return events;
}

ledger::Snapshot organization() {
    ledger::Snapshot s;
    s.me.person.id = ME;
    s.me.person.name = "Pat Doe";
    s.me.person.handle = "pat";
    s.me.org_slug = "acme";
    s.actors.push_back(s.me.person);
    for (std::uint32_t i = 1; i <= 5; ++i) {
        wire::Actor a;
        a.id = uuid(1, i);
        // Actor 4 is the one agent; since the history's senders rotate, a quarter of the events
        // come from it.
        a.kind = i == 4 ? wire::ActorKind::Agent : wire::ActorKind::Person;
        a.handle = "h" + std::to_string(i);
        a.name = "Person " + std::to_string(i);
        s.actors.push_back(std::move(a));
    }
    wire::Conversation c;
    c.id = CONVERSATION;
    c.kind = wire::ConversationKind::Group;
    c.title = "launch";
    c.members = {ME, uuid(1, 1), uuid(1, 2), uuid(1, 3), uuid(1, 4)};
    // Matches the last event that history makes, so the snapshot and the stored events agree on
    // where the conversation ends.
    c.last_seq = EVENTS;
    s.conversations.push_back(std::move(c));
    return s;
}

// Pages from the second field of statm times the page size. Gives 0 if the file can't be opened or
// read as two numbers.
std::size_t resident_bytes() {
    long total = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &total, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Counts all threads of the process, so work that a frame hands to other threads is included, as
// long as it is done before the second reading.
double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The program's plugins that run without a window, with the 10,000 events stored and nothing open.
struct Workspace {
    engine::App app;
    // The outer ends of the app's link. BM_AppendedMessageToNextFrame sends through updates as a
    // server connection would; commands is held so that its channel keeps a receiver.
    engine::Sender<link::Update> updates;
    engine::Receiver<link::Command> commands;

    // Makes the channels as arguments, so that the second constructor can name them and move each
    // half to its own owner.
    Workspace() : Workspace(engine::make_channel<link::Command>(), engine::make_channel<link::Update>()) {}
    Workspace(std::pair<engine::Sender<link::Command>, engine::Receiver<link::Command>> c,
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
        s.link.emplace(link::Link{std::move(c.first), std::move(u.second)});
        // The snapshot goes in before the history because it brings the conversation and the
        // actors that the events refer to.
        s.ledger.snapshot(organization());
        s.ledger.history(CONVERSATION, history(), false);
        app.insert_resource(std::move(s));
        app.insert_resource(app::Presses{});
        app.add_plugin(app::ShellPlugin{});
        frames(3);
    }
    app::AppState& state() { return app.world().resource_mut<app::AppState>(); }
    void frames(int n) { (void)engine::run_headless(app, n, 1.0 / 60.0); }
    // Uses the app's own function for opening, so what it prepares in the state is part of the
    // timed opening. The nodes appear in the frames that follow.
    void open() { app::open_conversation(state(), app::Target{false, CONVERSATION}); }
    void close() {
        // Leaving conversation mode is not enough by itself: the dirty flag asks the views to redo
        // the timeline in the next frame.
        state().mode = app::ComposerMode::Nothing;
        state().dirty_timeline = true;
    }
    // Counts everything below the Timeline region, not just its direct children, and gives 0 when
    // there is no such region.
    std::size_t timeline_nodes() {
        std::size_t n = 0;
        app.world().query<const view::Region>().each([&](engine::Entity e, const view::Region& r) {
            if (r.kind == view::Region::Timeline) n = app.world().descendants(e).size();
        });
        return n;
    }
};

void BM_OpenToFirstLaidOutFrame(benchmark::State& state) {
    Workspace w;
    for (auto _ : state) {
        // Closing and its two frames run with the clock stopped, so each timed opening starts from
        // an empty view with the events already stored.
        state.PauseTiming();
        w.close();
        w.frames(2);
        state.ResumeTiming();
        w.open();
        w.frames(1);
    }
    state.counters["timeline_nodes"] = static_cast<double>(w.timeline_nodes());
}
BENCHMARK(BM_OpenToFirstLaidOutFrame)->Unit(benchmark::kMillisecond);

void BM_AppendedMessageToNextFrame(benchmark::State& state) {
    Workspace w;
    w.open();
    w.frames(5);
    // The first arrival is number 10,001. The messages stay in the conversation, so it is one
    // longer after each iteration and later iterations work on a slightly longer history.
    std::int64_t seq = EVENTS;
    for (auto _ : state) {
        ++seq;
        // The message comes in through the link's channel and not straight into the ledger, so the
        // frame's time covers receiving it, storing it and laying it out.
        w.updates.send(link::Update{link::Update::Frame{wire::Frame{message(seq, uuid(1, 2), words(seq))}}});
        w.frames(1);
    }
    state.counters["timeline_nodes"] = static_cast<double>(w.timeline_nodes());
}
BENCHMARK(BM_AppendedMessageToNextFrame)->Unit(benchmark::kMillisecond);

void BM_SteadyFrameCpu(benchmark::State& state) {
    Workspace w;
    w.open();
    // Lets the opening work settle before any frame is measured.
    w.frames(10);
    for (auto _ : state) {
        const double before = cpu_seconds();
        w.frames(1);
        // Only the frame lies between the two clock readings. SetIterationTime needs the
        // UseManualTime in the registration below.
        state.SetIterationTime(cpu_seconds() - before);
    }
}
BENCHMARK(BM_SteadyFrameCpu)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenConversationNodeMemory(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the loop so that the first reading already includes the stored events but
        // no timeline. The difference is then what opening adds, not what the history itself
        // takes.
        Workspace w;
        w.frames(2);
        const std::size_t before = resident_bytes();
        w.open();
        w.frames(3);
        const std::size_t after = resident_bytes();
        // Subtracted as doubles, since the resident size may also fall and an unsigned difference
        // would wrap round.
        state.counters["node_MB"] = (static_cast<double>(after) - static_cast<double>(before)) / (1024.0 * 1024.0);
        state.counters["timeline_nodes"] = static_cast<double>(w.timeline_nodes());
    }
}
BENCHMARK(BM_OpenConversationNodeMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

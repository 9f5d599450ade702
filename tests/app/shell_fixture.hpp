#pragma once
// A headless shell: an App with the shell's and the keys' plugins, UI entities whose queued edits
// the real UI update applies after the actions, and the workers' real handles whose other ends
// the test holds. A small organization to work in: the signed-in admin "me", Ann and Bob, the
// agents fox (mine) and owl (Ann's), a group "launch-plan", a direct message with Ann, a group
// that was left, and two runners.
#include "app/shell_plugin.hpp"
#include "app/state.hpp"
#include "keys/keys.hpp"
#include "theme/dark.hpp"

#include <engine/app/app.hpp>
#include <engine/ecs/query.hpp>
#include <engine/channel.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>

#include <gtest/gtest.h>
#include <velmor_test/ids.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace shell_test {

namespace app = velmor_client::app;
namespace link = velmor_client::link;
namespace signin = velmor_client::signin;
namespace hosting = velmor_client::hosting;
namespace wire = velmor_client::wire;
namespace fs = std::filesystem;
using app::Dialog;
using app::SignInStep;
using app::Tap;
using wire::Uuid;

inline Uuid id(int n) { return *Uuid::parse(velmor_test::id_text(n)); }

// Ids of the organization.
inline const Uuid ME = id(1), ANN = id(2), BOB = id(3), FOX = id(4), OWL = id(5);
inline const Uuid LAUNCH = id(10), DM_ANN = id(11), OLD = id(12);
inline const Uuid BOX = id(20), SHARED = id(21), ANNS_BOX = id(22);
inline const Uuid TASK = id(30);

inline wire::Actor actor(Uuid who, wire::ActorKind kind, std::string handle, std::string name,
                         std::optional<Uuid> owner = std::nullopt) {
    wire::Actor a;
    a.id = who;
    a.kind = kind;
    a.handle = std::move(handle);
    a.name = std::move(name);
    a.owner = owner;
    return a;
}

inline std::unique_ptr<velmor_client::ledger::Snapshot> organization() {
    auto s = std::make_unique<velmor_client::ledger::Snapshot>();
    s->me.person = actor(ME, wire::ActorKind::Person, "me", "Me");
    s->me.person.role = wire::Role::Admin;
    s->me.org_slug = "acme";
    s->me.org_name = "Acme";
    s->actors = {s->me.person, actor(ANN, wire::ActorKind::Person, "ann", "Ann Lee"),
                 actor(BOB, wire::ActorKind::Person, "bob", "Bob Stone"),
                 actor(FOX, wire::ActorKind::Agent, "fox", "Fox", ME),
                 actor(OWL, wire::ActorKind::Agent, "owl", "Owl", ANN)};
    wire::Conversation launch;
    launch.id = LAUNCH;
    launch.kind = wire::ConversationKind::Group;
    launch.title = "launch-plan";
    launch.members = {ME, ANN, FOX};
    launch.last_seq = 7;
    launch.last_read_seq = 5;
    launch.unread = 2;
    wire::Conversation dm;
    dm.id = DM_ANN;
    dm.kind = wire::ConversationKind::DirectMessage;
    dm.members = {ME, ANN};
    dm.last_seq = 3;
    dm.last_read_seq = 3;
    wire::Conversation old;
    old.id = OLD;
    old.kind = wire::ConversationKind::Group;
    old.title = "Old Days";
    old.members = {ME, BOB};
    old.left = true;
    s->conversations = {launch, dm, old};
    wire::Runner box{BOX, "box", ME, std::nullopt, true, std::nullopt};
    wire::Runner shared{SHARED, "Shared", std::nullopt, std::nullopt, false, std::nullopt};
    wire::Runner anns{ANNS_BOX, "ann-box", ANN, std::nullopt, true, std::nullopt};
    s->runners = {box, shared, anns};
    wire::Task task;
    task.id = TASK;
    task.conversation = LAUNCH;
    task.waiter = ME;
    task.assignee = FOX;
    s->tasks = {task};
    return s;
}

// The other ends of the workers' queues.
struct LinkEnd {
    engine::Receiver<link::Command> commands;
    engine::Sender<link::Update> updates;
};
struct SignInEnd {
    engine::Receiver<signin::Ask> asks;
    engine::Sender<signin::Told> told;
};
struct HostingEnd {
    engine::Receiver<hosting::Ask> asks;
    engine::Sender<hosting::News> news;
};

template <class T> std::vector<T> drain(engine::Receiver<T>& r) {
    std::vector<T> out;
    while (auto one = r.try_take()) out.push_back(std::move(*one));
    return out;
}

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmor-shell-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "settings");
        setenv("VELMOR_HOME", (root / "settings").c_str(), 1);
        setenv("HOME", root.c_str(), 1);
        setenv("VELMOR_TOKEN_STORE", "file", 1);
        setenv("VELMOR_UPDATES", "off", 1);
        velmor_client::theme::DARK = 0;

        sign_in_file = root / "settings" / "sign-in.json";
        app.add_plugin(app::ShellPlugin{});
        app.add_plugin(velmor_client::keys::KeysPlugin{});
        app.insert_resource(velmor_client::theme::ThemeChoice{});
        app::AppState s = app::make_state(sign_in_file);
        s.open_url = [this](const std::string& address) { opened.push_back(address); };
        app.insert_resource(std::move(s));
        // The UI's own update applies the queued edits after the shell's systems, as in the program.
        app.add_systems(engine::Schedule::PostUpdate, engine::system("ui", [](engine::World& w) {
                            engine::ui::sync(w);
                            engine::ui::update(w.resource_mut<engine::ui::UiTree>());
                            engine::ui::sync(w);
                        }));
    }
    void TearDown() override { fs::remove_all(root); }

    app::AppState& state() { return app.world().resource_mut<app::AppState>(); }
    engine::ui::UiTree& tree() { return app.world().resource_mut<engine::ui::UiTree>(); }
    std::vector<Tap>& presses() { return app.world().resource_mut<app::Presses>().taps; }

    void frames(int n = 1) { ASSERT_TRUE(engine::run_headless(app, n, 1.0 / 60.0)); }
    float now() { return app.world().resource<engine::Time>().elapsed_f32(); }

    // Performs the taps in the next frame (their follow-ups wait for the frame after).
    void press(std::vector<Tap> taps) {
        for (auto& t : taps) presses().push_back(std::move(t));
        frames();
    }
    void key(engine::KeyInput input) {
        app.world().send(engine::WindowEvent{std::move(input)});
        frames();
    }

    engine::Entity field(app::Field::Kind kind, std::string text = {}, std::uint8_t option = 0) {
        engine::ui::EditableText edit(std::move(text));
        edit.multi_line = true;
        return app.world().spawn(engine::ui::UiNode{}, std::move(edit), app::Field{kind, option});
    }
    engine::ui::EditableText& edit(engine::Entity field) {
        return *app.world().get_mut<engine::ui::EditableText>(field);
    }
    // Despawns every field, as a view that goes away would.
    void clear_fields() {
        for (engine::Entity e : app.world().query<const app::Field>().entities()) app.world().despawn(e);
    }
    std::string text(engine::Entity field) { return app.world().get<engine::ui::EditableText>(field)->text; }
    void focus(engine::Entity field) { engine::ui::set_focus(app.world(), field, engine::ui::FocusCause::Pointer); }

    LinkEnd with_link() {
        auto [cs, cr] = engine::make_channel<link::Command>();
        auto [us, ur] = engine::make_channel<link::Update>();
        state().link.emplace(link::Link{std::move(cs), std::move(ur)});
        return LinkEnd{std::move(cr), std::move(us)};
    }
    SignInEnd with_sign_in(SignInStep step = SignInStep::Email{}) {
        auto [as, ar] = engine::make_channel<signin::Ask>();
        auto [ts, tr] = engine::make_channel<signin::Told>();
        state().sign_in.emplace(app::RunningSignIn{signin::SignIn{std::move(as), std::move(tr)}, std::move(step)});
        return SignInEnd{std::move(ar), std::move(ts)};
    }
    HostingEnd with_hosting() {
        auto [as, ar] = engine::make_channel<hosting::Ask>();
        auto [ns, nr] = engine::make_channel<hosting::News>();
        state().hosting.emplace(hosting::Hosting{std::move(as), std::move(nr)});
        return HostingEnd{std::move(ar), std::move(ns)};
    }

    // Signed in and up: a link whose first snapshot is the organization; the commands that the
    // snapshot's frame caused are drained.
    LinkEnd signed_in() {
        LinkEnd end = with_link();
        end.updates.send(link::Update{link::Update::Snapshot{organization()}});
        frames();
        drain(end.commands);
        return end;
    }

    engine::App app;
    fs::path root, sign_in_file;
    std::vector<std::string> opened;
};

// The commands of one kind, in the order sent.
template <class K> std::vector<K> only(const std::vector<link::Command>& sent) {
    std::vector<K> out;
    for (const auto& c : sent)
        if (const auto* k = std::get_if<K>(&c.value)) out.push_back(*k);
    return out;
}

// Takes a real worker's handle out of the state and waits (a few seconds at most) until the
// worker has ended, so that no worker thread outlives the test.
template <class T> void wait_until_closed(engine::Receiver<T>& from) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!from.closed() && std::chrono::steady_clock::now() < until) {
        while (from.try_take()) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
inline void end_worker(std::optional<link::Link>& handle) {
    if (!handle) return;
    link::Link taken = std::move(*handle);
    handle.reset();
    taken.commands.close();
    wait_until_closed(taken.updates);
}
inline void end_worker(std::optional<app::RunningSignIn>& running) {
    if (!running) return;
    signin::SignIn taken = std::move(running->handle);
    running.reset();
    taken.asks.close();
    wait_until_closed(taken.told);
}

template <class C> const C* as(const link::Command& c) { return std::get_if<C>(&c.value); }
template <class A> const A* as(const hosting::Ask& a) { return std::get_if<A>(&a.what); }
template <class A> const A* as(const signin::Ask& a) { return std::get_if<A>(&a.what); }

} // namespace shell_test

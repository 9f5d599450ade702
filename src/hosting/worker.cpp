/*
 * Runs hosting on a detached thread with its own io_context; asks come in over one channel and
 * news goes out over another. The serve coroutine first has to learn the org from the server, then
 * builds the Host and loops over runner events, asks and a periodic look at the slots. Asks and
 * events ring one shared Notice through Wake, which posts onto the runtime, so the Host is touched
 * on the worker thread alone. Once the asks channel closes, the slots are stopped, serve returns,
 * and its completion stops the context.
 */
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <velmor_sdk/within.hpp>

#include "hosting/start.hpp"
#include "hosting/host.hpp"
#include "hosting/runs.hpp"

namespace velmor_client::hosting {

namespace asio = boost::asio;

namespace {

// Wakes the main loop from any thread, for as long as the worker's runtime lives.
struct Wake {
    explicit Wake(asio::any_io_executor ex) : ex(ex), notice(std::make_shared<Notice>(ex)) {}
    // Guards ex and notice, since off runs on the worker while another thread may be in poke.
    std::mutex lock;
    std::optional<asio::any_io_executor> ex;
    std::shared_ptr<Notice> notice;

    void poke() {
        std::lock_guard held(lock);
        // Posted, not called, so that notify runs on the runtime's thread; the captured pointer
        // keeps the notice alive until then. After off this does nothing.
        if (ex) asio::post(*ex, [n = notice] { n->notify(); });
    }
    // The notice's timer belongs to the runtime, so it goes while the runtime still lives.
    void off() {
        std::lock_guard held(lock);
        ex.reset();
        notice.reset();
    }
};

using Asks = engine::Receiver<Ask>;

// Ends the pause between tries at the server; the main loop ends on closed asks alone.
bool dropped(const Asks& asks, const NewsOut& news) { return asks.closed() || news.receiver_gone(); }

void look_and_tell(Host& host) {
    host.look_all();
    host.tell();
}

// One overload per ask, so an ask added without its answer does not build.
asio::awaitable<void> act(Host& host, Ask::Start start) {
    // A slot still setting up is left alone, so a second Start begins no second setup. A known
    // slot without a runner is set up again.
    auto it = host.slots.find(start.slot);
    if (it == host.slots.end()) host.set_up(start.slot);
    else if (it->second.view.state.is<SlotState::SettingUp>()) {
    } else if (it->second.view.runner) host.run(start.slot);
    else host.set_up(start.slot);
    look_and_tell(host);
    co_return;
}

asio::awaitable<void> act(Host& host, Ask::Stop stop) {
    co_await stop_slot(host, stop.slot);
    // Looked up only after the wait, because the map may have changed while stop_slot was
    // suspended.
    if (auto it = host.slots.find(stop.slot); it != host.slots.end()) mark_off(it->second.view.path);
    look_and_tell(host);
}

asio::awaitable<void> act(Host& host, Ask::Revoke gone) { co_await revoke(host, gone.slot); }

asio::awaitable<void> act(Host& host, Ask::Set set) {
    auto it = host.slots.find(set.slot);
    if (it == host.slots.end()) co_return;
    if (auto done = set_slot_setting(it->second.view.path, set.key, set.value); !done)
        report_text(host.news, done.error(), phrase_setting);
    look_and_tell(host);
}

asio::awaitable<void> act(Host& host, Ask::Folder folder) {
    auto it = host.slots.find(folder.slot);
    if (it == host.slots.end()) co_return;
    std::error_code ec;
    // With the error code a failure becomes news instead of an exception. A directory that already
    // exists is no error, and the setting is written only once the folder is there.
    std::filesystem::create_directories(folder.path, ec);
    if (ec) {
        report_text(host.news, ec.message(), phrase_folder);
    } else if (auto done = set_slot_folder(it->second.view.path, folder.agent, folder.handle, folder.path); !done) {
        report_text(host.news, done.error(), phrase_folder);
    }
    look_and_tell(host);
}

asio::awaitable<void> act(Host& host, Ask::Refresh) {
    look_and_tell(host);
    co_return;
}

asio::awaitable<void> answer(Host& host, Ask request) {
    co_await std::visit([&](auto& what) { return act(host, std::move(what)); }, request.what);
}

asio::awaitable<void> serve(velmor_sdk::Client client, Setup setup, Asks asks, NewsOut news,
                            std::shared_ptr<Wake> wake) {
    auto ex = co_await asio::this_coro::executor;
    // The reference holds for as long as serve runs: off drops the notice only after io.run has
    // returned.
    auto& notice = *wake->notice;
    asks.set_waker([wake] { wake->poke(); });

    std::string org;
    for (;;) {
        // A stalled answer counts as no answer, so that hosting still starts once the Kestrune is back.
        auto asked = co_await velmor_sdk::within(setup.times.limit, client.get("/v1/me"));
        // An answer that is not a JSON object (a proxy's page, a torn body) is no answer either:
        // naming the slot files after "org" on its word would lose the slots already here.
        if (asked && *asked && (*asked)->is_object()) {
            const std::string* given = (*asked)->text("org_slug");
            org = given != nullptr ? *given : "org";
            // A slug with nothing file-worthy in it would leave files named ".json".
            if (hosting::slug(org).empty()) org = "org";
            break;
        }
        // Only a refusal ends hosting here; a timeout or another error leads to the next try.
        if (asked && !*asked && (*asked).error().is(velmor_sdk::Error::Kind::Refused)) {
            report_text(news, (*asked).error().message(), phrase_host);
            co_return;
        }
        // Fixed before the loop, since each poke wakes the wait early. An ask arriving meanwhile
        // stays queued and doesn't shorten the pause.
        auto deadline = Clock::now() + setup.times.me_retry;
        while (Clock::now() < deadline && !dropped(asks, news)) co_await notice.wait_until(deadline);
        if (dropped(asks, news)) co_return;
    }

    std::vector<Pair> login_env;
    if (setup.login_shell) login_env = co_await capture_env(setup.times.capture);

    auto [events, happenings] = engine::make_channel<Event>();
    happenings.set_waker([wake] { wake->poke(); });
    // Worked out before the setup is moved into the Host.
    auto hosted = folder(setup.dir, client.base());
    Host host{
        client, std::move(setup), std::move(hosted), std::move(org), std::move(login_env), std::move(events), news, {},
        ex};
    host.find();
    host.tell();
    asio::co_spawn(ex, check_version(host.command({"--version", "--json"}), client, news), asio::detached);

    auto next_tick = Clock::now();
    // Each round drains the events, then takes at most one ask and starts over, so events go
    // before the next ask and a tick waits until no ask is queued.
    for (;;) {
        while (auto event = happenings.try_take()) host.happened(std::move(*event));
        if (auto request = asks.try_take()) {
            co_await answer(host, std::move(*request));
            continue;
        }
        // Tested only when no ask could be taken, so those already queued are still answered.
        if (asks.closed()) break;
        if (Clock::now() >= next_tick) {
            bool changed = false;
            // look stands left of the ||, so every slot is looked at even after one has changed.
            for (const auto& [n, _] : host.slots) changed = host.look(n) || changed;
            if (changed) host.tell();
            // Counted from the last due time, not from now, so late ticks are caught up: with a
            // tick of 5 s due at 100 and reached at 107, the next is 105, which runs at once, then
            // 110.
            next_tick += host.setup.times.tick;
            continue;
        }
        co_await notice.wait_until(next_tick);
    }
    std::vector<std::uint32_t> numbers;
    // The numbers are copied first because stop_slot suspends, and the map may change during a
    // walk over it.
    for (const auto& [n, _] : host.slots) numbers.push_back(n);
    for (auto n : numbers) co_await stop_slot(host, n);
    happenings.set_waker(nullptr);
}

void thread_main(velmor_sdk::Client client, Setup setup, Asks asks, NewsOut news) {
    asio::io_context io(1);
    auto wake = std::make_shared<Wake>(io.get_executor());
    // The handler runs whether serve returns or throws; without the stop, work still spawned could
    // keep run from returning.
    asio::co_spawn(io, serve(std::move(client), std::move(setup), std::move(asks), std::move(news), wake),
                   [&io](std::exception_ptr) { io.stop(); });
    io.run();
    // Whatever is still spawned (a registration, the version check) ends with the runtime.
    wake->off();
}

} // namespace

Hosting start(velmor_sdk::Client client, Setup setup) {
    ignore_sigpipe();
    auto [asks_in, asks] = engine::make_channel<Ask>();
    auto [news, news_out] = engine::make_channel<News>();
    try {
        std::thread worker(thread_main, std::move(client), std::move(setup), std::move(asks), std::move(news));
        // Linux allows 15 characters for a thread's name and refuses longer ones; this has 14.
        pthread_setname_np(worker.native_handle(), "velmor-hosting");
        worker.detach();
    } catch (const std::system_error&) {
        std::fputs("fatal: could not start a thread for hosting\n", stderr);
        std::abort();
    }
    return Hosting{std::move(asks_in), std::move(news_out)};
}

} // namespace velmor_client::hosting

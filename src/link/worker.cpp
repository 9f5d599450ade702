// The worker: its thread and event loop, the connection loop with its back-off and token renewal,
// and the command loop that performs commands one at a time.
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <nlohmann/json.hpp>

#include "link/work.hpp"

#include <velmor_sdk/wake.hpp>

namespace velmor_client::link {

namespace asio = boost::asio;

namespace {

struct Worker {
    velmor_sdk::Client client;
    engine::Sender<Update> updates;
    engine::Receiver<Command> commands;
    Timings timings;
    std::optional<std::int64_t> cursor; // kept across attempts for the worker's life
};

asio::awaitable<void> sleep_for(std::chrono::milliseconds span) {
    asio::steady_timer timer(co_await asio::this_coro::executor, span);
    co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
}

asio::awaitable<void> connection_loop(Worker& w) {
    const Timings& t = w.timings;
    auto delay = t.first_delay;
    for (;;) {
        if (!w.updates.send(Update{Update::Connecting{}})) co_return;
        const std::string token = w.client.token();
        bool delivered = false;
        Down down = Down::failed("");
        try {
            down = co_await open(w.client, w.cursor, delivered, w.updates, t);
        } catch (const std::exception& e) {
            // A fault inside an attempt costs that attempt, never the worker.
            down = Down::failed(std::string("the stream broke: ") + e.what());
        }
        if (down.is_refused()) {
            // Another party may have saved a newer token: try it at once, without a word.
            if (w.client.renew(token)) continue;
            w.updates.send(Update{Update::Refused{std::move(down.text)}});
            // Nothing may follow the refusal: a command finishing meanwhile belongs to the
            // dropped connection, so its send now fails and that loop ends too.
            w.updates.close();
            co_return;
        }
        if (!w.updates.send(Update{Update::Down{std::move(down.text)}})) co_return;
        if (delivered) delay = t.first_delay;
        // (Worked out before the co_await: GCC 12 evaluates a conditional inside one wrongly.)
        std::chrono::milliseconds wait = delay;
        if (t.pace) wait = t.pace(delay);
        co_await sleep_for(wait);
        delay = std::min(delay * 2, t.longest_delay);
    }
}

// Joins the queue of commands taken but not yet performed. A read mark for a conversation that
// already has one waiting raises that one instead: a flood of events would otherwise queue a
// request each, when only the newest mark matters.
void enqueue(std::deque<Command>& ready, Command command) {
    if (const auto* mark = std::get_if<Command::MarkRead>(&command.value)) {
        for (auto& waiting : ready) {
            auto* earlier = std::get_if<Command::MarkRead>(&waiting.value);
            if (!earlier || earlier->conversation != mark->conversation) continue;
            earlier->seq = std::max(earlier->seq, mark->seq);
            return;
        }
    }
    ready.push_back(std::move(command));
}

// How long a command may take. A deletion through the front door has a longer time of its own.
std::chrono::milliseconds limit_of(const Command& command, const Timings& t) {
    const auto* deletion = std::get_if<Command::DeleteAccount>(&command.value);
    if (deletion && deletion->front) return t.delete_limit + t.command_limit;
    return t.command_limit;
}

asio::awaitable<void> command_loop(Worker& w, velmor_sdk::Wake& wake) {
    std::deque<Command> ready;
    for (;;) {
        if (ready.empty()) {
            auto first = co_await velmor_sdk::next(w.commands, wake);
            if (!first) co_return;
            ready.push_back(std::move(*first));
        }
        while (auto more = w.commands.try_take()) enqueue(ready, std::move(*more));
        Command command = std::move(ready.front());
        ready.pop_front();
        Facts facts = facts_of(command);
        const auto limit = limit_of(command, w.timings);
        Done done = engine::unexpected(Failure(std::string()));
        try {
            // A command whose answer never comes must not hold up every command after it.
            auto finished = co_await within(limit, perform(w.client, w.updates, std::move(command), w.timings));
            if (finished) done = std::move(*finished);
            else
                done = engine::unexpected(
                    Failure(velmor_sdk::Error::unreachable("no answer within " + duration_text(limit))));
        } catch (const nlohmann::json::type_error& e) {
            // Bytes that are not UTF-8 cannot be written as JSON; nothing went out.
            done = engine::unexpected(Failure(
                e.id == 316 ? std::string("that text is not valid UTF-8, so it was not sent") : std::string(e.what())));
        } catch (const std::exception& e) {
            done = engine::unexpected(Failure(std::string(e.what())));
        }
        if (done) {
            if (*done && !w.updates.send(std::move(**done))) co_return;
            continue;
        }
        if (auto failed = report(facts, done.error()))
            if (!w.updates.send(Update{std::move(*failed)})) co_return;
    }
}

void worker_thread(Worker w) {
    pthread_setname_np(pthread_self(), "velmor-link");
    {
        asio::io_context io(1);
        {
            velmor_sdk::Wake wake(io.get_executor());
            w.commands.set_waker(wake.waker());
            // The worker ends with the first loop that ends; the other is dropped where it stands.
            auto end = [&io](std::exception_ptr) { io.stop(); };
            asio::co_spawn(io, connection_loop(w), end);
            asio::co_spawn(io, command_loop(w, wake), end);
            io.run();
        }
    }
    // Closing both ends tells the application, after what is queued, that the worker has ended.
    w.commands.close();
    w.updates.close();
}

} // namespace

Link connect(velmor_sdk::Client client, Timings timings) {
    auto [command_sender, command_receiver] = engine::make_channel<Command>();
    auto [update_sender, update_receiver] = engine::make_channel<Update>();
    try {
        std::thread(
            worker_thread,
            Worker{std::move(client), std::move(update_sender), std::move(command_receiver), std::move(timings), {}})
            .detach();
    } catch (const std::exception&) {
        std::fputs("fatal: a thread for the link\n", stderr);
        std::abort();
    }
    return Link{std::move(command_sender), std::move(update_receiver)};
}

} // namespace velmor_client::link

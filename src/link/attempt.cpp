// One connection attempt: open the live stream from the cursor, load a snapshot after every hello,
// pass the other frames on, and say how the attempt ended.
#include <exception>
#include <tuple>

#include <boost/asio/experimental/awaitable_operators.hpp>

#include "link/work.hpp"
#include "wire/read.hpp"

namespace velmor_client::link {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// Ends the joint wait of the snapshot requests, which then abandons the others.
struct Abandon : std::exception {};

// One snapshot request. Its failure is kept when it is the first, so that a request cancelled
// because another failed never speaks for the attempt.
asio::awaitable<wire::Json> fetch(const velmor_sdk::Client& client, std::string path, velmor_sdk::Body body,
                                  std::chrono::milliseconds limit, std::optional<velmor_sdk::Error>& first) {
    std::string address = velmor_sdk::shown_address(client.base() + path);
    auto answer = co_await within(limit, client.get(std::move(path), body));
    if (answer && *answer) co_return std::move(**answer);
    if (!first)
        first = answer ? std::move(*answer).error()
                       : velmor_sdk::Error::unreachable("error sending request for url (" + address +
                                                        "): no answer within " + duration_text(limit));
    throw Abandon();
}

// Reads the five answers into one snapshot, stopping at the first that does not read.
engine::expected<Snapshot, Down> read_snapshot(const wire::Json& me, const wire::Json& directory,
                                               const wire::Json& runners, const wire::Json& conversations,
                                               const wire::Json& tasks) {
    // Only an answer that reads as an object without a person says whose token it is; one that is
    // not an object at all (a proxy's page, a torn body, one nested too deep) is a failed attempt,
    // tried again.
    if (me.is_object()) {
        const wire::Json* person = me.find("person");
        if (person == nullptr || person->is_null())
            return engine::unexpected(Down::refused("that token is a runner's, not a person's"));
    }
    Snapshot snapshot;
    auto failed = [](const std::string& why) { return engine::unexpected(Down::failed(unread(why))); };
    auto read_me = wire::read_me(me);
    if (!read_me) return failed(read_me.error());
    snapshot.me = std::move(*read_me);
    auto actors = wire::list_actors(directory, "actors");
    if (!actors) return failed(actors.error());
    snapshot.actors = std::move(*actors);
    auto read_runners = wire::list_runners(runners, "runners");
    if (!read_runners) return failed(read_runners.error());
    snapshot.runners = std::move(*read_runners);
    auto read_conversations = wire::list_conversations(conversations, "conversations");
    if (!read_conversations) return failed(read_conversations.error());
    snapshot.conversations = std::move(*read_conversations);
    auto read_tasks = wire::list_tasks(tasks, "tasks");
    if (!read_tasks) return failed(read_tasks.error());
    snapshot.tasks = std::move(*read_tasks);
    return snapshot;
}

// After a hello: the five requests side by side, then the snapshot sent. Nothing when it was sent.
asio::awaitable<std::optional<Down>> load(const velmor_sdk::Client& client, bool& delivered,
                                          const engine::Sender<Update>& updates, const Timings& timings) {
    const auto limit = timings.request_limit;
    std::optional<std::tuple<wire::Json, wire::Json, wire::Json, wire::Json, wire::Json>> answers;
    std::optional<velmor_sdk::Error> first;
    try {
        // A list that does not read says why in the reader's words; the person's own answer, read
        // as a record, says what it lacks.
        using velmor_sdk::Body;
        answers = co_await (fetch(client, "/v1/me", Body::NullWhenUnread, limit, first) &&
                            fetch(client, "/v1/directory", Body::Read, limit, first) &&
                            fetch(client, "/v1/runners", Body::Read, limit, first) &&
                            fetch(client, "/v1/conversations", Body::Read, limit, first) &&
                            fetch(client, "/v1/tasks", Body::Read, limit, first));
    } catch (...) {
        // The joint wait rethrows whichever branch it likes; the first failure in time is kept.
        if (!first) throw;
    }
    if (first) co_return Down::from(*first);
    auto& [me, directory, runners, conversations, tasks] = *answers;
    auto snapshot = read_snapshot(me, directory, runners, conversations, tasks);
    if (!snapshot) co_return std::move(snapshot).error();
    delivered = true;
    if (!updates.send(Update{Update::Snapshot{std::make_unique<Snapshot>(std::move(*snapshot))}}))
        co_return Down::failed("nobody is listening");
    co_return std::nullopt;
}

} // namespace

asio::awaitable<Down> open(const velmor_sdk::Client& client, std::optional<std::int64_t>& cursor, bool& delivered,
                           const engine::Sender<Update>& updates, const Timings& timings) {
    // Connect and handshake get a limit of their own: a server that accepts and then says nothing
    // must not hold the link forever.
    auto opened = co_await within(timings.open_limit, client.stream(cursor));
    if (!opened)
        co_return Down::from(
            velmor_sdk::Error::stream("IO error: no answer within " + duration_text(timings.open_limit)));
    if (!*opened) co_return Down::from(opened->error());
    velmor_sdk::Stream stream = std::move(**opened);

    for (;;) {
        // Any frame at all, a ping included, restarts the silence limit.
        auto got = co_await stream.read(timings.silence);
        if (!got) {
            if (got.error().kind == velmor_sdk::StreamError::Kind::TimedOut)
                co_return Down::failed("the kestrune went quiet");
            co_return Down::failed("the stream broke: " + got.error().text);
        }
        velmor_sdk::Message& message = *got;
        if (auto refusal = velmor_sdk::refused(message)) co_return Down::from(*refusal);
        if (message.kind == velmor_sdk::Message::Kind::Close) co_return Down::failed("the stream closed");
        if (message.kind != velmor_sdk::Message::Kind::Text) continue;

        auto frame = wire::Frame::read(message.data);
        if (!frame) continue;
        if (const auto* hello = std::get_if<wire::Frame::Hello>(&frame->value)) {
            if (!cursor) cursor = hello->seq;
            if (auto down = co_await load(client, delivered, updates, timings)) co_return std::move(*down);
            continue;
        }
        // The server resumes from the last event it gave, whatever its number.
        if (const auto* event = std::get_if<wire::Event>(&frame->value)) cursor = event->seq;
        if (!updates.send(Update{Update::Frame{std::move(*frame)}})) co_return Down::failed("nobody is listening");
    }
}

} // namespace velmor_client::link

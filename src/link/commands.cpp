// One command as REST calls to the server (and, for an invite's mail and an account deletion, to the
// front door), with the follow-up reads some commands make.
#include <limits>
#include <type_traits>
#include <variant>

#include <boost/asio/this_coro.hpp>
#include <nlohmann/json.hpp>
#include <velmor_sdk/tls.hpp>

#include "link/work.hpp"
#include "wire/convert.hpp"
#include "wire/read.hpp"

namespace velmor_client::link {

namespace asio = boost::asio;
using nlohmann::json;
using velmor_sdk::Error;

namespace {

// Serves both as the limit asked of the server and as the mark of a full page in `page`, so the
// two must stay the same number.
constexpr int page_size = 60;
// A list that does not read says why in the reader's words.
constexpr auto read_whole = velmor_sdk::Body::Read;

// A Done has three outcomes, built by these helpers: a failure, a success that carries one update,
// and a success with an empty optional. Testing a Done only tells failure from success, so code
// that unwraps the update must know that its callee gives one.
Done fail(Error error) { return engine::unexpected(Failure(std::move(error))); }
Done fail_unread(const std::string& reader_message) { return engine::unexpected(Failure(unread(reader_message))); }
Done send(Update update) { return std::optional<Update>(std::move(update)); }
Done nothing() { return std::optional<Update>(); }

json ids(const std::vector<Uuid>& list) {
    // Starting from an explicit array makes an empty list go out as [], where a default json would
    // go out as null.
    json out = json::array();
    for (const auto& id : list) out.push_back(id.to_string());
    return out;
}

// The whole answer read as one event.
Done event_answer(const wire::Json& answer) {
    auto event = wire::read_event(answer);
    if (!event) return fail_unread(event.error());
    return send(Update{Update::Event{std::move(*event)}});
}

// The new group's identifier from the answer's member "conversation".
Done group_made(const wire::Json& answer) {
    const wire::Json* member = answer.find("conversation");
    Uuid made;
    // An answer without the member is read as a default value by the same converter, so a failure
    // there is worded by the reader like any other.
    auto read = wire::convert::to(member ? *member : wire::Json(), made);
    if (!read) return fail_unread(read.error());
    return send(Update{Update::GroupMade{made}});
}

asio::awaitable<Done> conversations(const velmor_sdk::Client& client) {
    auto answer = co_await client.get("/v1/conversations", read_whole);
    if (!answer) co_return fail(std::move(answer).error());
    auto list = wire::list_conversations(*answer, "conversations");
    if (!list) co_return fail_unread(list.error());
    co_return send(Update{Update::Conversations{std::move(*list)}});
}

// The people, then the open invites. An organization that does not show its invites to this person
// (403) still shows its people.
asio::awaitable<Done> people(const velmor_sdk::Client& client) {
    auto answer = co_await client.get("/v1/people", read_whole);
    if (!answer) co_return fail(std::move(answer).error());
    auto actors = wire::list_actors(*answer, "people");
    if (!actors) co_return fail_unread(actors.error());
    // Stays empty when the invites are refused with 403, and the update then carries the people
    // alone. Any other failed request, or an invite list that does not read, fails the whole
    // command although the people were already read.
    std::vector<wire::Invite> open;
    auto invites_answer = co_await client.get("/v1/invites", read_whole);
    if (invites_answer) {
        auto invites = wire::list_invites(*invites_answer, "invites");
        if (!invites) co_return fail_unread(invites.error());
        for (auto& invite : *invites)
            if (invite.state == "open") open.push_back(std::move(invite));
    } else if (!(invites_answer.error().is(Error::Kind::Status) && invites_answer.error().code() == 403)) {
        co_return fail(std::move(invites_answer).error());
    }
    co_return send(Update{Update::People{std::move(*actors), std::move(open)}});
}

asio::awaitable<Done> runners(const velmor_sdk::Client& client) {
    auto answer = co_await client.get("/v1/runners", read_whole);
    if (!answer) co_return fail(std::move(answer).error());
    auto list = wire::list_runners(*answer, "runners");
    if (!list) co_return fail_unread(list.error());
    co_return send(Update{Update::Runners{std::move(*list)}});
}

// A call whose answer is not read: any success will do.
asio::awaitable<Done> call(asio::awaitable<velmor_sdk::Result> request) {
    // The request comes in as an awaitable that has not run yet; awaiting it here is what sends
    // it.
    auto answer = co_await std::move(request);
    if (!answer) co_return fail(std::move(answer).error());
    co_return nothing();
}

asio::awaitable<Done> send_message(const velmor_sdk::Client& client, Command::Send c) {
    // One key for every attempt of this message, retries and the renewed attempt included, so the
    // server stores it once.
    auto key = Uuid::new_v4();
    // Without a key nothing is sent, because a repeated attempt could then not be recognised as
    // the same message.
    if (!key) co_return engine::unexpected(Failure(key.error()));
    json body{{"text", c.text}, {"to", ids(c.to)}, {"idempotency_key", key->to_string()}};
    // The member is left out altogether when the message names no conversation, rather than sent
    // as null.
    if (c.conversation) body["conversation"] = c.conversation->to_string();
    auto answer = co_await client.post("/v1/messages", std::move(body));
    if (!answer) co_return fail(std::move(answer).error());
    co_return event_answer(*answer);
}

asio::awaitable<Done> page(const velmor_sdk::Client& client, Command::Page c) {
    // Without a starting point the largest 64-bit number, 9223372036854775807, stands in, so no
    // event is too new and the page is the newest one.
    const std::int64_t before = c.before.value_or(std::numeric_limits<std::int64_t>::max());
    auto answer = co_await client.get("/v1/events?conversation=" + c.conversation.to_string() + "&before=" +
                                          std::to_string(before) + "&limit=" + std::to_string(page_size),
                                      read_whole);
    if (!answer) co_return fail(std::move(answer).error());
    auto events = wire::list_events(*answer, "events");
    if (!events) co_return fail_unread(events.error());
    // A full page is taken to mean that older events remain: 60 events give true, 59 give false.
    // When exactly 60 were left, this says true once, and the next request brings an empty page
    // that settles it.
    const bool more = events->size() == page_size;
    co_return send(Update{Update::Page{c.conversation, std::move(*events), more}});
}

asio::awaitable<Done> make_group(const velmor_sdk::Client& client, const engine::Sender<Update>& updates,
                                 Command::MakeGroup c) {
    // (Brace-built bodies stay out of co_await expressions: GCC 12 mis-builds their arrays there.)
    json body{{"title", c.title}, {"members", ids(c.members)}};
    auto answer = co_await client.post("/v1/conversations", std::move(body));
    if (!answer) co_return fail(std::move(answer).error());
    // The identifier is read before the list is fetched, so an unreadable answer ends the command
    // at once.
    Done made = group_made(*answer);
    if (!made) co_return made;
    auto list = co_await conversations(client);
    if (!list) co_return list;
    // The fresh list goes out ahead of the GroupMade that is returned, so that the group can be
    // found in it. The double dereference holds because `conversations` carries an update whenever
    // it succeeds. If the list cannot be read, the command fails even though the group exists on
    // the server.
    updates.send(std::move(**list));
    co_return made;
}

asio::awaitable<Done> make_agent(const velmor_sdk::Client& client, Command::MakeAgent c) {
    json body{
        {"handle", c.handle}, {"name", c.name}, {"runner", c.runner.to_string()}, {"instructions", c.instructions}};
    auto answer = co_await client.post("/v1/agents", std::move(body));
    if (!answer) co_return fail(std::move(answer).error());
    auto actor = wire::read_actor(*answer);
    if (!actor) co_return fail_unread(actor.error());
    co_return send(Update{Update::Agent{std::move(*actor)}});
}

// After the change itself was made, the lists are read again; their failure is the command's.
asio::awaitable<Done> then_people(const velmor_sdk::Client& client, asio::awaitable<velmor_sdk::Result> change) {
    // The change is awaited to its end before the lists are requested, otherwise they could still
    // show the state before it. When the change fails, no list is read.
    auto answer = co_await std::move(change);
    if (!answer) co_return fail(std::move(answer).error());
    co_return co_await people(client);
}

// Creates the invite first, then settles how its code reaches the invited person: by mail through
// the front door when there is one, else by something the inviter passes on. In both cases the
// people are read again, and that update is sent before the outcome is returned.
asio::awaitable<Done> invite(const velmor_sdk::Client& client, const engine::Sender<Update>& updates,
                             Command::Invite c) {
    json body{{"email", c.email}};
    auto answer = co_await client.post("/v1/invites", std::move(body));
    if (!answer) co_return fail(std::move(answer).error());
    const std::string* given_code = answer->text("code");
    const std::string code = given_code != nullptr ? *given_code : std::string();
    const std::string* given_email = answer->text("email");
    // The server's spelling of the address wins over the one typed; the typed one is used when the
    // answer has none.
    std::string email = given_email != nullptr ? *given_email : c.email;

    Delivery delivery;
    if (c.front) {
        velmor_sdk::Request mail;
        mail.method = "POST";
        mail.url = c.front->address + "/api/invites";
        mail.headers.push_back({"content-type", "application/json"});
        mail.body = json{{"org", c.front->org}, {"code", code}}.dump();
        auto mailed = co_await velmor_sdk::send_with_retry(velmor_sdk::tls::client(), std::move(mail), 5);
        if (!mailed) {
            // The invite already exists at this point, so the lists are refreshed before the
            // failure is reported, and the open invite can be found and taken back. Should the
            // refresh fail as well, its failure is returned in place of the mail's.
            auto list = co_await people(client);
            if (!list) co_return list;
            updates.send(std::move(**list));
            co_return engine::unexpected(Failure("they are invited, but the mail did not go (" +
                                                 mailed.error().message() + "). Take the invite back and try again"));
        }
        const wire::Json* mailed_flag = mailed->find("mailed");
        // Only a literal false counts as not mailed. A missing member, or one with any other
        // value, counts as mailed, since the request itself succeeded.
        const bool said_no = mailed_flag != nullptr && *mailed_flag == wire::Json(false);
        delivery = said_no ? Delivery{Delivery::NotMailed{}} : Delivery{Delivery::Mailed{}};
    } else {
        auto how = co_await client.get("/v1/sign-in");
        // A failed sign-in query does not fail the command: it leaves this null, just as an answer
        // without the member does, and the link below is used.
        const wire::Json* oidc = how ? how->find("oidc") : nullptr;
        // When the server describes an oidc sign-in, its plain address is enough. Otherwise the
        // link carries the code after the #, a part that browsers keep to themselves and do not
        // send with the request.
        if (oidc != nullptr && oidc->is_object()) delivery.value = Delivery::Address{client.base()};
        else delivery.value = Delivery::Link{client.base() + "/v1/sign-in#invite=" + code};
    }
    auto list = co_await people(client);
    if (!list) co_return list;
    updates.send(std::move(**list));
    co_return send(Update{Update::Invited{std::move(email), std::move(delivery)}});
}

// The front door deletes the account everywhere; one try, since a deletion must not run twice.
asio::awaitable<Done> delete_through(const velmor_sdk::Client& client, const Front& front,
                                     std::chrono::milliseconds limit) {
    // A client of its own gives the deletion its own time limit, and calling its send directly
    // avoids the retries that the invite's mail goes through.
    auto http = velmor_sdk::tls::http().timeout(limit).build();
    if (!http) co_return fail(Error::unreachable(http.error()));
    velmor_sdk::Request request;
    request.method = "POST";
    request.url = front.address + "/api/account/delete";
    request.headers.push_back({"authorization", "Bearer " + client.token(), true});
    request.headers.push_back({"content-type", "application/json"});
    request.body = json{{"org", front.org}}.dump();
    auto answer = co_await http->send(std::move(request));
    // No answer does not prove that nothing happened: the deletion may have gone through with only
    // its reply lost, so a caller must not take this failure to mean the account is still there.
    if (!answer) co_return fail(Error::unreachable(std::move(answer).error().text));
    if (answer->status >= 200 && answer->status <= 299) co_return send(Update{Update::AccountDeleted{}});
    std::string message;
    // The reason shown comes from "statusMessage" if the body has it, else from "message". A body
    // that is not JSON, or has neither, leaves the text empty, and the status alone tells what
    // happened.
    if (auto body = wire::Json::parse(answer->body)) {
        if (const std::string* status_message = body->text("statusMessage")) message = *status_message;
        else if (const std::string* plain = body->text("message")) message = *plain;
    }
    // A 401 is kept apart from the other statuses as a refusal, so that a token no longer accepted
    // can be told from a deletion that failed.
    if (answer->status == 401) co_return fail(Error::refused(std::move(message)));
    co_return fail(Error::status(answer->status, std::move(message)));
}

asio::awaitable<Done> delete_account(const velmor_sdk::Client& client, Command::DeleteAccount c,
                                     const Timings& timings) {
    // `delete_through` takes the front by reference; that holds because c lives in this
    // coroutine's frame, which waits here until the call is done.
    if (c.front) co_return co_await delete_through(client, *c.front, timings.delete_limit);
    auto answer = co_await client.post("/v1/me/delete", json::object());
    if (!answer) co_return fail(std::move(answer).error());
    co_return send(Update{Update::AccountDeleted{}});
}

// What every command may need; the references outlive the command, as `perform` awaits it.
struct Ctx {
    const velmor_sdk::Client& client;
    const engine::Sender<Update>& updates;
    const Timings& timings;
};

// One overload per command, so a command added without its calls does not build.
asio::awaitable<Done> one(Ctx x, Command::Send c) { return send_message(x.client, std::move(c)); }
asio::awaitable<Done> one(Ctx x, Command::Stop c) {
    return call(x.client.post("/v1/tasks/" + c.task.to_string() + "/stop", json::object()));
}
asio::awaitable<Done> one(Ctx x, Command::Page c) { return page(x.client, c); }
asio::awaitable<Done> one(Ctx x, Command::Conversations) { return conversations(x.client); }
asio::awaitable<Done> one(Ctx x, Command::MakeGroup c) { return make_group(x.client, x.updates, std::move(c)); }
asio::awaitable<Done> one(Ctx x, Command::Add c) {
    json body{{"actor", c.actor.to_string()}};
    auto answer =
        co_await x.client.post("/v1/conversations/" + c.conversation.to_string() + "/members", std::move(body));
    if (!answer) co_return fail(std::move(answer).error());
    // The server answers a membership change with the event it made, so the change is passed on as
    // an event, like a sent message.
    co_return event_answer(*answer);
}
asio::awaitable<Done> one(Ctx x, Command::TakeOut c) {
    auto answer = co_await x.client.delete_("/v1/conversations/" + c.conversation.to_string() + "/members/" +
                                            c.actor.to_string());
    if (!answer) co_return fail(std::move(answer).error());
    co_return event_answer(*answer);
}
asio::awaitable<Done> one(Ctx x, Command::MarkRead c) {
    // One name and value in double braces makes an object, here {"seq": 12} for sequence number
    // 12, and not an array.
    json body{{"seq", c.seq}};
    return call(x.client.put("/v1/conversations/" + c.conversation.to_string() + "/read", std::move(body)));
}
asio::awaitable<Done> one(Ctx x, Command::MakeAgent c) { return make_agent(x.client, std::move(c)); }
asio::awaitable<Done> one(Ctx x, Command::People) { return people(x.client); }
asio::awaitable<Done> one(Ctx x, Command::Invite c) { return invite(x.client, x.updates, std::move(c)); }
asio::awaitable<Done> one(Ctx x, Command::TakeBack c) {
    return then_people(x.client, x.client.post("/v1/invites/" + c.invite.to_string() + "/revoke", json::object()));
}
asio::awaitable<Done> one(Ctx x, Command::Remove c) {
    return then_people(x.client, x.client.post("/v1/people/" + c.person.to_string() + "/remove", json::object()));
}
asio::awaitable<Done> one(Ctx x, Command::DeleteAccount c) { return delete_account(x.client, std::move(c), x.timings); }
asio::awaitable<Done> one(Ctx x, Command::RemoveRunner c) {
    auto done = co_await call(x.client.post("/v1/runners/" + c.runner.to_string() + "/remove", json::object()));
    // A successful `call` holds an empty optional, so this tests for failure and not for a missing
    // update; the list read next supplies the update.
    if (!done) co_return done;
    co_return co_await runners(x.client);
}
asio::awaitable<Done> one(Ctx x, Command::Runners) { return runners(x.client); }

} // namespace

asio::awaitable<Done> perform(const velmor_sdk::Client& client, const engine::Sender<Update>& updates, Command command,
                              const Timings& timings) {
    const Ctx x{client, updates, timings};
    // Picks the overload by the command's type. The command is a by-value parameter, so it lives
    // in this coroutine's frame and its content can be moved out; awaiting the result here, rather
    // than returning it, keeps that frame alive until the calls are done.
    co_return co_await std::visit([&](auto& c) { return one(x, std::move(c)); }, command.value);
}

} // namespace velmor_client::link

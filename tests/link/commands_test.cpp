// Each command against the stand-in: the requests it makes, and the updates or the failure it
// gives. The front door is the same stand-in, under its own paths.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "fixture.hpp"

namespace link_test {
namespace {

using link::Command;
using link::Update;

// No row gives this id a route, so a stop of it is answered 404. The row runner asks for that stop
// last and leaves it out of the requests it compares. A row that used the same id would lose its
// own requests from that comparison.
const std::string marker_task = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0f99";

// The server lives only inside the lambda, so by the time its address is returned nothing of it is
// left to answer there. The static keeps one address for the whole run, which matters because a
// row both connects to it and looks for the same text in the failure it gets.
std::string dead_address() {
    static const std::string address = [] {
        Kestrune gone;
        return gone.url();
    }();
    return address;
}

// The sequence numbers run upward and end at 99 whatever the count: events(60) gives 40 to 99 and
// events(59) gives 41 to 99. Only the number of events matters to the rows that use it, as they
// compare it with the page limit of 60.
json events(int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i) list.push_back(event_json(100 - count + i));
    return json{{"events", list}};
}

// The inner braces make a list of one actor, which is the size the people rows expect.
json people_json() { return {{"people", {actor_json(person, "person", "ada")}}}; }
// One invite is open and one revoked, so that a reader which forgot to filter by state would show
// two. The runner's id serves the second one merely as another well-formed id.
json invites_json() {
    return {{"invites",
             {{{"id", invite},
               {"email", "a@b.c"},
               {"role", "member"},
               {"state", "open"},
               {"expires_at", "2026-04-01T00:00:00Z"}},
              {{"id", runner},
               {"email", "x@b.c"},
               {"role", "member"},
               {"state", "revoked"},
               {"expires_at", "2026-04-01T00:00:00Z"}}}}};
}

// One line of the table: what to ask, what the server answers, and what must come of it. Rows are
// filled in by position, so a new field belongs at the end with a default, or the existing rows
// would shift into the wrong fields.
struct Row {
    std::string name;
    // A function rather than a finished command, because some commands carry the server's address
    // and that is known only once the row's server has started.
    std::function<Command(const std::string& base)> command;
    // The key is split at its first space into method and path. The path has no query string: the
    // events rows register /v1/events and are still asked with ?conversation=... behind it.
    std::map<std::string, Reply> routes; // "METHOD /path"
    std::vector<std::string> requests;   // "METHOD target [body]" in order; bodies compared as JSON
    // An empty list is an expectation too: the command must finish without telling the app
    // anything.
    std::vector<std::string> updates;    // the names of the updates the command gives
    // Called after the names of the updates have matched, so a check may index u as far as the
    // row's list of names goes. The base is there for texts that contain the server's address.
    std::function<void(std::vector<Update>&, const std::string& base)> check = {};
    // For a route that must answer differently from one request to the next, such as a refusal
    // followed by a success.
    std::map<std::string, std::vector<Reply>> scripts = {}; // "METHOD /path": one reply per request
};

// Turns a request into the text a row lists. A send with the body
// {"idempotency_key":"...","text":"hi","to":[]} becomes: POST /v1/messages {"text":"hi","to":[]}.
// A request without a body gives the method and target alone, with no space at the end.
std::string seen(const velmor_test::Request& r) {
    std::string line = r.method + " " + r.target;
    if (!r.body.empty()) {
        // Parsing and dumping again drops differences of spacing, since the rows build their
        // expected bodies with dump as well. A body that is not JSON throws here and fails the
        // test.
        json body = json::parse(r.body);
        // The key is new for each message, so no row could list it; the runner checks its form
        // separately. Erasing by name works on objects only, hence the question first.
        if (body.is_object()) body.erase("idempotency_key");
        line += " " + body.dump();
    }
    return line;
}

// Builds the whole table afresh. The rows do not depend on one another, as each is run against its
// own server and link, so their order here is only for reading.
std::vector<Row> rows() {
    // The rows outlive this function, so their lambdas take locals such as this one by copy. A
    // capture by reference would be left pointing at nothing when the runner calls it.
    const std::string C = conversation;
    const json ok = json::object();
    // Gives a front door at the row's own server, with the org that the expected bodies name as
    // "acme".
    const auto front = [](const std::string& base) { return link::Front{base, "acme"}; };
    std::vector<Row> r;
    // The server answers a send with the event it made of it, and that event reaches the app as
    // the update, here with sequence number 7.
    r.push_back({"send to a conversation",
                 [=](const std::string&) {
                     return Command{Command::Send{"hi", {id(agent)}, id(C)}};
                 },
                 {{"POST /v1/messages", Reply::json(201, event_json(7).dump())}},
                 {"POST /v1/messages " + json{{"conversation", C}, {"text", "hi"}, {"to", {agent}}}.dump()},
                 {"Event"},
                 [](std::vector<Update>& u, const std::string&) { EXPECT_EQ(as<Update::Event>(u[0]).event.seq, 7); }});
    // Without a conversation the field is left out of the body, not sent as null, while an empty
    // list of receivers is still sent as [].
    r.push_back({"send to nobody in no conversation",
                 [=](const std::string&) {
                     return Command{Command::Send{"hi", {}, std::nullopt}};
                 },
                 {{"POST /v1/messages", Reply::json(201, event_json(8).dump())}},
                 {"POST /v1/messages " + json{{"text", "hi"}, {"to", json::array()}}.dump()},
                 {"Event"}});
    // A stop that works is silent: the row expects no update at all, so the next thing the app
    // hears is the marker's failure.
    r.push_back({"stop",
                 [=](const std::string&) { return Command{Command::Stop{id(task)}}; },
                 {{"POST /v1/tasks/" + task + "/stop", Reply::json(200, "{}")}},
                 {"POST /v1/tasks/" + task + "/stop {}"},
                 {}});
    // A 409 says the turn had ended already, which is what was wanted, so it is as silent as a
    // success.
    r.push_back({"stop a turn already over",
                 [=](const std::string&) { return Command{Command::Stop{id(task)}}; },
                 {{"POST /v1/tasks/" + task + "/stop", Reply::json(409, R"({"error":"over"})")}},
                 {"POST /v1/tasks/" + task + "/stop {}"},
                 {}});
    // Any other refusal is told. The reason is the status followed by the server's own error text,
    // and what names the thing that was tried in words fit to show a person.
    r.push_back({"stop, other failure",
                 [=](const std::string&) { return Command{Command::Stop{id(task)}}; },
                 {{"POST /v1/tasks/" + task + "/stop", Reply::json(500, R"({"error":"boom"})")}},
                 {"POST /v1/tasks/" + task + "/stop {}"},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::Failed>(u[0]).why, "500 boom");
                     EXPECT_EQ(as<Update::Failed>(u[0]).what, "stop that turn");
                 }});
    // Without a position the request asks for events before 9223372036854775807, the largest
    // signed 64-bit number, so the newest ones match.
    r.push_back({"newest page, full",
                 [=](const std::string&) {
                     return Command{Command::Page{id(C), std::nullopt}};
                 },
                 {{"GET /v1/events", Reply::json(200, events(60).dump())}},
                 {"GET /v1/events?conversation=" + C + "&before=9223372036854775807&limit=60"},
                 {"Page"},
                 [=](std::vector<Update>& u, const std::string&) {
                     auto& page = as<Update::Page>(u[0]);
                     EXPECT_EQ(page.conversation, id(C));
                     EXPECT_EQ(page.events.size(), 60u);
                     // Sixty events came back for a limit of 60, so the page is full and there may
                     // be older ones. A history of exactly 60 events would look the same.
                     EXPECT_TRUE(page.more);
                 }});
    // With a position the number goes into before as it is. The answer holds 59 events, one short
    // of the limit, which shows that the beginning of the conversation was reached.
    r.push_back({"older page, short",
                 [=](const std::string&) {
                     return Command{Command::Page{id(C), 41}};
                 },
                 {{"GET /v1/events", Reply::json(200, events(59).dump())}},
                 {"GET /v1/events?conversation=" + C + "&before=41&limit=60"},
                 {"Page"},
                 [](std::vector<Update>& u, const std::string&) { EXPECT_FALSE(as<Update::Page>(u[0]).more); }});
    // The answer is a 200 but has no events field. The missing field is read as null, and that is
    // why the reason speaks of null where a sequence was expected.
    r.push_back({"page that does not read",
                 [=](const std::string&) {
                     return Command{Command::Page{id(C), 41}};
                 },
                 {{"GET /v1/events", Reply::json(200, "{}")}},
                 {"GET /v1/events?conversation=" + C + "&before=41&limit=60"},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     auto& f = as<Update::Failed>(u[0]);
                     EXPECT_EQ(
                         f.why,
                         "the kestrune said something this app cannot read: invalid type: null, expected a sequence");
                     EXPECT_EQ(f.what, "read the conversation");
                     // Only a command that carries a person's text has something to give back;
                     // reading a page has not.
                     EXPECT_FALSE(f.unsent);
                 }});
    // The 4 given to conversation_json comes back as last_seq, which shows that the list was read
    // and not merely received.
    r.push_back({"conversations",
                 [](const std::string&) { return Command{Command::Conversations{}}; },
                 {{"GET /v1/conversations", Reply::json(200, json{{"conversations", {conversation_json(4)}}}.dump())}},
                 {"GET /v1/conversations"},
                 {"Conversations"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::Conversations>(u[0]).list.at(0).last_seq, 4);
                 }});
    // The one conversation in the list has an id that is no UUID and lacks its other fields. One
    // bad entry fails the whole list.
    r.push_back({"conversations that do not read",
                 [](const std::string&) { return Command{Command::Conversations{}}; },
                 {{"GET /v1/conversations", Reply::json(200, json{{"conversations", {{{"id", "x"}}}}}.dump())}},
                 {"GET /v1/conversations"},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     auto& f = as<Update::Failed>(u[0]);
                     // Only the start is compared, because the rest depends on which of the
                     // entry's faults the reader meets first.
                     EXPECT_EQ(f.why.rfind("the kestrune said something this app cannot read: ", 0), 0u) << f.why;
                     EXPECT_EQ(f.what, "read the conversations");
                 }});
    // Two requests: the first makes the group, the second reads the list again. The list is given
    // before GroupMade, so an app that opens the group on GroupMade already has the list that was
    // read after it was made.
    r.push_back({"make a group",
                 [](const std::string&) {
                     return Command{Command::MakeGroup{"crew", {id(person), id(agent)}}};
                 },
                 {{"POST /v1/conversations", Reply::json(201, json{{"conversation", conversation}}.dump())},
                  {"GET /v1/conversations", Reply::json(200, json{{"conversations", {conversation_json()}}}.dump())}},
                 {"POST /v1/conversations " + json{{"members", {person, agent}}, {"title", "crew"}}.dump(),
                  "GET /v1/conversations"},
                 {"Conversations", "GroupMade"},
                 [=](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::GroupMade>(u[1]).conversation, id(C));
                 }});
    // For 422 the reason is the server's sentence alone, without the number in front, and the list
    // is not read again.
    r.push_back({"make a group the server turns down",
                 [](const std::string&) {
                     return Command{Command::MakeGroup{"crew", {}}};
                 },
                 {{"POST /v1/conversations", Reply::json(422, R"({"error":"a group needs two members"})")}},
                 {"POST /v1/conversations " + json{{"members", json::array()}, {"title", "crew"}}.dump()},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::Failed>(u[0]).why, "a group needs two members");
                     EXPECT_EQ(as<Update::Failed>(u[0]).what, "make the group");
                 }});
    // A 409 is worded like the 422 above: the server's sentence without its status.
    r.push_back({"make a group the server already has",
                 [](const std::string&) {
                     return Command{Command::MakeGroup{"crew", {id(agent)}}};
                 },
                 {{"POST /v1/conversations", Reply::json(409, R"({"error":"that group exists"})")}},
                 {"POST /v1/conversations " + json{{"members", {agent}}, {"title", "crew"}}.dump()},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::Failed>(u[0]).why, "that group exists");
                     EXPECT_EQ(as<Update::Failed>(u[0]).what, "make the group");
                 }});
    // The group does exist by now, since the first request was answered 201. The failure still
    // goes under the name of the whole command, so what says "make the group" although it was the
    // list that could not be read.
    r.push_back(
        {"make a group, list not read again",
         [](const std::string&) {
             return Command{Command::MakeGroup{"crew", {id(agent)}}};
         },
         {{"POST /v1/conversations", Reply::json(201, json{{"conversation", conversation}}.dump())},
          {"GET /v1/conversations", Reply::json(500, R"({"error":"boom"})")}},
         {"POST /v1/conversations " + json{{"members", {agent}}, {"title", "crew"}}.dump(), "GET /v1/conversations"},
         {"Failed"}, // neither the list nor the group: the re-read's failure alone
         [](std::vector<Update>& u, const std::string&) {
             EXPECT_EQ(as<Update::Failed>(u[0]).why, "500 boom");
             EXPECT_EQ(as<Update::Failed>(u[0]).what, "make the group");
         }});
    // Compare the 422 and 409 rows: a 400 keeps its status in front, giving "400 bad".
    r.push_back(
        {"make a group, other failure",
         [](const std::string&) {
             return Command{Command::MakeGroup{"crew", {}}};
         },
         {{"POST /v1/conversations", Reply::json(400, R"({"error":"bad"})")}},
         {"POST /v1/conversations " + json{{"members", json::array()}, {"title", "crew"}}.dump()},
         {"Failed"},
         [](std::vector<Update>& u, const std::string&) { EXPECT_EQ(as<Update::Failed>(u[0]).why, "400 bad"); }});
    // The new group's id is read from the first answer before anything else is asked, so an answer
    // without it ends the command there and GET /v1/conversations is not among the requests.
    r.push_back(
        {"make a group, answer without the group",
         [](const std::string&) {
             return Command{Command::MakeGroup{"crew", {}}};
         },
         {{"POST /v1/conversations", Reply::json(201, "{}")}},
         {"POST /v1/conversations " + json{{"members", json::array()}, {"title", "crew"}}.dump()},
         {"Failed"},
         [](std::vector<Update>& u, const std::string&) {
             EXPECT_EQ(as<Update::Failed>(u[0]).why,
                       "the kestrune said something this app cannot read: invalid type: null, expected a UUID string");
         }});
    // The answer to adding a member is an event of that conversation, and it is handed on in the
    // same way as the event of a send.
    r.push_back({"add",
                 [=](const std::string&) {
                     return Command{Command::Add{id(C), id(agent)}};
                 },
                 {{"POST /v1/conversations/" + C + "/members", Reply::json(200, event_json(9).dump())}},
                 {"POST /v1/conversations/" + C + "/members " + json{{"actor", agent}}.dump()},
                 {"Event"}});
    // The member stands in the path and the request has no body, so the expected line ends with
    // the target.
    r.push_back({"take out",
                 [=](const std::string&) {
                     return Command{Command::TakeOut{id(C), id(agent)}};
                 },
                 {{"DELETE /v1/conversations/" + C + "/members/" + agent, Reply::json(200, event_json(10).dump())}},
                 {"DELETE /v1/conversations/" + C + "/members/" + agent},
                 {"Event"}});
    // A read mark gives no update, so a test that must know when one is done has to ask something
    // else after it.
    r.push_back({"mark read",
                 [=](const std::string&) {
                     return Command{Command::MarkRead{id(C), 9}};
                 },
                 {{"PUT /v1/conversations/" + C + "/read", Reply::json(200, "{}")}},
                 {"PUT /v1/conversations/" + C + "/read " + json{{"seq", 9}}.dump()},
                 {}});
    // Unlike a stop, a read mark stays silent on a 500 too: the app hears nothing of the failure.
    r.push_back({"mark read, failing",
                 [=](const std::string&) {
                     return Command{Command::MarkRead{id(C), 9}};
                 },
                 {{"PUT /v1/conversations/" + C + "/read", Reply::json(500, R"({"error":"boom"})")}},
                 {"PUT /v1/conversations/" + C + "/read " + json{{"seq", 9}}.dump()},
                 {}});
    // The four arguments are handle, name, instructions and runner in that order, as the expected
    // body shows: "bot" goes to handle and "Bot" to name.
    r.push_back(
        {"make an agent",
         [](const std::string&) {
             return Command{Command::MakeAgent{"bot", "Bot", "be brief", id(runner)}};
         },
         {{"POST /v1/agents", Reply::json(201, actor_json(agent, "agent", "bot").dump())}},
         {"POST /v1/agents " +
          json{{"handle", "bot"}, {"instructions", "be brief"}, {"name", "Bot"}, {"runner", runner}}.dump()},
         {"Agent"},
         [](std::vector<Update>& u, const std::string&) { EXPECT_EQ(as<Update::Agent>(u[0]).actor.id, id(agent)); }});
    // One update is made of two answers, asked for in this order: the people first, then the
    // invites.
    r.push_back({"people",
                 [](const std::string&) { return Command{Command::People{}}; },
                 {{"GET /v1/people", Reply::json(200, people_json().dump())},
                  {"GET /v1/invites", Reply::json(200, invites_json().dump())}},
                 {"GET /v1/people", "GET /v1/invites"},
                 {"People"},
                 [](std::vector<Update>& u, const std::string&) {
                     auto& p = as<Update::People>(u[0]);
                     EXPECT_EQ(p.actors.size(), 1u);
                     // An assertion that stops the test, because the next line reads the first
                     // invite and would run past the end of an empty list.
                     ASSERT_EQ(p.invites.size(), 1u); // only the open one
                     EXPECT_EQ(p.invites[0].email, "a@b.c");
                 }});
    // A 403 on the invites means that this person may not see them. The command still succeeds and
    // gives the people with an empty list of invites.
    r.push_back({"people, invites hidden from this person",
                 [](const std::string&) { return Command{Command::People{}}; },
                 {{"GET /v1/people", Reply::json(200, people_json().dump())},
                  {"GET /v1/invites", Reply::json(403, R"({"error":"admins only"})")}},
                 {"GET /v1/people", "GET /v1/invites"},
                 {"People"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::People>(u[0]).actors.size(), 1u);
                     EXPECT_TRUE(as<Update::People>(u[0]).invites.empty());
                 }});
    // Any trouble with the invites other than that 403 fails the command as a whole: the people
    // were read, but they are not given.
    r.push_back({"people, invites failing",
                 [](const std::string&) { return Command{Command::People{}}; },
                 {{"GET /v1/people", Reply::json(200, people_json().dump())},
                  {"GET /v1/invites", Reply::json(500, R"({"error":"boom"})")}},
                 {"GET /v1/people", "GET /v1/invites"},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::Failed>(u[0]).why, "500 boom");
                     EXPECT_EQ(as<Update::Failed>(u[0]).what, "read who is in the org");
                 }});
    // The answers for both lists, shared by the rows whose command reads them again after a
    // change.
    const std::map<std::string, Reply> people_routes = {{"GET /v1/people", Reply::json(200, people_json().dump())},
                                                        {"GET /v1/invites", Reply::json(200, invites_json().dump())}};
    // Adds the two list routes to a row's own. Inserting into a map leaves keys that are already
    // there untouched, so a row that names one of these routes itself keeps its own answer.
    auto with_people = [&](std::map<std::string, Reply> more) {
        more.insert(people_routes.begin(), people_routes.end());
        return more;
    };
    // The address is spelled with a capital here and without one in the commands, so a row can
    // tell whether the update repeats the server's spelling or the one that was asked.
    const std::string invited = R"({"code":"XYZ","email":"A@b.c"})";
    // Without a front door nobody sends mail, so the server is asked how people sign in. An empty
    // answer leads to a link that carries the code, here the base followed by
    // /v1/sign-in#invite=XYZ. The lists are read before Invited is given.
    r.push_back(
        {"invite, link to hand over",
         [](const std::string&) {
             return Command{Command::Invite{"a@b.c", std::nullopt}};
         },
         with_people({{"POST /v1/invites", Reply::json(201, invited)}, {"GET /v1/sign-in", Reply::json(200, "{}")}}),
         {"POST /v1/invites " + json{{"email", "a@b.c"}}.dump(), "GET /v1/sign-in", "GET /v1/people",
          "GET /v1/invites"},
         {"People", "Invited"},
         [](std::vector<Update>& u, const std::string& base) {
             auto& i = as<Update::Invited>(u[1]);
             EXPECT_EQ(i.email, "A@b.c");
             EXPECT_EQ(i.delivery, (link::Delivery{link::Delivery::Link{base + "/v1/sign-in#invite=XYZ"}}));
         }});
    // Three things are missing at once and none fails the command. Without an email in the answer
    // the one asked is used, without a code the link ends after "invite=", and a sign-in question
    // answered 500 is taken like one that names no sign-in of its own.
    r.push_back(
        {"invite, no code, sign-in unknown",
         [](const std::string&) {
             return Command{Command::Invite{"a@b.c", std::nullopt}};
         },
         with_people({{"POST /v1/invites", Reply::json(201, "{}")}, {"GET /v1/sign-in", Reply::json(500, "{}")}}),
         {"POST /v1/invites " + json{{"email", "a@b.c"}}.dump(), "GET /v1/sign-in", "GET /v1/people",
          "GET /v1/invites"},
         {"People", "Invited"},
         [](std::vector<Update>& u, const std::string& base) {
             auto& i = as<Update::Invited>(u[1]);
             EXPECT_EQ(i.email, "a@b.c");
             EXPECT_EQ(i.delivery, (link::Delivery{link::Delivery::Link{base + "/v1/sign-in#invite="}}));
         }});
    // When the answer names an oidc sign-in, a link with a code is not what the person gets: the
    // delivery is the server's address alone, even though a code was given.
    r.push_back({"invite, server with its own sign-in",
                 [](const std::string&) {
                     return Command{Command::Invite{"a@b.c", std::nullopt}};
                 },
                 with_people({{"POST /v1/invites", Reply::json(201, invited)},
                              {"GET /v1/sign-in", Reply::json(200, R"({"oidc":{"issuer":"x"}})")}}),
                 {"POST /v1/invites " + json{{"email", "a@b.c"}}.dump(), "GET /v1/sign-in", "GET /v1/people",
                  "GET /v1/invites"},
                 {"People", "Invited"},
                 [](std::vector<Update>& u, const std::string& base) {
                     EXPECT_EQ(as<Update::Invited>(u[1]).delivery, (link::Delivery{link::Delivery::Address{base}}));
                 }});
    // Only an outright false counts as not mailed. An answer that leaves the field out is taken as
    // mailed, the same as true.
    for (auto [answer, delivery] :
         {std::pair<std::string, link::Delivery>{R"({"mailed":false})", {link::Delivery::NotMailed{}}},
          {R"({"mailed":true})", {link::Delivery::Mailed{}}},
          {"{}", {link::Delivery::Mailed{}}}}) {
        // With a front door, the code from the first answer is passed on to it together with the
        // org, and GET /v1/sign-in is not asked at all.
        r.push_back({"invite through the front door answering " + answer,
                     [=](const std::string& base) {
                         return Command{Command::Invite{"a@b.c", front(base)}};
                     },
                     with_people({{"POST /v1/invites", Reply::json(201, invited)},
                                  {"POST /api/invites", Reply::json(200, answer)}}),
                     {"POST /v1/invites " + json{{"email", "a@b.c"}}.dump(),
                      "POST /api/invites " + json{{"code", "XYZ"}, {"org", "acme"}}.dump(), "GET /v1/people",
                      "GET /v1/invites"},
                     {"People", "Invited"},
                     [delivery](std::vector<Update>& u, const std::string&) {
                         EXPECT_EQ(as<Update::Invited>(u[1]).delivery, delivery);
                     }});
    }
    // The invite was made before the mail failed, so the lists are still read and People is given
    // first. The failure then takes the place of Invited, and its wording tells the person that
    // the invite stands.
    r.push_back(
        {"invite through a front door that fails",
         [=](const std::string& base) {
             return Command{Command::Invite{"a@b.c", front(base)}};
         },
         with_people({{"POST /v1/invites", Reply::json(201, invited)},
                      {"POST /api/invites", Reply::json(502, R"({"error":"mail is down"})")}}),
         {"POST /v1/invites " + json{{"email", "a@b.c"}}.dump(),
          "POST /api/invites " + json{{"code", "XYZ"}, {"org", "acme"}}.dump(), "GET /v1/people", "GET /v1/invites"},
         {"People", "Failed"},
         [](std::vector<Update>& u, const std::string&) {
             EXPECT_EQ(
                 as<Update::Failed>(u[1]).why,
                 "they are invited, but the mail did not go (502 mail is down). Take the invite back and try again");
             EXPECT_EQ(as<Update::Failed>(u[1]).what, "invite them");
         }});
    // The front door is at an address where nothing listens, while the server itself works. The
    // list of requests therefore has no call to /api/invites, as it never arrived anywhere.
    r.push_back({"invite through a front door that cannot be reached",
                 [=](const std::string&) {
                     return Command{Command::Invite{"a@b.c", front(dead_address())}};
                 },
                 with_people({{"POST /v1/invites", Reply::json(201, invited)}}),
                 {"POST /v1/invites " + json{{"email", "a@b.c"}}.dump(), "GET /v1/people", "GET /v1/invites"},
                 {"People", "Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     const auto& why = as<Update::Failed>(u[1]).why;
                     // The reason nests two sentences, the invite's around the connection's, and
                     // names the full address that was tried. What follows comes from the system
                     // and differs between machines, so only the start is compared.
                     EXPECT_EQ(
                         why.rfind("they are invited, but the mail did not go (could not reach the kestrune (is it "
                                   "running?): error sending request for url (" +
                                       dead_address() + "/api/invites): ",
                                   0),
                         0u)
                         << why;
                 }});
    // A refusal of the first request ends the command. The list routes are served here all the
    // same, so that reading them by mistake would show up as extra requests and not as another
    // failure.
    r.push_back({"invite the server turns down",
                 [=](const std::string& base) {
                     return Command{Command::Invite{"a@b.c", front(base)}};
                 },
                 with_people({{"POST /v1/invites", Reply::json(403, R"({"error":"admins only"})")}}),
                 {"POST /v1/invites " + json{{"email", "a@b.c"}}.dump()},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::Failed>(u[0]).why, "403 admins only");
                     EXPECT_EQ(as<Update::Failed>(u[0]).what, "invite them");
                     EXPECT_FALSE(as<Update::Failed>(u[0]).unsent);
                 }});
    // Both the mail and the lists fail, and one update is given: the failure of the lists. The
    // invites are not asked for once the people have failed.
    r.push_back(
        {"invite whose mail and lists both fail",
         [=](const std::string& base) {
             return Command{Command::Invite{"a@b.c", front(base)}};
         },
         {{"POST /v1/invites", Reply::json(201, invited)},
          {"POST /api/invites", Reply::json(502, R"({"error":"mail is down"})")},
          {"GET /v1/people", Reply::json(500, R"({"error":"boom"})")}},
         {"POST /v1/invites " + json{{"email", "a@b.c"}}.dump(),
          "POST /api/invites " + json{{"code", "XYZ"}, {"org", "acme"}}.dump(), "GET /v1/people"},
         {"Failed"},
         [](std::vector<Update>& u, const std::string&) { EXPECT_EQ(as<Update::Failed>(u[0]).why, "500 boom"); }});
    // The front door is asked twice with the same body. A 429 with a wait of 0 seconds leads to
    // another try, and the second answer decides the delivery. The invite itself is made once.
    r.push_back(
        {"invite whose mail is slowed down once",
         [=](const std::string& base) {
             return Command{Command::Invite{"a@b.c", front(base)}};
         },
         with_people({{"POST /v1/invites", Reply::json(201, invited)}}),
         {"POST /v1/invites " + json{{"email", "a@b.c"}}.dump(),
          "POST /api/invites " + json{{"code", "XYZ"}, {"org", "acme"}}.dump(),
          "POST /api/invites " + json{{"code", "XYZ"}, {"org", "acme"}}.dump(), "GET /v1/people", "GET /v1/invites"},
         {"People", "Invited"},
         [](std::vector<Update>& u, const std::string&) {
             EXPECT_EQ(as<Update::Invited>(u[1]).delivery, (link::Delivery{link::Delivery::NotMailed{}}));
         },
         {{"POST /api/invites",
           {Reply::json(429, R"({"error":"slow down"})").with("retry-after", "0"),
            Reply::json(200, R"({"mailed":false})")}}}});
    // Taking an invite back has no update of its own: the app learns of it from the lists that are
    // read afterwards.
    r.push_back({"take an invite back",
                 [](const std::string&) { return Command{Command::TakeBack{id(invite)}}; },
                 with_people({{"POST /v1/invites/" + invite + "/revoke", Reply::json(200, "{}")}}),
                 {"POST /v1/invites/" + invite + "/revoke {}", "GET /v1/people", "GET /v1/invites"},
                 {"People"}});
    r.push_back({"remove a person",
                 [](const std::string&) { return Command{Command::Remove{id(person)}}; },
                 with_people({{"POST /v1/people/" + person + "/remove", Reply::json(200, "{}")}}),
                 {"POST /v1/people/" + person + "/remove {}", "GET /v1/people", "GET /v1/invites"},
                 {"People"}});
    // The removal worked, and it is the list of people, a 200 without its people field, that
    // cannot be read. The failure bears the name of the command, so "remove them" does not mean
    // that the person is still there.
    r.push_back({"remove a person, lists failing",
                 [](const std::string&) { return Command{Command::Remove{id(person)}}; },
                 {{"POST /v1/people/" + person + "/remove", Reply::json(200, "{}")},
                  {"GET /v1/people", Reply::json(200, "{}")}},
                 {"POST /v1/people/" + person + "/remove {}", "GET /v1/people"},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(
                         as<Update::Failed>(u[0]).why,
                         "the kestrune said something this app cannot read: invalid type: null, expected a sequence");
                     EXPECT_EQ(as<Update::Failed>(u[0]).what, "remove them");
                 }});
    // Without a front door the deletion goes to the server that the link is connected to, as a
    // POST with an empty object.
    r.push_back({"delete the account",
                 [](const std::string&) { return Command{Command::DeleteAccount{std::nullopt}}; },
                 {{"POST /v1/me/delete", Reply::json(200, "{}")}},
                 {"POST /v1/me/delete {}"},
                 {"AccountDeleted"}});
    // A 401 here shows the server's words without the status: "expired" and not "401 expired".
    r.push_back(
        {"delete the account, token refused",
         [](const std::string&) { return Command{Command::DeleteAccount{std::nullopt}}; },
         {{"POST /v1/me/delete", Reply::json(401, R"({"error":"expired"})")}},
         {"POST /v1/me/delete {}"},
         {"Failed"},
         [](std::vector<Update>& u, const std::string&) { EXPECT_EQ(as<Update::Failed>(u[0]).why, "expired"); }});
    r.push_back({"delete the account while owning the org",
                 [](const std::string&) { return Command{Command::DeleteAccount{std::nullopt}}; },
                 {{"POST /v1/me/delete", Reply::json(409, R"({"error":"you own the org"})")}},
                 {"POST /v1/me/delete {}"},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::Failed>(u[0]).why, "you own the org");
                     EXPECT_EQ(as<Update::Failed>(u[0]).what, "delete your account");
                 }});
    // One answer of the front door to a deletion and what must come of it. It is a type of its own
    // only to keep the nine cases below down to a line or so each.
    struct Deletion {
        unsigned status;
        std::string body;
        std::string why; // empty with `deleted`
        bool deleted = false;
    };
    // Any body will do with 200 or 204, even one that is not JSON. For failures the text is
    // statusMessage if there is one, else message. A 401 or 409 shows the text alone, other
    // statuses put the number in front. Without text a 401 leaves an empty reason and a 409 falls
    // back to its number and a space, "409 ".
    for (const auto& d :
         {Deletion{200, "not json", "", true}, Deletion{204, "", "", true}, Deletion{401, "{}", ""},
          Deletion{401, R"({"message":"sign in again"})", "sign in again"},
          Deletion{409, R"({"statusMessage":"you own the org","message":"x"})", "you own the org"},
          Deletion{409, "{}", "409 "}, Deletion{403, R"({"message":"no"})", "403 no"},
          Deletion{429, R"({"message":"slow down"})", "429 slow down"}, Deletion{500, "oops", "500 "}}) {
        // The status and body are part of the name, so a failing case can be told from its
        // neighbours in the output.
        r.push_back({"delete through the front door answering " + std::to_string(d.status) + " " + d.body,
                     [=](const std::string& base) { return Command{Command::DeleteAccount{front(base)}}; },
                     {{"POST /api/account/delete", Reply::json(d.status, d.body)}},
                     {"POST /api/account/delete " + json{{"org", "acme"}}.dump()},
                     {d.deleted ? "AccountDeleted" : "Failed"},
                     [d](std::vector<Update>& u, const std::string&) {
                         // AccountDeleted carries nothing to compare, and reading it as a failure
                         // would be wrong.
                         if (d.deleted) return;
                         EXPECT_EQ(as<Update::Failed>(u[0]).why, d.why);
                         EXPECT_EQ(as<Update::Failed>(u[0]).what, "delete your account");
                     }});
    }
    // After the removal the list of runners is read again and given, so the app replaces its list
    // and need not work out the change.
    r.push_back({"remove a runner",
                 [](const std::string&) { return Command{Command::RemoveRunner{id(runner)}}; },
                 {{"POST /v1/runners/" + runner + "/remove", Reply::json(200, "{}")},
                  {"GET /v1/runners", Reply::json(200, json{{"runners", json::array()}}.dump())}},
                 {"POST /v1/runners/" + runner + "/remove {}", "GET /v1/runners"},
                 {"Runners"}});
    // The list is served here but must not be asked for: a refused removal ends the command at its
    // first request.
    r.push_back({"remove a runner the server refuses",
                 [](const std::string&) { return Command{Command::RemoveRunner{id(runner)}}; },
                 {{"POST /v1/runners/" + runner + "/remove", Reply::json(500, R"({"error":"boom"})")},
                  {"GET /v1/runners", Reply::json(200, json{{"runners", json::array()}}.dump())}},
                 {"POST /v1/runners/" + runner + "/remove {}"},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     EXPECT_EQ(as<Update::Failed>(u[0]).why, "500 boom");
                     EXPECT_EQ(as<Update::Failed>(u[0]).what, "remove the runner");
                 }});
    r.push_back(
        {"runners",
         [](const std::string&) { return Command{Command::Runners{}}; },
         {{"GET /v1/runners", Reply::json(200, json{{"runners", {runner_json()}}}.dump())}},
         {"GET /v1/runners"},
         {"Runners"},
         [](std::vector<Update>& u, const std::string&) { EXPECT_EQ(as<Update::Runners>(u[0]).list.size(), 1u); }});
    // The server took the message and answered 201, but its event has a text where the number
    // should be. The app cannot know what became of the message, so the text is given back as if
    // it had not gone.
    r.push_back({"send, answer unreadable",
                 [](const std::string&) {
                     return Command{Command::Send{"hi", {}, std::nullopt}};
                 },
                 {{"POST /v1/messages", Reply::json(201, R"({"seq":"x"})")}},
                 {"POST /v1/messages " + json{{"text", "hi"}, {"to", json::array()}}.dump()},
                 {"Failed"},
                 [](std::vector<Update>& u, const std::string&) {
                     auto& f = as<Update::Failed>(u[0]);
                     EXPECT_EQ(f.why.rfind("the kestrune said something this app cannot read: ", 0), 0u) << f.why;
                     // There must be something after the fixed opening, so that a reader which
                     // gives no detail does not pass.
                     EXPECT_GT(f.why.size(), std::string("the kestrune said something this app cannot read: ").size());
                     EXPECT_EQ(f.unsent, "hi");
                     EXPECT_EQ(f.what, "send that");
                 }});
    return r;
}

// Runs each row in the same way: set up the routes, ask the row's command and then the marker,
// collect updates until the marker's failure, and compare the requests, the names of the updates
// and their contents, in that order.
TEST(LinkCommands, EachCommandsRequestsAndWhatTheyGive) {
    for (auto& row : rows()) {
        SCOPED_TRACE(row.name);
        // A new server for each row keeps the log of requests down to what this one row caused.
        Kestrune server;
        for (auto& [route, reply] : row.routes) {
            auto space = route.find(' ');
            server.on(route.substr(0, space), route.substr(space + 1), reply);
        }
        // Scripts come after the plain routes. The row that uses one leaves that path out of its
        // routes, so the two do not compete for it.
        for (auto& [route, replies] : row.scripts) {
            auto space = route.find(' ');
            server.script(route.substr(0, space), route.substr(space + 1), replies);
        }
        // Connecting opens the event stream too, and that is why requests to /v1/stream turn up in
        // the log later on.
        App app(link::connect(velmor_sdk::Client(server.url(), "tok")));
        // The command can be built only now that the address is known. The marker is asked
        // straight after it and waits its turn, as commands run one at a time in the order asked.
        app.link.ask(row.command(server.url()));
        // A stop of an unknown turn ends every row: its 404 marks where the row's updates end.
        app.link.ask(Command{Command::Stop{id(marker_task)}});
        std::vector<Update> got;
        std::vector<std::string> got_names;
        for (;;) {
            auto update = app.next_answer();
            auto* failed = std::get_if<Update::Failed>(&update.value);
            // Both texts are needed to know the marker. The row for a failing stop gives the same
            // what, but with "500 boom" as its reason, and must be collected like any other
            // update.
            if (failed && failed->what == "stop that turn" && failed->why == "404 not found") break;
            got_names.push_back(name(update));
            got.push_back(std::move(update));
        }
        std::vector<std::string> made;
        // Read once the marker has been answered, when the row's command has made all its
        // requests.
        for (const auto& request : server.requests()) {
            // The stream belongs to the connection and may come at any point between the others,
            // and the marker belongs to the runner. Neither is part of what the row describes.
            if (request.path() == "/v1/stream" || request.path() == "/v1/tasks/" + marker_task + "/stop") continue;
            made.push_back(seen(request));
            // The token goes with each request the row causes except the one that asks the front
            // door to mail an invite. A deletion through the front door does carry it.
            EXPECT_EQ(request.header("authorization").has_value(), request.path() != "/api/invites") << request.path();
            if (request.path().starts_with("/v1/messages")) {
                // The key was left out of the compared text, so its form is checked here: a UUID
                // of version 4, which is the random kind.
                auto key = link::Uuid::parse(json::parse(request.body).at("idempotency_key").get<std::string>());
                ASSERT_TRUE(key);
                EXPECT_EQ(key->version(), 4);
            }
        }
        EXPECT_EQ(made, row.requests);
        // Stops the whole test if the names differ, since the checks index the updates by
        // position. The requests above are compared first and without stopping, so both
        // differences are reported.
        ASSERT_EQ(got_names, row.updates);
        if (row.check) row.check(got, server.url());
    }
}

// The address is dead from the start, so the send cannot connect. The person's text must come back
// in unsent, or it would be lost with the failed command.
TEST(LinkCommands, ASendThatCannotReachTheServerGivesItsTextBack) {
    App app(link::connect(velmor_sdk::Client(dead_address(), "tok")));
    app.link.ask(Command{Command::Send{"hello", {}, std::nullopt}});
    auto update = app.next_answer();
    auto& failed = as<Update::Failed>(update);
    EXPECT_EQ(failed.why.rfind("could not reach the kestrune (is it running?): ", 0), 0u) << failed.why;
    EXPECT_EQ(failed.unsent, "hello");
    EXPECT_EQ(failed.what, "send that");
}

// Text that is not UTF-8 cannot travel as JSON: the person is told so plainly, keeps the text,
// and the worker goes on with the next command.
TEST(LinkCommands, TextThatIsNotUtf8IsGivenBackWithASentence) {
    Kestrune server;
    // Only the last of the three commands gets a route, as the first two are expected to end
    // before a request is made.
    server.on("GET", "/v1/runners", Reply::json(200, json{{"runners", json::array()}}.dump()));
    App app(link::connect(velmor_sdk::Client(server.url(), "tok")));
    // The byte C3 opens a two-byte character in UTF-8 and nothing follows it, so the text breaks
    // off in the middle of a letter. The FF used below occurs nowhere in UTF-8.
    const std::string broken = "caf\xC3";
    app.link.ask(Command{Command::Send{broken, {}, std::nullopt}});
    app.link.ask(Command{Command::MakeGroup{"\xFF", {}}});
    // Asked behind the two broken ones: its answer shows that neither of them stopped the worker.
    app.link.ask(Command{Command::Runners{}});
    auto first = app.next_answer();
    auto& failed = as<Update::Failed>(first);
    EXPECT_EQ(failed.why, "that text is not valid UTF-8, so it was not sent");
    // The text comes back byte for byte, broken end included, with nothing replaced or cut off.
    EXPECT_EQ(failed.unsent, broken);
    EXPECT_EQ(failed.what, "send that");
    auto second = app.next_answer();
    EXPECT_EQ(as<Update::Failed>(second).why, "that text is not valid UTF-8, so it was not sent");
    EXPECT_EQ(as<Update::Failed>(second).what, "make the group");
    EXPECT_EQ(name(app.next_answer()), "Runners");
    for (const auto& r : server.requests()) EXPECT_NE(r.path(), "/v1/messages");
}

TEST(LinkCommands, ASendKeepsItsIdempotencyKeyAcrossRetryAndRenewal) {
    Kestrune server;
    // The process id in the name keeps two runs at the same time from overwriting each other's
    // file.
    auto file = std::filesystem::temp_directory_path() / ("velmor-link-key-" + std::to_string(::getpid()) + ".json");
    // The file already holds a newer token than the one the client starts with, as if another
    // program had renewed it. The stream is a temporary, so the file is written and closed by the
    // end of this line.
    std::ofstream(file) << R"({"token":"tok-2"})";
    // The first send uses up all three answers: 429 with tok-1, 401 with tok-1, then 201 with
    // tok-2 from the file. The second send makes a fourth request, and the test counts on the last
    // answer being given again.
    server.script("POST", "/v1/messages",
                  {Reply::json(429, R"({"error":"slow down"})").with("retry-after", "0"),
                   Reply::json(401, R"({"error":"expired"})"), Reply::json(201, event_json(7).dump())});
    velmor_sdk::Client client(server.url(), "tok-1", velmor_sdk::Client::Saved{file, "token"});
    // Cuts the waits between tries to a millisecond. It is set before the client is handed to the
    // link.
    client.set_pacing([](std::chrono::milliseconds) { return std::chrono::milliseconds(1); });
    App app(link::connect(client));
    app.link.ask(Command{Command::Send{"once", {}, std::nullopt}});
    EXPECT_EQ(name(app.next_answer()), "Event");
    // The same text again, sent on purpose as a second message. Its key must differ, or the server
    // could take it for a repeat of the first.
    app.link.ask(Command{Command::Send{"once", {}, std::nullopt}});
    EXPECT_EQ(name(app.next_answer()), "Event");
    // Not earlier, as the client may read the file at any refusal while the sends are under way.
    std::filesystem::remove(file);

    std::vector<std::string> keys, bearers;
    for (const auto& r : server.requests()) {
        // The event stream has requests of its own in the log, and they carry no key.
        if (r.path() != "/v1/messages") continue;
        keys.push_back(json::parse(r.body).at("idempotency_key"));
        bearers.push_back(*r.header("authorization"));
    }
    // The lines below read four entries by index, so a wrong count must end the test here.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(keys[1], keys[2]);
    EXPECT_NE(keys[2], keys[3]) << "another message, another key";
    // The refusal changes the token once and for good: the second message starts with tok-2 and
    // does not try tok-1 again.
    EXPECT_EQ(bearers, (std::vector<std::string>{"Bearer tok-1", "Bearer tok-1", "Bearer tok-2", "Bearer tok-2"}));
}

// A deletion is tried once and waits for the front door only so long; long enough, here, for the
// request to reach it on a busy machine.
TEST(LinkCommands, AnAccountDeletionTheFrontDoorNeverAnswersFails) {
    // This server plays the front door alone. The link's own server is a dead address, so nothing
    // but the deletion can reach this one and the count at the end is exact.
    Kestrune front;
    // Ten minutes is far beyond the limit of two seconds, so the command can end only by giving
    // up.
    front.on("POST", "/api/account/delete", Reply::json(200, "{}").after(10min));
    link::Timings timings;
    timings.delete_limit = 2s;
    App app(link::connect(velmor_sdk::Client(dead_address(), "tok"), timings));
    // Taken before the command is asked, so the measured time includes the whole wait and cannot
    // come out shorter than the limit.
    const auto asked = std::chrono::steady_clock::now();
    app.link.ask(Command{Command::DeleteAccount{link::Front{front.url(), "acme"}}});
    // The extra 30 seconds are room for a busy machine, not a time the failure is expected to
    // take.
    auto update = app.next_answer(timings.delete_limit + 30s);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, timings.delete_limit) << "it failed before its time";
    auto& failed = as<Update::Failed>(update);
    EXPECT_EQ(failed.why.rfind("could not reach the kestrune (is it running?): ", 0), 0u) << failed.why;
    EXPECT_EQ(failed.what, "delete your account");
    EXPECT_EQ(front.request(0).path(), "/api/account/delete");
    // A single request, although the answer never came: a deletion must not be repeated when it is
    // unknown whether the first one was carried out.
    EXPECT_EQ(front.count(), 1u);
}

// A command whose answer never comes ends as a failure once its time is up, and the commands
// after it run: a stalled call anywhere in a command holds up nothing else. Every command has
// that same time, so it is long enough for the calls that are answered (the one before the stall,
// the next command's) on a busy machine; how much later than it the failure comes is not checked.
TEST(LinkCommands, ACommandWithoutAnAnswerFailsInTimeAndTheNextRuns) {
    // One command together with the call in it that gets no answer, and the failure that must
    // follow.
    struct Case {
        std::string name;
        Command command;
        std::string stalled; // "METHOD /path" that never answers
        std::string what;
        // Compared even when it is empty, so that a command without a person's text is also shown
        // to give none back.
        std::optional<std::string> unsent;
    };
    // The last case stalls at its second call: the people are answered at once and the invites
    // never. It shows that a stall is noticed in the middle of a command as well as at its start.
    const std::vector<Case> cases{
        {"send", Command{Command::Send{"hello", {}, std::nullopt}}, "POST /v1/messages", "send that", "hello"},
        {"page", Command{Command::Page{id(conversation), std::nullopt}}, "GET /v1/events", "read the conversation",
         std::nullopt},
        {"people, at its second call", Command{Command::People{}}, "GET /v1/invites", "read who is in the org",
         std::nullopt},
    };
    // The expected reason below spells this out as "2 seconds", so the two must be changed
    // together.
    const auto limit = 2s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kestrune server;
        server.on("GET", "/v1/people", Reply::json(200, people_json().dump()));
        server.on("GET", "/v1/runners", Reply::json(200, json{{"runners", json::array()}}.dump()));
        const auto space = c.stalled.find(' ');
        const auto method = c.stalled.substr(0, space), path = c.stalled.substr(space + 1);
        // The body would be of no use to these commands, but it is not meant to arrive within the
        // test.
        server.on(method, path, Reply::json(200, "{}").after(10min));
        link::Timings timings;
        timings.command_limit = limit;
        App app(link::connect(velmor_sdk::Client(server.url(), "tok"), timings));
        const auto asked = std::chrono::steady_clock::now();
        app.link.ask(c.command);
        // Asked at once and not after the failure, so it is already waiting behind the stalled
        // command when that one is given up.
        app.link.ask(Command{Command::Runners{}});
        auto update = app.next_answer(limit + 30s);
        EXPECT_GE(std::chrono::steady_clock::now() - asked, limit) << "it failed before its time";
        auto& failed = as<Update::Failed>(update);
        EXPECT_EQ(failed.why, "could not reach the kestrune (is it running?): no answer within 2 seconds");
        EXPECT_EQ(failed.what, c.what);
        EXPECT_EQ(failed.unsent, c.unsent);
        EXPECT_EQ(name(app.next_answer(30s)), "Runners");
        // The call that never answered was made: the calls before it in the command were done.
        for (std::size_t i = 0;; ++i) {
            // The request is looked for, not expected at a fixed place, because the event stream's
            // requests are in the same log. The loop has no end of its own: finding the call is
            // what ends it.
            const auto request = server.request(i);
            if (request.method == method && request.path() == path) break;
        }
    }
}

// Read marks of one conversation asked while one is on its way are merged: the newest goes next,
// however many were asked. The first answer is slow enough that every mark is asked while it is
// on its way, even when this thread is kept waiting on a busy machine.
TEST(LinkCommands, ReadMarksOfAConversationAreMergedWhileOneIsOnItsWay) {
    // The read marks themselves give no updates, so everything is judged from the server's log,
    // once a last command has shown that the marks are through.
    Kestrune server;
    const std::string other = "0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0c02";
    server.on("PUT", "/v1/conversations/" + conversation + "/read", Reply::json(200, "{}").after(2s));
    server.on("PUT", "/v1/conversations/" + other + "/read", Reply::json(200, "{}"));
    server.on("GET", "/v1/runners", Reply::json(200, json{{"runners", json::array()}}.dump()));
    App app(link::connect(velmor_sdk::Client(server.url(), "tok")));
    // Asks 200 marks for one conversation and, at 50, 100, 150 and 200, four for another. The
    // mixture shows that marks are merged for each conversation by itself, even with those of
    // another in between.
    for (std::int64_t seq = 1; seq <= 200; ++seq) {
        app.link.ask(Command{Command::MarkRead{id(conversation), seq}});
        if (seq % 50 == 0) app.link.ask(Command{Command::MarkRead{id(other), seq}});
    }
    // Commands keep their order, so the answer to this one means that no mark asked before it is
    // still waiting.
    app.link.ask(Command{Command::Runners{}});
    EXPECT_EQ(name(app.next_answer(30s)), "Runners");

    std::map<std::string, std::vector<std::int64_t>> marks;
    // Sorts the marks by path, which is to say by conversation, and keeps the order in which they
    // arrived.
    for (const auto& r : server.requests())
        if (r.method == "PUT") marks[r.path()].push_back(json::parse(r.body).at("seq").get<std::int64_t>());
    // Looking up a path that was never asked creates an empty list, which is why the next line
    // must stop the test before back() is called.
    const auto& first = marks["/v1/conversations/" + conversation + "/read"];
    ASSERT_FALSE(first.empty());
    // If the worker takes up the first mark at once, the log reads 1 and then 200. The limit is
    // two and not exactly two, because a worker that starts late may find the marks already
    // merged.
    EXPECT_LE(first.size(), 2u) << "one on its way, the newest next";
    // Whatever is left out in between, the newest mark must arrive, or messages already read would
    // stay unread.
    EXPECT_EQ(first.back(), 200);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    const auto& second = marks["/v1/conversations/" + other + "/read"];
    ASSERT_FALSE(second.empty());
    EXPECT_LE(second.size(), 2u);
    EXPECT_EQ(second.back(), 200);
}

// The first command's answer is held back for 100 ms and the second's is not. If the two ran side
// by side, Conversations would come first.
TEST(LinkCommands, CommandsRunOneAtATimeInTheOrderAsked) {
    Kestrune server;
    server.on("GET", "/v1/runners", Reply::json(200, json{{"runners", json::array()}}.dump()).after(100ms));
    server.on("GET", "/v1/conversations", Reply::json(200, json{{"conversations", json::array()}}.dump()));
    App app(link::connect(velmor_sdk::Client(server.url(), "tok")));
    app.link.ask(Command{Command::Runners{}});
    app.link.ask(Command{Command::Conversations{}});
    EXPECT_EQ(name(app.next_answer()), "Runners");
    EXPECT_EQ(name(app.next_answer()), "Conversations");
}

} // namespace
} // namespace link_test

namespace link_test {
namespace {

// A 401 must lead to one more try with the token from the file for PUT and DELETE as well. Two
// renewals in a row are played through: tok-1 to tok-2 for the read mark, then tok-2 to tok-3 for
// the taking out.
TEST(LinkCommands, ReadMarksAndTakingOutRenewARefusedTokenOnce) {
    Kestrune server;
    auto file = std::filesystem::temp_directory_path() / ("velmor-link-put-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"token":"tok-2"})";
    const std::string read = "/v1/conversations/" + conversation + "/read";
    const std::string out = "/v1/conversations/" + conversation + "/members/" + agent;
    // The refusal comes first and the success second, so each of the two commands is expected to
    // make exactly two requests.
    server.script("PUT", read, {Reply::json(401, R"({"error":"expired"})"), Reply::json(200, "{}")});
    server.script("DELETE", out, {Reply::json(401, R"({"error":"expired"})"), Reply::json(200, event_json(12).dump())});
    App app(link::connect(velmor_sdk::Client(server.url(), "tok-1", velmor_sdk::Client::Saved{file, "token"})));
    app.link.ask(Command{Command::MarkRead{id(conversation), 12}});
    app.link.ask(Command{Command::Runners{}}); // not served: its failure says the read mark is done
    // The read mark left no update behind, as this failure is the first thing the app hears.
    EXPECT_EQ(as<Update::Failed>(app.next_answer()).what, "read the runners");
    // Written only after the read mark is done. Any earlier, its second try could pick up tok-3,
    // and the tokens compared at the end would not match.
    std::ofstream(file) << R"({"token":"tok-3"})";
    app.link.ask(Command{Command::TakeOut{id(conversation), id(agent)}});
    EXPECT_EQ(as<Update::Event>(app.next_answer()).event.seq, 12);
    std::filesystem::remove(file);

    // Inside this test the name hides the function seen above. The bodies are wanted exactly as
    // they were sent here, so that function is not used.
    std::vector<std::string> seen;
    for (const auto& r : server.requests())
        if (r.path() == read || r.path() == out)
            seen.push_back(r.method + " " + *r.header("authorization") + " " + r.body);
    // The DELETE lines end in a space because their body is empty. The third entry shows that the
    // renewed tok-2 was kept for the next command until it was refused in its turn.
    EXPECT_EQ(seen, (std::vector<std::string>{"PUT Bearer tok-1 {\"seq\":12}", "PUT Bearer tok-2 {\"seq\":12}",
                                              "DELETE Bearer tok-2 ", "DELETE Bearer tok-3 "}));
}

} // namespace
} // namespace link_test

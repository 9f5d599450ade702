#pragma once
// A small organization to test the ledger with, and a way to see a ledger as lines of text so
// that a test can say what an update changed.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ledger/ledger.hpp"
#include "wire/json.hpp"

namespace ledger_test {

using namespace velmor_client;
using wire::Uuid;

// A version 4 id (it carries no time) numbered n.
inline Uuid id(int n) {
    Uuid u;
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    u.bytes[14] = static_cast<std::uint8_t>(n >> 8);
    u.bytes[15] = static_cast<std::uint8_t>(n);
    return u;
}

inline wire::DateTime at(const char* text) { return *wire::DateTime::parse(text); }
inline wire::Json json(const std::string& text) { return *wire::Json::parse(text); }

// The cast: the signed-in person Pat, two more people and Pat's agent.
inline const Uuid P = id(1), K = id(2), L = id(3), A = id(4), B = id(5);
// Conversations: a group, a direct message with Kit, and one the list does not hold.
inline const Uuid G = id(10), D = id(11), X = id(12);
inline const Uuid T1 = id(20), T2 = id(21), T3 = id(22), T9 = id(29);
inline const Uuid R = id(30), R2 = id(31);

inline std::string label(const Uuid& u) {
    static const std::map<Uuid, std::string> names = {{P, "P"},   {K, "K"},   {L, "L"}, {A, "A"},   {B, "B"},
                                                      {G, "G"},   {D, "D"},   {X, "X"}, {T1, "T1"}, {T2, "T2"},
                                                      {T3, "T3"}, {T9, "T9"}, {R, "R"}, {R2, "R2"}};
    auto it = names.find(u);
    return it != names.end() ? it->second : u.to_string();
}

inline wire::Actor person(Uuid u, std::string handle, std::string name) {
    wire::Actor a;
    a.id = u;
    a.kind = wire::ActorKind::Person;
    a.handle = std::move(handle);
    a.name = std::move(name);
    return a;
}

inline wire::Actor agent(Uuid u, std::string handle, std::optional<Uuid> owner, std::optional<Uuid> runner) {
    wire::Actor a = person(u, handle, handle);
    a.kind = wire::ActorKind::Agent;
    a.owner = owner;
    a.runner = runner;
    return a;
}

inline wire::Conversation conversation(Uuid u, wire::ConversationKind kind, std::vector<Uuid> members,
                                       std::int64_t last_seq = 0) {
    wire::Conversation c;
    c.id = u;
    c.kind = kind;
    c.members = std::move(members);
    c.last_seq = last_seq;
    return c;
}

inline wire::Task task(Uuid u, Uuid conv, Uuid waiter, Uuid assignee, std::int64_t opened,
                       wire::TaskState state = wire::TaskState::Open) {
    wire::Task t;
    t.id = u;
    t.conversation = conv;
    t.waiter = waiter;
    t.assignee = assignee;
    t.opened_seq = opened;
    t.state = state;
    return t;
}

inline wire::Event event(wire::EventKind kind, std::int64_t seq, std::optional<Uuid> conv, Uuid actor,
                         const std::string& body = "null", const char* when = "2026-03-01T10:00:00Z") {
    wire::Event e;
    e.seq = seq;
    e.kind = kind;
    e.conversation = conv;
    e.actor = actor;
    e.body = json(body);
    e.at = at(when);
    return e;
}

inline std::string q(const Uuid& u) { return "\"" + u.to_string() + "\""; }

inline wire::Event message(std::int64_t seq, Uuid conv, Uuid actor, const std::string& text,
                           const char* when = "2026-03-01T10:00:00Z") {
    return event(wire::EventKind::Message, seq, conv, actor, R"({"text":")" + text + "\"}", when);
}

inline wire::Event added(std::int64_t seq, Uuid conv, Uuid actor, Uuid member,
                         const char* when = "2026-03-01T10:00:00Z") {
    return event(wire::EventKind::MemberChanged, seq, conv, actor, R"({"added":)" + q(member) + "}", when);
}

inline wire::Event removed(std::int64_t seq, Uuid conv, Uuid actor, Uuid member,
                           const char* when = "2026-03-01T10:00:00Z") {
    return event(wire::EventKind::MemberChanged, seq, conv, actor, R"({"removed":)" + q(member) + "}", when);
}

inline wire::Frame frame(wire::Event e) { return wire::Frame{std::move(e)}; }

// Pat's organization as a snapshot gives it: group G (Pat, Kit, the agent ada) at seq 10,
// the direct message D with Kit at seq 3, Kit's open turn T1 for ada and a closed turn T9.
inline ledger::Snapshot organization() {
    ledger::Snapshot s;
    s.me.person = person(P, "pat", "Pat");
    s.me.person.email = "pat@example.org";
    s.me.org_slug = "acme";
    s.me.org_name = "Acme";
    s.actors = {s.me.person, person(K, "kit", "Kit"), agent(A, "ada", P, R)};
    wire::Runner r;
    r.id = R;
    r.name = "box";
    r.here = true;
    s.runners = {r};
    s.conversations = {conversation(G, wire::ConversationKind::Group, {P, K, A}, 10),
                       conversation(D, wire::ConversationKind::DirectMessage, {P, K}, 3)};
    s.conversations[0].title = "plans";
    s.tasks = {task(T1, G, K, A, 8), task(T9, G, K, A, 6, wire::TaskState::Closed)};
    return s;
}

inline ledger::Ledger filled() {
    ledger::Ledger l;
    l.snapshot(organization());
    return l;
}

// The ledger as a set of lines, one per record; what an update changed is the lines that came and
// the lines that went.
inline std::set<std::string> lines(const ledger::Ledger& l) {
    std::set<std::string> out;
    if (l.me)
        out.insert("me " + label(l.me->person.id) + " " + l.me->person.name + " " + l.me->person.email.value_or("-"));
    for (const auto& c : l.conversations) {
        std::string s = "conv " + label(c.id) + " last=" + std::to_string(c.last_seq) +
                        " at=" + (c.last_at ? c.last_at->to_string() : "-") + " unread=" + std::to_string(c.unread) +
                        " read=" + std::to_string(c.last_read_seq) + (c.left ? " left" : "") + " members=";
        for (const auto& m : c.members) s += label(m);
        out.insert(s);
    }
    for (const auto& [u, a] : l.actors) out.insert("actor " + label(u) + " " + a.handle + " " + a.name);
    for (const auto& [u, r] : l.runners) out.insert("runner " + label(u) + " " + r.name + (r.here ? " here" : ""));
    for (const auto& [u, t] : l.tasks) {
        out.insert("task " + label(u) + " in " + label(t.conversation) + " " + std::string(wire::name(t.state)) +
                   " for " + label(t.waiter) + " by " + label(t.assignee) + " opened=" + std::to_string(t.opened_seq) +
                   (t.parent ? " parent=" + label(*t.parent) : "") +
                   (t.stop_seq ? " stop=" + std::to_string(*t.stop_seq) : ""));
    }
    for (const auto& [u, text] : l.typed) out.insert("typed " + label(u) + " " + text);
    for (const auto& [u, th] : l.threads) {
        std::string s = "thread " + label(u);
        for (const auto& e : th.events) s += " " + std::to_string(e.seq());
        if (th.loaded) s += " loaded";
        if (th.more) s += " more";
        out.insert(s);
    }
    return out;
}

// What changed between two views of a ledger: "+line" for each new line, "-line" for each gone.
inline std::vector<std::string> diff(const std::set<std::string>& before, const std::set<std::string>& after) {
    std::vector<std::string> out;
    for (const auto& s : before)
        if (!after.contains(s)) out.push_back("-" + s);
    for (const auto& s : after)
        if (!before.contains(s)) out.push_back("+" + s);
    return out;
}

} // namespace ledger_test

// The four writes of the ledger.
#include "ledger/ledger.hpp"
#include "wire/read.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace velmor_client::ledger {

namespace {

using wire::Uuid;

template <class Table, class Record> Table index_by_id(std::vector<Record> records) {
    Table table;
    table.reserve(records.size());
    for (auto& r : records) {
        Uuid id = r.id;
        table.insert_or_assign(id, std::move(r));
    }
    return table;
}

// Drops the typed text of every turn that is no longer known.
void prune_typed(Typing& typed, const Tasks& tasks) {
    std::erase_if(typed, [&](const auto& entry) { return !tasks.contains(entry.first); });
}

} // namespace

Runners index_runners(std::vector<wire::Runner> runners) { return index_by_id<Runners>(std::move(runners)); }

void insert_actor(Actors& actors, wire::Actor actor) {
    Uuid id = actor.id;
    actors.insert_or_assign(id, std::move(actor));
}

void Ledger::snapshot(Snapshot snapshot) {
    me = std::move(snapshot.me);
    actors = index_by_id<Actors>(std::move(snapshot.actors));
    runners = index_runners(std::move(snapshot.runners));
    conversations = std::move(snapshot.conversations);
    places_.clear();
    Tasks open;
    open.reserve(snapshot.tasks.size());
    for (auto& t : snapshot.tasks) {
        if (t.state == wire::TaskState::Closed) continue;
        Uuid id = t.id;
        open.insert_or_assign(id, std::move(t));
    }
    tasks = std::move(open);
    prune_typed(typed, tasks);
}

wire::Conversation* Ledger::find_listed(const Uuid& id) {
    auto checked = [&]() -> wire::Conversation* {
        auto it = places_.find(id);
        if (it == places_.end()) return nullptr;
        if (it->second >= conversations.size() || conversations[it->second].id != id) return nullptr;
        return &conversations[it->second];
    };
    if (places_.size() == conversations.size()) {
        if (auto* c = checked()) return c;
    }
    // The list was replaced since the places were taken (or never taken): take them again, the
    // first of two equal ids winning as a search of the list would find it.
    places_.clear();
    places_.reserve(conversations.size());
    for (std::uint32_t i = 0; i < conversations.size(); ++i) places_.try_emplace(conversations[i].id, i);
    return checked();
}

Change Ledger::frame(wire::Frame frame, const std::optional<Uuid>& open) {
    Change change;
    const Uuid* person = me ? &me->person.id : nullptr;

    if (auto* delta = std::get_if<wire::Frame::Delta>(&frame.value)) {
        auto task = tasks.find(delta->task);
        if (task == tasks.end()) return change;
        typed[delta->task] += delta->text;
        change.typing = task->second.conversation;
        return change;
    }
    if (auto* runner = std::get_if<wire::Runner>(&frame.value)) {
        const Uuid id = runner->id;
        const auto here = [&] {
            auto it = runners.find(id);
            return it != runners.end() && it->second.here;
        };
        const bool was_here = here();
        if (runner->deleted_at) runners.erase(id);
        else runners.insert_or_assign(id, std::move(*runner));
        change.lists = true;
        // The open conversation's turns show their runner's presence in their own entries, which
        // the conversation list's redraw does not reach.
        if (open && here() != was_here) {
            for (const auto& [task_id, task] : tasks) {
                const wire::Actor* agent = actor(task.assignee);
                if (task.conversation == *open && agent && agent->runner == id) change.turns.push_back(task_id);
            }
            if (!change.turns.empty()) {
                std::sort(change.turns.begin(), change.turns.end());
                change.timeline = *open;
            }
        }
        return change;
    }
    auto* event = std::get_if<wire::Event>(&frame.value);
    if (event == nullptr) return change; // hello

    if (event->kind == wire::EventKind::ActorChanged) {
        auto read = wire::read_actor(event->body);
        if (!read) return change;
        wire::Actor actor = std::move(*read);
        if (person != nullptr && actor.id == *person) {
            wire::Actor refreshed = actor;
            refreshed.email = std::move(me->person.email);
            me->person = std::move(refreshed);
        }
        insert_actor(actors, std::move(actor));
        change.lists = true;
        return change;
    }
    if (!event->conversation) return change;

    const Uuid c = *event->conversation;
    change.timeline = c;
    if (wire::Conversation* listed = find_listed(c); listed == nullptr) {
        change.reread = true;
    } else {
        if (event->seq > listed->last_seq) {
            const bool own = person != nullptr && event->actor == *person;
            if (event->kind == wire::EventKind::Message && open != c && !own) ++listed->unread;
            listed->last_seq = event->seq;
            listed->last_at = event->at;
            change.lists = true;
        }
        if (auto m = event->membership()) {
            auto& members = listed->members;
            const bool is_person = person != nullptr && m->actor == *person;
            if (m->change == wire::Membership::Change::Added) {
                if (std::find(members.begin(), members.end(), m->actor) == members.end()) members.push_back(m->actor);
                if (is_person) {
                    listed->left = false;
                    change.reread = true;
                }
            } else {
                std::erase(members, m->actor);
                if (is_person) {
                    listed->left = true;
                    std::erase_if(tasks, [&](const auto& entry) { return entry.second.conversation == c; });
                    prune_typed(typed, tasks);
                }
            }
            change.lists = true;
        }
    }

    std::optional<wire::Said> said;
    switch (event->kind) {
    case wire::EventKind::Message: {
        said = event->said().value_or(wire::Said{});
        for (const auto& opens : said->opens) {
            if (tasks.contains(opens.task)) continue;
            wire::Task t;
            t.id = opens.task;
            t.conversation = c;
            t.waiter = event->actor;
            t.assignee = opens.assignee;
            t.parent = event->task;
            t.state = wire::TaskState::Open;
            t.opened_seq = event->seq;
            tasks.emplace(t.id, std::move(t));
        }
        if (said->closes) {
            tasks.erase(*said->closes);
            typed.erase(*said->closes);
        }
        change.lists = true;
        break;
    }
    case wire::EventKind::TaskStarted:
        if (event->task) {
            auto t = tasks.find(*event->task);
            if (t != tasks.end() && t->second.state != wire::TaskState::Closed)
                t->second.state = wire::TaskState::Running;
        }
        change.lists = true;
        break;
    case wire::EventKind::TaskStop:
        if (event->task) {
            auto t = tasks.find(*event->task);
            if (t != tasks.end()) t->second.stop_seq = event->seq;
        }
        change.lists = true;
        break;
    default: break;
    }

    if (event->task && event->kind != wire::EventKind::Message && !event->membership())
        change.turns.push_back(*event->task);
    threads[c].events.put(said ? Stored(*event, std::move(*said)) : Stored(*event));
    return change;
}

void Ledger::history(const Uuid& conversation, std::vector<wire::Event> events, bool more) {
    Thread& thread = threads[conversation];
    thread.loaded = true;
    thread.more = more;
    std::vector<Stored> page;
    page.reserve(events.size());
    for (const auto& e : events) page.emplace_back(e);
    thread.events.add(std::move(page));
}

std::optional<std::int64_t> Ledger::mark_read(const Uuid& id) {
    wire::Conversation* c = nullptr;
    for (auto& candidate : conversations) {
        if (candidate.id == id) {
            c = &candidate;
            break;
        }
    }
    if (c == nullptr) return std::nullopt;
    c->unread = 0;
    if (c->left) return std::nullopt;
    if (c->last_read_seq < c->last_seq) {
        c->last_read_seq = c->last_seq;
        return c->last_seq;
    }
    return std::nullopt;
}

} // namespace velmor_client::ledger

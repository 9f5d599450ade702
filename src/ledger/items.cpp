// A conversation's timeline: day headings, messages with the steps of the turns they end,
// membership lines, and the turns still open.
#include <algorithm>
#include <ctime>
#include <string_view>
#include <unordered_map>

#include "ledger/ledger.hpp"
#include "ledger/local_time.hpp"

namespace velmor_client::ledger {

namespace {

using wire::Uuid;

// One step of a turn while the thread is read: its title and id point into the stored events,
// which outlive the reading.
struct StepLine {
    std::string_view title;
    std::optional<std::string_view> id;
    Glyph glyph;
};
using StepLines = std::unordered_map<Uuid, std::vector<StepLine>, wire::UuidHash>;

Glyph glyph_of(StepStatus status) {
    switch (status) {
    case StepStatus::Completed: return Glyph::Completed;
    case StepStatus::Failed: return Glyph::Failed;
    default: return Glyph::Running;
    }
}

// Every turn's lines, or only those of `only`.
StepLines step_lines(const Events& events, const Uuid* only = nullptr) {
    StepLines lines;
    for (const Stored& e : events) {
        if (!e.is_step()) continue;
        auto task = e.task();
        if (!task || (only != nullptr && *task != *only)) continue;
        auto& list = lines[*task];
        switch (e.step_type()) {
        case wire::StepKind::ToolCall:
            list.push_back({e.step_title().value_or("tool"), e.step_id(), glyph_of(e.step_status())});
            break;
        case wire::StepKind::ToolCallUpdate: {
            auto id = e.step_id();
            if (!id) break;
            auto found = std::find_if(list.begin(), list.end(), [&](const StepLine& l) { return l.id == id; });
            if (found == list.end()) break;
            if (auto title = e.step_title()) found->title = *title;
            if (e.step_status() != StepStatus::None) found->glyph = glyph_of(e.step_status());
            break;
        }
        default: break;
        }
    }
    return lines;
}

// Takes the turn's lines out of the table, so that they are shown once.
std::vector<Mark> take_marks(StepLines& lines, const Uuid& task, bool closing) {
    std::vector<Mark> marks;
    auto it = lines.find(task);
    if (it == lines.end()) return marks;
    marks.reserve(it->second.size());
    for (const auto& l : it->second) {
        Glyph g = l.glyph;
        // A step still running when its turn ends never finished.
        if (closing && g == Glyph::Running) g = Glyph::Failed;
        marks.push_back({std::string(l.title), g});
    }
    lines.erase(it);
    return marks;
}

} // namespace

std::vector<Item> Ledger::items(const Uuid& conversation, wire::DateTime now) const {
    tzset(); // a changed TZ counts from the next timeline on
    std::vector<Item> out;
    static const Events no_events;
    const Thread* t = thread(conversation);
    const Events& events = t != nullptr ? t->events : no_events;
    const Uuid* person = me ? &me->person.id : nullptr;

    StepLines lines = step_lines(events);
    Offsets offsets;
    const std::int64_t today = day_number(now.seconds + local_offset(now.seconds));

    out.reserve(events.size() + 8);
    std::optional<std::int64_t> heading_day;
    const Uuid* previous_author = nullptr; // the entry before is a message by this actor
    for (const Stored& e : events) {
        std::optional<wire::Membership> membership;
        if (!e.is_message()) {
            membership = e.membership();
            if (!membership) continue;
        }
        const std::int64_t local = e.at().seconds + offsets.at(e.at().seconds);
        const std::int64_t day = day_number(local);
        if (heading_day != day) {
            heading_day = day;
            const std::int64_t back = today - day;
            out.push_back({Item::Day{back == 0 ? "Today" : back == 1 ? "Yesterday" : day_label(local), e.seq()}});
            previous_author = nullptr;
        }
        if (e.is_message()) {
            Item::Message m;
            if (auto closes = e.closes()) m.marks = take_marks(lines, *closes, true);
            m.time = clock_time(local);
            m.text = std::string(e.text());
            m.seq = e.seq();
            m.actor = e.actor();
            m.mine = person != nullptr && *person == e.actor();
            m.follows = previous_author != nullptr && *previous_author == e.actor();
            if (e.failed()) {
                m.ending = Ending::Failed;
            } else if (e.stopped()) {
                m.ending = Ending::Stopped;
            }
            out.push_back({std::move(m)});
            previous_author = &e.actor();
            continue;
        }
        const std::string who = name(e.actor());
        std::string text;
        if (membership->change == wire::Membership::Change::Added) {
            text = who + " added " + name(membership->actor);
        } else if (membership->actor == e.actor()) {
            text = who + " left";
        } else {
            text = who + " removed " + name(membership->actor);
        }
        out.push_back({Item::Line{std::move(text), e.seq()}});
        previous_author = nullptr;
    }

    std::vector<const wire::Task*> open;
    for (const auto& [id, task] : tasks) {
        if (task.conversation == conversation) open.push_back(&task);
    }
    // Equal opening numbers are ordered by id, so the rows never swap between two frames.
    std::sort(open.begin(), open.end(), [](const wire::Task* a, const wire::Task* b) {
        if (a->opened_seq != b->opened_seq) return a->opened_seq < b->opened_seq;
        return a->id < b->id;
    });
    for (const wire::Task* task : open) {
        out.push_back({Item::Turn{*task, take_marks(lines, task->id, false), typing(task->id)}});
    }
    return out;
}

std::optional<Item> Ledger::turn(const Uuid& task) const {
    auto open = tasks.find(task);
    if (open == tasks.end()) return std::nullopt;
    static const Events no_events;
    const Thread* t = thread(open->second.conversation);
    StepLines lines = step_lines(t != nullptr ? t->events : no_events, &task);
    return Item{Item::Turn{open->second, take_marks(lines, task, false), typing(task)}};
}

} // namespace velmor_client::ledger

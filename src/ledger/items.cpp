// A conversation's timeline: day headings, messages with the steps of the turns they end,
// membership lines, and the turns still open. The events are read once, in order; a kept timeline
// reads only the events appended since.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <limits>
#include <utility>

#include "ledger/ledger.hpp"
#include "ledger/local_time.hpp"

namespace velmor_client::ledger {

namespace {

using wire::Uuid;

constexpr std::size_t NOTHING = std::numeric_limits<std::size_t>::max();

Glyph glyph_of(StepStatus status) {
    switch (status) {
    case StepStatus::Completed: return Glyph::Completed;
    case StepStatus::Failed: return Glyph::Failed;
    default: return Glyph::Running;
    }
}

// A tool call adds a line; an update of a known call changes its line.
void add_step(std::vector<StepLine>& lines, const Stored& e) {
    switch (e.step_type()) {
    case wire::StepKind::ToolCall: {
        StepLine line;
        if (auto id = e.step_id()) line.id = std::string(*id);
        line.title = std::string(e.step_title().value_or("tool"));
        line.glyph = glyph_of(e.step_status());
        lines.push_back(std::move(line));
        break;
    }
    case wire::StepKind::ToolCallUpdate: {
        auto id = e.step_id();
        if (!id) break;
        auto found = std::find_if(lines.begin(), lines.end(), [&](const StepLine& l) { return l.id == *id; });
        if (found == lines.end()) break;
        if (auto title = e.step_title()) found->title = std::string(*title);
        if (e.step_status() != StepStatus::None) found->glyph = glyph_of(e.step_status());
        break;
    }
    default: break;
    }
}

std::vector<Mark> marks_of(const std::vector<StepLine>& lines, bool closing) {
    std::vector<Mark> marks;
    marks.reserve(lines.size());
    for (const auto& l : lines) {
        Glyph g = l.glyph;
        // A step still running when its turn ends never finished.
        if (closing && g == Glyph::Running) g = Glyph::Failed;
        marks.push_back({l.title, g});
    }
    return marks;
}

std::optional<std::string> zone() {
    const char* tz = std::getenv("TZ");
    return tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
}

// Turns the thread's events, one after the other, into the timeline's entries.
class Reader {
public:
    Reader(const Ledger& ledger, Timeline& timeline) : ledger_(ledger), items_(timeline.items), r_(timeline.reading) {}

    // Appends the entries the event makes. The lowest entry it changed before the end, if any.
    std::size_t read(const Stored& e) {
        if (e.is_step()) return step(e);
        std::optional<wire::Membership> membership;
        if (!e.is_message()) {
            membership = e.membership();
            if (!membership) return NOTHING;
        }
        const std::int64_t local = e.at().seconds + offsets_.at(e.at().seconds);
        const std::int64_t day = day_number(local);
        if (r_.day != day) {
            r_.day = day;
            const std::int64_t back = r_.today - day;
            items_.push_back({Item::Day{back == 0 ? "Today" : back == 1 ? "Yesterday" : day_label(local), e.seq()}});
            r_.author.reset();
        }
        if (membership) {
            line(e, *membership);
            r_.author.reset();
            return NOTHING;
        }
        Item::Message m;
        if (auto closes = e.closes()) {
            TurnSteps& steps = r_.steps[*closes];
            if (!steps.closed_by) {
                steps.closed_by = items_.size();
                m.marks = marks_of(steps.lines, true);
            }
        }
        m.time = clock_time(local);
        m.text = std::string(e.text());
        m.seq = e.seq();
        m.actor = e.actor();
        m.mine = r_.person && *r_.person == e.actor();
        m.follows = r_.author && *r_.author == e.actor();
        if (e.failed()) {
            m.ending = Ending::Failed;
        } else if (e.stopped()) {
            m.ending = Ending::Stopped;
        }
        items_.push_back({std::move(m)});
        r_.author = e.actor();
        return NOTHING;
    }

private:
    // A step makes no entry of its own; a closed turn's message shows it.
    std::size_t step(const Stored& e) {
        const auto task = e.task();
        if (!task) return NOTHING;
        TurnSteps& steps = r_.steps[*task];
        add_step(steps.lines, e);
        if (!steps.closed_by) return NOTHING;
        auto& message = std::get<Item::Message>(items_[*steps.closed_by].value);
        std::vector<Mark> marks = marks_of(steps.lines, true);
        if (marks == message.marks) return NOTHING;
        message.marks = std::move(marks);
        return *steps.closed_by;
    }

    void line(const Stored& e, const wire::Membership& membership) {
        const std::string who = name(e.actor());
        std::string text;
        if (membership.change == wire::Membership::Change::Added) {
            text = who + " added " + name(membership.actor);
        } else if (membership.actor == e.actor()) {
            text = who + " left";
        } else {
            text = who + " removed " + name(membership.actor);
        }
        items_.push_back({Item::Line{std::move(text), e.seq()}});
    }

    // Remembered, so that a renamed actor has the lines read again.
    std::string name(const Uuid& id) {
        std::string n = ledger_.name(id);
        r_.named.try_emplace(id, n);
        return n;
    }

    const Ledger& ledger_;
    std::vector<Item>& items_;
    Reading& r_;
    Offsets offsets_;
};

// Whether the entries read so far still stand: nothing was put among the events read, and the
// day, zone, person and names they were read with are still the ledger's.
bool still_stands(const Reading& r, const Events& events, const Ledger& ledger, std::int64_t today,
                  const std::optional<std::string>& tz, const std::optional<Uuid>& person) {
    if (!r.started || r.events > events.size() || r.rewrites != events.rewrites()) return false;
    if (r.events > 0 && (events[0].seq() != r.first_seq || events[r.events - 1].seq() != r.last_seq)) return false;
    if (r.today != today || r.zone != tz || r.person != person) return false;
    return std::all_of(r.named.begin(), r.named.end(),
                       [&](const auto& named) { return ledger.name(named.first) == named.second; });
}

// The first of `from`, `from + 1`, … where the entries now differ from `was`.
std::size_t first_difference(const std::vector<Item>& was, const std::vector<Item>& items, std::size_t from) {
    std::size_t k = 0;
    while (k < was.size() && from + k < items.size() && was[k] == items[from + k]) ++k;
    if (k == was.size() && from + k == items.size()) return NOTHING;
    return from + k;
}

} // namespace

std::size_t Ledger::follow(Timeline& timeline, wire::DateTime now) const {
    tzset(); // a changed TZ counts from the next timeline on
    static const Events no_events;
    const Thread* t = thread(timeline.conversation);
    const Events& events = t != nullptr ? t->events : no_events;
    const std::optional<Uuid> person = me ? std::optional<Uuid>(me->person.id) : std::nullopt;
    const std::optional<std::string> tz = zone();
    const std::int64_t today = day_number(now.seconds + local_offset(now.seconds));

    Reading& r = timeline.reading;
    std::vector<Item>& items = timeline.items;
    // What the timeline held from where the reading goes on: the open turns, or everything.
    std::vector<Item> was;
    std::size_t from = 0;
    const bool goes_on = still_stands(r, events, *this, today, tz, person);
    if (goes_on) {
        from = r.entries;
        const auto turns = items.begin() + static_cast<std::ptrdiff_t>(from);
        was.assign(std::make_move_iterator(turns), std::make_move_iterator(items.end()));
        items.erase(turns, items.end());
    } else {
        was = std::exchange(items, {});
        r = Reading{};
        r.started = true;
        r.today = today;
        r.zone = tz;
        r.person = person;
        items.reserve(events.size() + 8);
    }

    // A step of a closed turn changes its message, before the end.
    std::size_t touched = NOTHING;
    Reader reader(*this, timeline);
    for (std::size_t i = r.events; i < events.size(); ++i) touched = std::min(touched, reader.read(events[i]));
    if (!goes_on) touched = NOTHING;
    r.events = events.size();
    r.rewrites = events.rewrites();
    if (!events.empty()) {
        r.first_seq = events[0].seq();
        r.last_seq = events[events.size() - 1].seq();
    }
    r.entries = items.size();

    std::vector<const wire::Task*> open;
    for (const auto& [id, task] : tasks) {
        if (task.conversation == timeline.conversation) open.push_back(&task);
    }
    // Equal opening numbers are ordered by id, so the rows never swap between two frames.
    std::sort(open.begin(), open.end(), [](const wire::Task* a, const wire::Task* b) {
        if (a->opened_seq != b->opened_seq) return a->opened_seq < b->opened_seq;
        return a->id < b->id;
    });
    for (const wire::Task* task : open) {
        // A turn a message closed has its lines shown there.
        const auto steps = r.steps.find(task->id);
        std::vector<Mark> marks;
        if (steps != r.steps.end() && !steps->second.closed_by) marks = marks_of(steps->second.lines, false);
        items.push_back({Item::Turn{*task, std::move(marks), typing(task->id), runner_here(task->assignee)}});
    }

    return std::min({touched, first_difference(was, items, from), items.size()});
}

std::vector<Item> Ledger::items(const Uuid& conversation, wire::DateTime now) const {
    Timeline timeline{conversation, {}, {}};
    follow(timeline, now);
    return std::move(timeline.items);
}

std::optional<Item> Ledger::turn(const Uuid& task) const {
    auto open = tasks.find(task);
    if (open == tasks.end()) return std::nullopt;
    std::vector<StepLine> lines;
    if (const Thread* t = thread(open->second.conversation)) {
        for (const Stored& e : t->events) {
            if (e.is_step() && e.task() == task) add_step(lines, e);
        }
    }
    return Item{Item::Turn{open->second, marks_of(lines, false), typing(task), runner_here(open->second.assignee)}};
}

} // namespace velmor_client::ledger

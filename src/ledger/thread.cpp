/*
 * Boils wire events down to compact records and keeps them in one vector sorted by sequence
 * number. A constructor copies the header and the body parts that the event's kind calls for, and
 * notes in flag bits which optional parts were present; the accessors test kind and bits before
 * they hand such a part out. Lookups bisect the vector, so both ways of writing to it must leave
 * it ascending and without repeated numbers.
 */
#include "ledger/thread.hpp"

#include <algorithm>
#include <iterator>

namespace velmor_client::ledger {

namespace {

// A missing status and an unknown one stay apart: no status gives None, while a word such as
// "running" gives Other.
StepStatus status_of(const std::optional<std::string>& status) {
    if (!status) return StepStatus::None;
    if (*status == "completed") return StepStatus::Completed;
    if (*status == "failed") return StepStatus::Failed;
    return StepStatus::Other;
}

bool before(const Stored& a, const Stored& b) { return a.seq() < b.seq(); }

} // namespace

Stored::Stored(const wire::Event& event)
    : seq_(event.seq),
      at_seconds_(event.at.seconds),
      at_nanos_(event.at.nanos),
      kind_(event.kind),
      actor_(event.actor) {
    if (event.task) {
        flags_ |= has_task_bit;
        task_ = *event.task;
    }
    switch (event.kind) {
    case wire::EventKind::Message: keep(event.said().value_or(wire::Said{})); break;
    case wire::EventKind::Step: {
        wire::Step step = event.step().value_or(wire::Step{});
        step_type_ = step.type;
        step_status_ = status_of(step.status);
        if (step.id) {
            flags_ |= has_step_id_bit;
            text_ = *step.id;
        }
        // Id and title share one string, so the cut is taken before the title is added: id "s1"
        // and title "Build" give "s1Build" with split_ 2. Without an id split_ is 0 and the title
        // starts at the front.
        split_ = static_cast<std::uint32_t>(text_.size());
        if (step.title) {
            flags_ |= has_step_title_bit;
            text_ += *step.title;
        }
        break;
    }
    case wire::EventKind::MemberChanged:
        if (auto m = event.membership()) {
            flags_ |= has_other_bit;
            if (m->change == wire::Membership::Change::Removed) flags_ |= removed_bit;
            other_ = m->actor;
        }
        break;
    default: break;
    }
    text_.shrink_to_fit();
}

Stored::Stored(const wire::Event& event, wire::Said said)
    : seq_(event.seq),
      at_seconds_(event.at.seconds),
      at_nanos_(event.at.nanos),
      kind_(event.kind),
      actor_(event.actor) {
    if (event.task) {
        flags_ |= has_task_bit;
        task_ = *event.task;
    }
    // For any other kind the given body is dropped and only the header and task remain.
    if (kind_ == wire::EventKind::Message) keep(std::move(said));
}

void Stored::keep(wire::Said said) {
    text_ = std::move(said.text);
    text_.shrink_to_fit();
    if (said.stopped) flags_ |= stopped_bit;
    if (said.failed) flags_ |= failed_bit;
    if (said.closes) {
        flags_ |= has_other_bit;
        other_ = *said.closes;
    }
}

std::optional<wire::Uuid> Stored::task() const {
    if ((flags_ & has_task_bit) == 0) return std::nullopt;
    return task_;
}

std::string_view Stored::text() const { return is_message() ? std::string_view(text_) : std::string_view(); }

std::optional<wire::Uuid> Stored::closes() const {
    // The same bit also marks a membership change, so the kind must be tested too before other_
    // can be read as a turn.
    if (!is_message() || (flags_ & has_other_bit) == 0) return std::nullopt;
    return other_;
}

std::optional<std::string_view> Stored::step_id() const {
    if (!is_step() || (flags_ & has_step_id_bit) == 0) return std::nullopt;
    // The view points into text_, so it is good only while this record stays in place and
    // unchanged.
    return std::string_view(text_).substr(0, split_);
}

std::optional<std::string_view> Stored::step_title() const {
    if (!is_step() || (flags_ & has_step_title_bit) == 0) return std::nullopt;
    return std::string_view(text_).substr(split_);
}

std::optional<wire::Membership> Stored::membership() const {
    if (kind_ != wire::EventKind::MemberChanged || (flags_ & has_other_bit) == 0) return std::nullopt;
    wire::Membership m;
    m.change = (flags_ & removed_bit) != 0 ? wire::Membership::Change::Removed : wire::Membership::Change::Added;
    m.actor = other_;
    return m;
}

const Stored* Events::find(std::int64_t seq) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), seq,
                               [](const Stored& s, std::int64_t n) { return s.seq() < n; });
    if (it == items_.end() || it->seq() != seq) return nullptr;
    return &*it;
}

void Events::put(Stored event) {
    // Live events nearly always come in order, so the common case is an append.
    if (items_.empty() || items_.back().seq() < event.seq()) {
        items_.push_back(std::move(event));
        return;
    }
    // From here the event replaces a stored one or lands before the last: with 1, 2, 5 stored, 5
    // replaces and 3 goes in ahead of 5.
    ++rewrites_;
    auto it = std::lower_bound(items_.begin(), items_.end(), event, before);
    if (it != items_.end() && it->seq() == event.seq()) {
        *it = std::move(event);
    } else {
        items_.insert(it, std::move(event));
    }
}

void Events::add(std::vector<Stored> events) {
    // A page is put in with one merge rather than one insertion per event: pages of older events
    // land in front of everything stored.
    std::stable_sort(events.begin(), events.end(), before);
    // The old part is remembered as a count, since push_back may move the vector and leave saved
    // iterators dangling.
    const auto old_size = static_cast<std::ptrdiff_t>(items_.size());
    std::int64_t last_taken = 0;
    // Zero could be a real number, so a separate flag says whether last_taken holds one yet.
    bool any_taken = false;
    for (auto& e : events) {
        if (any_taken && e.seq() == last_taken) continue; // the page itself repeats a number: first wins
        auto first = items_.begin();
        auto last = items_.begin() + old_size;
        // Only the old part is searched, as the new events behind it are not merged yet. With 4, 5
        // stored, a page of 2, 3, 3, 5 appends 2 and 3 once each.
        auto it = std::lower_bound(first, last, e, before);
        if (it != last && it->seq() == e.seq()) continue;
        last_taken = e.seq();
        any_taken = true;
        items_.push_back(std::move(e));
    }
    if (static_cast<std::ptrdiff_t>(items_.size()) == old_size) return;
    ++rewrites_;
    // Both halves are sorted and share no number, so one merge restores the order: 4, 5, 2, 3
    // becomes 2, 3, 4, 5.
    std::inplace_merge(items_.begin(), items_.begin() + old_size, items_.end(), before);
}

} // namespace velmor_client::ledger

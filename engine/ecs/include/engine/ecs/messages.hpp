#pragma once
// Buffered messages. A message stays readable for the frame it was sent in and the next one (the
// app swaps the buffers once per frame); every reader keeps its own cursor, so two systems read
// the same messages independently and a reader never sees one twice.
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class World;

template <class T> class Messages {
public:
    void send(T value) { newer_.push_back({next_id_++, std::move(value)}); }

    // Drops the messages of the frame before last.
    void update() {
        older_ = std::move(newer_);
        newer_.clear();
    }
    void clear() {
        older_.clear();
        newer_.clear();
    }
    std::size_t size() const { return older_.size() + newer_.size(); }
    bool empty() const { return size() == 0; }
    std::uint64_t next_id() const { return next_id_; }

    // Calls fn for each message with an id at or after `cursor`, and moves the cursor past them.
    template <class F> std::size_t read_from(std::uint64_t& cursor, F&& fn) const {
        std::size_t n = 0;
        for (const auto* buffer : {&older_, &newer_})
            for (const Entry& m : *buffer)
                if (m.id >= cursor) {
                    fn(m.value);
                    ++n;
                }
        cursor = next_id_;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        T value;
    };
    std::vector<Entry> older_, newer_;
    std::uint64_t next_id_ = 0;
};

// A reader's cursor; keep one per reading system (a capture of the system lambda, a member of
// the owner). read() visits what arrived since this reader last read.
template <class T> class MessageReader {
public:
    template <class F> std::size_t read(const World& world, F&& fn);
    std::vector<T> read(const World& world); // copies, for convenience
    std::uint64_t cursor() const { return cursor_; }

private:
    std::uint64_t cursor_ = 0;
};

} // namespace engine

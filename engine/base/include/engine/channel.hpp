#pragma once
// An unbounded queue between two threads. Sending never waits. The receiver sees "closed and
// empty" once every sender is gone and the queue is drained; a sender sees a failed send once the
// receiver is gone. The receiver may register a waker, called after each send and at close, so an
// event loop (an io_context, a condition) can sleep until there is something to take.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

namespace detail {
template <class T> struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    std::function<void()> waker;
    int senders = 1;
    bool receiver_gone = false;
};
} // namespace detail

template <class T> class Sender {
public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { close(); }

    // False when the receiver is gone (the value is dropped).
    bool send(T value) const {
        if (!state_) return false;
        std::function<void()> wake;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->receiver_gone) return false;
            state_->queue.push_back(std::move(value));
            wake = state_->waker;
        }
        state_->ready.notify_one();
        if (wake) wake();
        return true;
    }

    bool receiver_gone() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return state_->receiver_gone;
    }

    void close() {
        if (!state_) return;
        std::function<void()> wake;
        {
            std::lock_guard lock(state_->mutex);
            --state_->senders;
            if (state_->senders == 0) wake = state_->waker;
        }
        state_->ready.notify_all();
        if (wake) wake();
        state_.reset();
    }

private:
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T> class Receiver {
public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    std::optional<T> try_take() {
        if (!state_) return std::nullopt;
        std::lock_guard lock(state_->mutex);
        if (state_->queue.empty()) return std::nullopt;
        T value = std::move(state_->queue.front());
        state_->queue.pop_front();
        return value;
    }

    // Blocks until a value arrives or every sender is gone (then nothing). For worker threads only.
    std::optional<T> take() {
        if (!state_) return std::nullopt;
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        if (state_->queue.empty()) return std::nullopt;
        T value = std::move(state_->queue.front());
        state_->queue.pop_front();
        return value;
    }

    // Every sender is gone and nothing is left to take.
    bool closed() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0 && state_->queue.empty();
    }

    // Called (without the queue's lock held) after each send and when the last sender goes.
    void set_waker(std::function<void()> wake) {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->waker = std::move(wake);
    }

    void close() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_gone = true;
            state_->queue.clear();
            state_->waker = nullptr;
        }
        state_.reset();
    }

private:
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T> std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

} // namespace engine

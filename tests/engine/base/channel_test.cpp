/*
 * Checks a channel's order, its closing from either end and its waker. A receiver counts as closed
 * only when the senders are gone and the queue is empty, and that is what ends a take() loop.
 */
#include <engine/channel.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(Channel, KeepsOrderAcrossThreadsAndEndsWhenSendersGo) {
    auto [tx, rx] = engine::make_channel<int>();
    // The sender is moved, not copied: it goes away with the thread, and only then does take()
    // come back empty and end the loop below.
    std::thread producer([tx = std::move(tx)]() mutable {
        for (int i = 0; i < 10000; ++i) ASSERT_TRUE(tx.send(i));
    });
    int expected = 0;
    while (auto v = rx.take()) {
        ASSERT_EQ(*v, expected);
        ++expected;
    }
    producer.join();
    EXPECT_EQ(expected, 10000);
    EXPECT_TRUE(rx.closed());
}

TEST(Channel, SendFailsOnceReceiverIsGoneAndCopiesKeepItOpen) {
    auto [tx, rx] = engine::make_channel<std::string>();
    auto second = tx;
    tx.close();
    EXPECT_FALSE(rx.closed()) << "one sender is still alive";
    EXPECT_TRUE(second.send("a"));
    second.close();
    EXPECT_FALSE(rx.closed()) << "closed only once drained";
    EXPECT_EQ(rx.try_take(), "a");
    EXPECT_TRUE(rx.closed());

    auto [tx2, rx2] = engine::make_channel<std::string>();
    rx2.close();
    EXPECT_FALSE(tx2.send("lost"));
    EXPECT_TRUE(tx2.receiver_gone());
}

TEST(Channel, WakerRunsOnSendAndOnLastClose) {
    auto [tx, rx] = engine::make_channel<int>();
    std::atomic<int> wakes = 0;
    rx.set_waker([&] { ++wakes; });
    tx.send(1);
    tx.send(2);
    EXPECT_EQ(wakes, 2);
    tx.close();
    EXPECT_EQ(wakes, 3);
}

} // namespace

/*
 * Checks that an expected holds either a value or an error, including the void form and a value
 * that can only be moved.
 */
#include <engine/expected.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Failure {
    std::string sentence;
};

engine::expected<int, Failure> half(int n) {
    if (n % 2 != 0) return engine::unexpected(Failure{"odd"});
    return n / 2;
}

TEST(Expected, HoldsValueOrErrorAndMovesOnlyTypes) {
    EXPECT_EQ(*half(4), 2);
    EXPECT_FALSE(half(3));
    EXPECT_EQ(half(3).error().sentence, "odd");
    EXPECT_EQ(half(3).value_or(-1), -1);

    engine::expected<std::unique_ptr<int>, Failure> owned = std::make_unique<int>(7);
    // Moving `owned` first makes value() give up the unique_ptr, which cannot be copied.
    auto taken = std::move(owned).value();
    EXPECT_EQ(*taken, 7);

    engine::expected<void, Failure> ok;
    engine::expected<void, Failure> bad = engine::unexpected(Failure{"no"});
    EXPECT_TRUE(ok);
    EXPECT_EQ(bad.error().sentence, "no");
}

} // namespace

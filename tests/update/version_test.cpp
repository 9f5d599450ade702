/*
 * Tests how version text becomes a list of 64-bit numbers and how two such lists are ordered.
 * Reading never fails: a piece that is no number counts as 0, so odd text still has a place in the
 * order.
 */
#include "update/version.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using velmor_client::update::newer;
using velmor_client::update::parse_version;

TEST(UpdateVersion, ReadsEachPieceAsANumberOrZero) {
    using Numbers = std::vector<std::uint64_t>;
    // Leading lower-case v's are dropped and the text ends at the first '-' or '+'. So "1.-2" is
    // read as "1.", whose empty second piece gives the 0 in [1, 0].
    const struct {
        const char* text;
        Numbers numbers;
    } cases[] = {
        {"0.4.0", {0, 4, 0}},
        {"v0.4.0-beta.2", {0, 4, 0}},
        {"vv1.2", {1, 2}},
        {"V0.4.0", {0, 4, 0}}, // "V0" is no number
        {"1.4.0+build.7", {1, 4, 0}},
        {"1.4.0-rc.1+x", {1, 4, 0}},
        {"", {0}},
        {"1..2", {1, 0, 2}},
        {"1.x.3", {1, 0, 3}},
        {"18446744073709551615.1", {18446744073709551615u, 1}},
        {"18446744073709551616.1", {0, 1}}, // too large for 64 bits
        {" 1.2", {0, 2}},
        {"1.-2", {1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_version(c.text), c.numbers) << c.text;
}

TEST(UpdateVersion, NewerAgainstTheRunningVersion) {
    // Pieces compare as numbers from the left: "0.10.0" wins because 10 > 3, "0.3" loses as a
    // prefix of 0.3.1, and "0.3.1-beta" reads as equal, hence not newer.
    const struct {
        const char* candidate;
        bool newer;
    } cases[] = {
        {"0.3.2", true},
        {"0.4", true},
        {"1.0.0", true},
        {"0.10.0", true},
        {"0.3.1.1", true},
        {"0.3.1.0", true},
        {"v0.4.0-beta.2", true},
        {"0.3.1", false},
        {"v0.3.1", false},
        {"0.3.1-beta", false},
        {"0.3", false},
        {"0.3.0.9", false},
        {"0.2.99", false},
        {"", false},
        {"garbage", false},
        // An upper-case V is not stripped, so "V0" reads as 0 and the list [0, 4, 0] is newer
        // than [0, 3, 1]; the rule, not the text's look, decides.
        {"V0.4.0", true},
    };
    for (const auto& c : cases) EXPECT_EQ(newer(c.candidate, "0.3.1"), c.newer) << c.candidate;
    EXPECT_EQ(velmor_client::update::RUNNING_VERSION, "0.3.1");
}

} // namespace

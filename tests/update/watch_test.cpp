/*
 * Follows an update check from the setting that picks the feed address to the slot where a release
 * is left for the program. A check fetches the feed, then its signature, and gives a release only
 * if both arrive and are accepted; a watcher does this on a thread of its own. Local servers stand
 * in for the real feed, and their request logs show what was asked and in which order. Thread
 * names, read from Linux's /proc, show whether a watcher is running.
 */
#include "update/watch.hpp"

#include "signing.hpp"

#include <velmor/build_info.hpp>
#include <velmor_sdk/tls.hpp>
#include <velmor_test/kestrune.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using velmor_client::update::check;
using velmor_client::update::Release;
using velmor_test::Reply;

// How many threads of this process carry the name.
int threads_named(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        // Stays empty if the thread ends between the listing and the read, so such a thread is not
        // counted. The kernel keeps at most 15 characters of a name; "velmor-updates" has 14 and
        // fits.
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == name) ++count;
    }
    return count;
}

TEST(UpdateWatch, TheSettingChoosesTheFeed) {
    const std::string built_in = velmor_build::update_feed;
    // Unset, empty and non-UTF-8 settings fall back to the built-in feed. Only the exact text
    // "off" turns updates off; other text is taken as an address unchanged, so "OFF" and " off" do
    // not switch anything off.
    const struct {
        const char* setting;
        std::optional<std::string> address;
    } cases[] = {
        {nullptr, built_in},    {"", built_in},
        {"\xff\xfe", built_in}, {"off", std::nullopt},
        {"OFF", "OFF"},         {" off", " off"},
        {"false", "false"},     {"http://127.0.0.1:9/latest.json", "http://127.0.0.1:9/latest.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velmor_client::update::feed_address(c.setting), c.address) << (c.setting ? c.setting : "unset");
    EXPECT_TRUE(built_in.starts_with("https://") && built_in.ends_with("latest.json"));
}

class UpdateCheck : public ::testing::Test {
protected:
    std::string serve(const std::string& bytes, std::optional<std::string> signature) {
        server.on("GET", "/latest.json", Reply::json(200, bytes));
        // Without a signature the address is left unregistered, and the server answers it with
        // 404.
        if (signature) server.on("GET", "/latest.json.sig", Reply::text(200, *signature));
        return server.url() + "/latest.json";
    }

    velmor_test::Kestrune server;
    velmor_test::ReleaseKey key;
    const std::string newer_feed = R"({"version":"0.4.0","url":"https://example.test/0.4.0"})";
};

TEST_F(UpdateCheck, FetchesTheFeedThenItsSignatureWithNothingOfOurOwn) {
    const auto address = serve(newer_feed, key.sign_text(newer_feed) + "\n");
    EXPECT_EQ(check(address, key.public_text(), "0.3.1"), (Release{"0.4.0", "https://example.test/0.4.0"}));
    const auto requests = server.requests();
    // An assertion rather than an expectation, since the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/latest.json");
    EXPECT_EQ(requests[1].target, "/latest.json.sig");
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.header("authorization"), std::nullopt);
    }
}

TEST_F(UpdateCheck, TheSignatureAddressIsTheWholeFeedAddressWithSigAdded) {
    server.on("GET", "/latest.json", Reply::json(200, newer_feed));
    // The suffix lands in the query, so the path is still /latest.json and the server answers the
    // second request with the feed again. That is no signature, hence no release.
    EXPECT_EQ(check(server.url() + "/latest.json?channel=beta", key.public_text(), "0.3.1"), std::nullopt);
    ASSERT_EQ(server.count(), 2u);
    EXPECT_EQ(server.request(1).target, "/latest.json?channel=beta.sig");
}

TEST_F(UpdateCheck, FailuresOfTheFetchesAnnounceNothing) {
    const std::string bytes = newer_feed;
    { // No signature: 404.
        // This block has to come first: the next one registers a signature on the same server, and
        // it would be found here too.
        const auto address = serve(bytes, std::nullopt);
        EXPECT_EQ(check(address, key.public_text(), "0.3.1"), std::nullopt);
    }
    { // A signature that is not UTF-8.
        // The byte 0xFF never occurs in UTF-8; the signature after it is a good one.
        const auto address = serve(bytes, "\xff" + key.sign_text(bytes));
        EXPECT_EQ(check(address, key.public_text(), "0.3.1"), std::nullopt);
    }
    { // The feed answered with an error: its signature is not even asked for.
        // A server of its own, so that its count starts at zero and the single request can only be
        // the feed.
        velmor_test::Kestrune failing;
        failing.on("GET", "/latest.json", Reply::json(500, bytes));
        failing.on("GET", "/latest.json.sig", Reply::text(200, key.sign_text(bytes)));
        EXPECT_EQ(check(failing.url() + "/latest.json", key.public_text(), "0.3.1"), std::nullopt);
        EXPECT_EQ(failing.count(), 1u);
    }
    { // Nobody listening.
        EXPECT_EQ(check("http://127.0.0.1:1/latest.json", key.public_text(), "0.3.1"), std::nullopt);
    }
}

TEST_F(UpdateCheck, TheWatcherPutsTheReleaseInItsSlotAtOnce) {
    const auto address = serve(newer_feed, key.sign_text(newer_feed));
    const auto slot = velmor_client::update::watch(address, key.public_text(), "0.3.1");
    std::optional<Release> taken;
    // Waits for the watcher's thread for at most 400 × 25 ms = 10 seconds and stops as soon as a
    // release is there.
    for (int i = 0; i < 400 && !taken; ++i) {
        taken = slot->take();
        if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(taken, (Release{"0.4.0", "https://example.test/0.4.0"}));
    EXPECT_EQ(slot->take(), std::nullopt); // taking empties the slot
    // The thread is still there after delivering its release. The count holds only while no other
    // test in this process has started a watcher.
    EXPECT_EQ(threads_named("velmor-updates"), 1);
}

TEST(UpdateFetch, GivesTheWholeBodyOfAGoodAnswerAndNothingOtherwise) {
    velmor_test::Kestrune server;
    // Longer than 64 KiB, to show that a large body comes back whole.
    server.on("GET", "/ok", Reply::text(200, std::string(70000, 'f')));
    server.on("GET", "/gone", Reply::text(404, "no such feed"));
    server.on("GET", "/down", Reply::text(503, "later"));
    server.on("GET", "/cut", Reply::drop());
    server.on("GET", "/slow", Reply::text(200, "late").after(std::chrono::seconds(5)));
    // The watcher's limit is 20 seconds; a short one shows that it bounds the whole exchange.
    const auto client = velmor_sdk::tls::http().timeout(std::chrono::milliseconds(300)).build();
    ASSERT_TRUE(client);
    EXPECT_EQ(velmor_client::update::fetch(*client, server.url() + "/ok"), std::string(70000, 'f'));
    for (const char* path : {"/gone", "/down", "/cut"})
        EXPECT_EQ(velmor_client::update::fetch(*client, server.url() + path), std::nullopt) << path;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(velmor_client::update::fetch(*client, server.url() + "/slow"), std::nullopt);
    // The answer is held back for 5 seconds and the client gives up after 0.3. A bound of 4
    // seconds leaves a slow machine plenty of room, yet still fails if the fetch waits for the
    // answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(UpdateSlot, HoldsOnlyTheLastReleasePut) {
    velmor_client::update::SlotState slot;
    slot.put({"0.4.0", "https://a"});
    // Replaces the first release, which was never taken; the slot is no queue, so the second take
    // finds nothing.
    slot.put({"0.5.0", "https://b"});
    EXPECT_EQ(slot.take(), (Release{"0.5.0", "https://b"}));
    EXPECT_EQ(slot.take(), std::nullopt);
}

TEST(UpdateWatch, OffStartsNothing) {
    // Stays set for the rest of the process, so later tests would see it too.
    setenv("VELMOR_UPDATES", "off", 1);
    // Compared with the count before, not with zero, because a watcher started by an earlier test
    // may still be running.
    const int before = threads_named("velmor-updates");
    EXPECT_EQ(velmor_client::update::watch_ours(), std::nullopt);
    EXPECT_EQ(threads_named("velmor-updates"), before);
}

} // namespace

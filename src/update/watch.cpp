/*
 * Runs the update check in the background. watch_ours settles the address and calls watch, which
 * starts thread_main on a detached thread; each round calls check, which fetches the feed and its
 * signature and passes both to announced. The slot is the only link back to the interface, and
 * failed checks leave it untouched.
 */
#include "update/watch.hpp"

#include "update/announced.hpp"
#include "update/version.hpp"

#include <velmor/build_info.hpp>
#include <velmor_sdk/tls.hpp>

#include <engine/unicode.hpp>

#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

namespace velmor_client::update {

namespace {
constexpr auto between_checks = std::chrono::hours(6);
constexpr auto request_limit = std::chrono::seconds(20);
} // namespace

std::optional<std::string> feed_address(const char* setting) {
    if (setting == nullptr) return std::string(velmor_build::update_feed);
    const std::string_view value(setting);
    if (value == "off") return std::nullopt;
    if (value.empty() || !engine::unicode::valid_utf8(value)) return std::string(velmor_build::update_feed);
    return std::string(value);
}

std::optional<Slot> watch_ours() {
    auto address = feed_address(std::getenv("VELMOR_UPDATES"));
    // An empty result means watching is switched off, unlike a slot that merely stays empty.
    if (!address) return std::nullopt;
    return watch(std::move(*address), velmor_build::update_key, std::string(RUNNING_VERSION));
}

Slot watch(std::string address, std::string key, std::string version) {
    auto slot = std::make_shared<SlotState>();
    try {
        // The thread gets its own share of the slot, so the slot stays alive even if the caller
        // drops its copy. A detached thread cannot be joined, and the loop has no way to be
        // stopped.
        std::thread(thread_main, std::move(address), std::move(key), std::move(version), slot).detach();
    } catch (const std::system_error&) {
        // No watcher: the slot stays empty, which is all anybody needs to know.
    }
    return slot;
}

void thread_main(std::string address, std::string key, std::string version, Slot slot) {
    // Linux allows 15 characters in a thread name and refuses longer ones; this one has 14.
    pthread_setname_np(pthread_self(), "velmor-updates");
    for (;;) {
        // put replaces a release not yet taken. One already taken is put again at the next check,
        // as long as the feed still names it.
        if (auto release = check(address, key, version)) slot->put(std::move(*release));
        std::this_thread::sleep_for(between_checks);
    }
}

std::optional<std::string> fetch(const velmor_sdk::Http& client, std::string_view address) {
    auto answer = client.send_blocking(velmor_sdk::Request{"GET", std::string(address), {}, std::nullopt});
    // A body that was cut short is refused here like an error status.
    if (!answer || answer->status >= 400 || !answer->body_complete) return std::nullopt;
    return std::move(answer->body);
}

std::optional<Release> check(std::string_view address, std::string_view key, std::string_view version) {
    const auto client = velmor_sdk::tls::http().timeout(request_limit).build();
    if (!client) return std::nullopt;
    const auto feed = fetch(*client, address);
    if (!feed) return std::nullopt;
    const auto signature = fetch(*client, std::string(address) + ".sig");
    if (!signature || !engine::unicode::valid_utf8(*signature)) return std::nullopt;
    // The feed is passed on exactly as received, because the signature covers its raw bytes.
    return announced(*feed, *signature, key, version);
}

} // namespace velmor_client::update

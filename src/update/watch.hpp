#pragma once
// The update watcher: a thread of its own that reads the signed release feed at once and then
// every six hours, and leaves a verified newer release in the slot. It never reports anything else.
#include "update/release.hpp"

#include <velmor_sdk/http.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace velmor_client::update {

// The feed address for a value of VELMOR_UPDATES (null when unset): none for exactly "off", the
// built-in feed when empty, unset or not UTF-8, else the value itself.
std::optional<std::string> feed_address(const char* setting);

// Starts the watcher on the built-in key and this build's version unless VELMOR_UPDATES is "off".
std::optional<Slot> watch_ours();

// Starts the detached "velmor-updates" thread and returns its slot at once. When the thread
// cannot start, the slot simply stays empty.
Slot watch(std::string address, std::string key, std::string version);

// The thread's body: a check now, then one every six hours, for ever.
void thread_main(std::string address, std::string key, std::string version, Slot slot);

// One check: the feed, then its signature at the address with ".sig" appended, each request
// limited to 20 seconds. Any failure gives nothing.
std::optional<Release> check(std::string_view address, std::string_view key, std::string_view version);

// The whole body of a GET, or nothing on any failure or an error status.
std::optional<std::string> fetch(const velmor_sdk::Http& client, std::string_view address);

} // namespace velmor_client::update

#pragma once
// The hosting worker's state, owned by its main loop alone, and the procedures on its slots.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <engine/channel.hpp>
#include <velmor_sdk/client.hpp>

#include "hosting/child.hpp"
#include "hosting/events.hpp"
#include "hosting/messages.hpp"
#include "hosting/rules.hpp"
#include "hosting/setup.hpp"

namespace velmor_client::hosting {

inline constexpr std::size_t lines_kept = 12;

struct Slot {
    std::optional<Stopper> stop; // present while a supervisor runs the slot's runner
    SlotView view;               // `said` stays empty here; `lines` fills it for the application
    std::deque<std::string> lines;
    std::optional<std::filesystem::file_time_type> modified;
    std::uint64_t setup = 0; // the registration that made this record, 0 for one read from disk
};

using NewsOut = engine::Sender<News>;

// Sends one report; a report nobody takes any more is dropped.
void send_news(const NewsOut& news, News report);
void report_text(const NewsOut& news, std::string why, const char* what);

struct Host {
    velmor_sdk::Client client;
    Setup setup;
    std::filesystem::path folder; // the hosted folder of this server
    std::string org = "org";
    std::vector<Pair> login_env;
    Events events;
    NewsOut news;
    std::map<std::uint32_t, Slot> slots;
    boost::asio::any_io_executor ex; // the worker's runtime, where its tasks are spawned
    std::uint64_t next_setup = 1;

    // The runner program with these arguments and the children's environment; none without one.
    std::optional<Command> command(std::vector<std::string> args) const;
    std::filesystem::path settings_path(std::uint32_t slot) const;

    void find();
    bool look(std::uint32_t slot);
    void look_all();
    void tell() const;
    void happened(Event event);
    void happened(Event::State state);
    void happened(Event::Said said);
    void happened(Event::SetUp done);
    void run(std::uint32_t slot);
    void set_up(std::uint32_t slot);
};

// The view of one settings file, none when it does not load.
std::optional<SlotView> load_slot(std::uint32_t slot, const std::filesystem::path& path);

// Stops the slot's runner and waits for it to end; the slot is stopped afterwards.
boost::asio::awaitable<void> stop_slot(Host& host, std::uint32_t slot);
// Stops the slot, removes its runner at the Kestrune and forgets it here.
boost::asio::awaitable<void> revoke(Host& host, std::uint32_t slot);

// Forgets the slot's token and removes its settings file and "off" marker.
void forget(const std::filesystem::path& settings);
// Writes the empty "off" marker beside a settings file; failures are ignored.
void mark_off(const std::filesystem::path& settings);

// Settings edits under the settings lock; the error is the sentence to show.
engine::expected<void, std::string> set_slot_setting(const std::filesystem::path& settings, std::string_view key,
                                                     std::string_view value);
engine::expected<void, std::string> set_slot_folder(const std::filesystem::path& settings, const std::string& agent,
                                                    const std::string& handle, const std::string& folder);

// The registration of one slot's runner: ends with one Event::SetUp.
struct Registration {
    velmor_sdk::Client client;
    Events events;
    std::uint32_t slot = 0;
    std::uint64_t setup = 0;
    std::string base_name;
    std::filesystem::path settings;
    Command login;
    Times times;
};
boost::asio::awaitable<void> register_runner(Registration job);

// Removes a runner at the Kestrune within the limit; the error is the sentence.
boost::asio::awaitable<engine::expected<void, std::string>> remove_runner(velmor_sdk::Client client, std::string runner,
                                                                          std::chrono::milliseconds limit);

// Asks the runner program and the Kestrune for their versions and sends News::Versions.
boost::asio::awaitable<void> check_version(std::optional<Command> command, velmor_sdk::Client client, NewsOut news);

} // namespace velmor_client::hosting

#pragma once
// What the application and the hosting worker say to each other: requests in, reports out.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <engine/json.hpp>

namespace velmor_client::hosting {

using Clock = std::chrono::steady_clock;

// The application's requests.
struct Ask {
    struct Start {
        std::uint32_t slot = 0;
    };
    struct Stop {
        std::uint32_t slot = 0;
    };
    struct Revoke {
        std::uint32_t slot = 0;
    };
    struct Set {
        std::string key;
        std::string value;
        std::uint32_t slot = 0;
    };
    // `agent` is the agent's identifier as hyphenated UUID text.
    struct Folder {
        std::string handle;
        std::string path;
        std::string agent;
        std::uint32_t slot = 0;
    };
    struct Refresh {};
    std::variant<Start, Stop, Revoke, Set, Folder, Refresh> what;
};

// What a slot is doing. The index of each alternative is its state code (3 = waiting to restart).
struct SlotState {
    struct Stopped {};
    struct SettingUp {};
    struct Running {};
    struct Waiting {
        std::uint32_t attempt = 0;
        Clock::time_point restart_at;
    };
    struct Failed {
        std::string text;
    };
    std::variant<Stopped, SettingUp, Running, Waiting, Failed> what;

    std::size_t code() const { return what.index(); }
    template <class T> bool is() const { return std::holds_alternative<T>(what); }
};

// The application's copy of one slot.
struct SlotView {
    std::filesystem::path path;    // the slot's settings file
    std::string name;              // the runner's name (the proposed one while setting up)
    std::vector<std::string> said; // the runner's latest lines, oldest first, at most 12
    SlotState state;
    engine::Json options; // the settings form; null while setting up
    std::uint32_t slot = 0;
    std::optional<std::string> runner; // the runner's id, hyphenated lower case
};

// The worker's reports.
struct News {
    struct Slots {
        std::vector<SlotView> slots;
    };
    struct Versions {
        std::optional<engine::Json> runner;
        std::optional<engine::Json> kestrune;
    };
    struct Failed {
        std::string why;
        std::string what;
    };
    std::variant<Slots, Versions, Failed> what;
};

// The action phrases of failures.
inline constexpr const char* phrase_setting = "change that setting";
inline constexpr const char* phrase_folder = "change that folder";
inline constexpr const char* phrase_revoke = "revoke the runner";
inline constexpr const char* phrase_host = "host agents on this computer";

} // namespace velmor_client::hosting

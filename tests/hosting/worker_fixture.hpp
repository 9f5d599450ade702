#pragma once
// One hosting worker against the stand-in Kestrune, with short waits, a temporary settings
// folder and the real runner program behind a wrapper that notes its arguments and environment.
#include <dirent.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include <velmor_sdk/settings.hpp>

#include "fixture.hpp"
#include "hosting/start.hpp"
#include "hosting/rules.hpp"
#include "office.hpp"

namespace hosting_test {

namespace hosting = velmor_client::hosting;
using namespace std::chrono_literals;

// The runner program of this build: beside the client at the build folder's root, one level
// above the test programs.
inline std::filesystem::path real_runner() {
    if (const char* build = std::getenv("VELMOR_BUILD_DIR"); build && *build)
        return std::filesystem::path(build) / "runner";
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "runner";
}

struct Worker {
    TempDir home;
    Office office;
    hosting::Setup setup;
    std::optional<hosting::Hosting> handle;
    std::vector<hosting::News> seen;

    Worker() {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("VELMOR_HOME", (home.path() / "settings").c_str(), 1);
        ::setenv("COMPUTERNAME", "Test Box", 1);
        ::setenv("VELMOR_TOKEN_STORE", "file", 1);
        ::setenv("VELMOR_UPDATES", "off", 1);
        setup.dir = home.path() / "settings";
        setup.program =
            home.script("runner-wrapper", "printf '%s\\n' \"$@\" >> '" + log("argv") + "'\nenv >> '" + log("env") +
                                              "'\nexec '" + real_runner().string() + "' \"$@\"");
        setup.restart = 20ms;
        setup.login_shell = false;
        setup.times.tick = 50ms;
        setup.times.me_retry = 100ms;
        setup.times.limit = 5s;
        setup.times.grace = 2s;
        setup.times.pause_cap = 200ms;
    }

    // Dropping the handle stops the runners; the test waits for them before the folder goes.
    ~Worker() {
        handle.reset();
        auto deadline = std::chrono::steady_clock::now() + 15s;
        while (!children().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    }

    // Runner children of this worker: processes with an argument inside the temporary folder.
    std::vector<pid_t> children() const;

    // A stand-in runner program; it answers the version question with nothing at once.
    std::filesystem::path stand_in(const std::string& name, const std::string& body) const {
        return home.script(name, "[ \"$1\" = --version ] && exit 0\n" + body);
    }

    std::string log(const std::string& name) const { return (home.path() / (name + ".log")).string(); }

    void start(std::string token = "person") {
        handle = hosting::start(velmor_sdk::Client(office.server.url(), std::move(token)), setup);
    }

    std::filesystem::path hosted() const { return hosting::folder(setup.dir, office.server.url()); }
    std::filesystem::path settings(std::uint32_t slot) const {
        return hosting::slot_settings_path(hosted(), office.org, slot);
    }

    void ask(hosting::Ask::Start a) { handle->ask({a}); }
    void ask(hosting::Ask::Stop a) { handle->ask({a}); }
    void ask(hosting::Ask::Revoke a) { handle->ask({a}); }
    void ask(hosting::Ask::Set a) { handle->ask({a}); }
    void ask(hosting::Ask::Folder a) { handle->ask({a}); }

    // Reports until one says what `enough` wants; a fresh list is asked for now and then so that
    // the runner's latest lines show. Nothing when the limit passes.
    template <class Enough>
    std::optional<std::vector<hosting::SlotView>> slots_until(Enough enough, std::chrono::milliseconds limit = 15s) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        auto next_look = std::chrono::steady_clock::now() + 100ms;
        while (std::chrono::steady_clock::now() < deadline) {
            while (auto news = handle->take()) {
                seen.push_back(*news);
                if (auto* slots = std::get_if<hosting::News::Slots>(&news->what); slots && enough(slots->slots))
                    return slots->slots;
            }
            if (std::chrono::steady_clock::now() >= next_look) {
                handle->ask({hosting::Ask::Refresh{}});
                next_look += 100ms;
            }
            std::this_thread::sleep_for(5ms);
        }
        describe_seen();
        return std::nullopt;
    }

    // Waits until the worker has ended, keeping what it still says; false when the limit passes.
    bool ended(std::chrono::milliseconds limit = 15s) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            while (auto news = handle->take()) seen.push_back(*news);
            if (handle->news.closed()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
    }

    // What the worker said, for a test that waited in vain.
    void describe_seen() const {
        for (const auto& n : seen) {
            if (auto* f = std::get_if<hosting::News::Failed>(&n.what))
                std::cerr << "failed: " << f->why << " / " << f->what << "\n";
        }
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            auto* slots = std::get_if<hosting::News::Slots>(&it->what);
            if (!slots) continue;
            for (const auto& s : slots->slots) {
                std::cerr << "slot " << s.slot << " state " << s.state.code();
                if (auto* f = std::get_if<hosting::SlotState::Failed>(&s.state.what))
                    std::cerr << " (" << f->text << ")";
                std::cerr << "\n";
                for (const auto& line : s.said) std::cerr << "  said: " << line << "\n";
            }
            break;
        }
    }

    // Reports until a failure comes (looking at those seen already first).
    std::optional<hosting::News::Failed> failure(std::chrono::milliseconds limit = 15s) {
        auto found = [&]() -> std::optional<hosting::News::Failed> {
            for (const auto& n : seen)
                if (auto* f = std::get_if<hosting::News::Failed>(&n.what)) return *f;
            return std::nullopt;
        };
        slots_until([&](const auto&) { return found().has_value(); }, limit);
        return found();
    }
};

inline const hosting::SlotView* slot(const std::vector<hosting::SlotView>& slots, std::uint32_t n) {
    for (const auto& s : slots)
        if (s.slot == n) return &s;
    return nullptr;
}

template <class State> auto in_state(std::uint32_t n) {
    return [n](const std::vector<hosting::SlotView>& slots) {
        auto* s = slot(slots, n);
        return s && s->state.template is<State>();
    };
}

inline bool said(const hosting::SlotView& view, std::string_view text) {
    for (const auto& line : view.said)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A file under /proc of a process that may end while it is read: the read then fails (ESRCH),
// which the stream's buffer throws past the iterator. A process gone is a process not listed.
inline std::string proc_text(const std::filesystem::path& file) {
    try {
        return read_file(file);
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

// The processes whose command line holds every one of these arguments.
inline std::vector<pid_t> processes_with(const std::vector<std::string>& args) {
    std::vector<pid_t> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        auto cmdline = proc_text(entry.path() / "cmdline");
        std::vector<std::string> parts;
        for (std::size_t at = 0; at < cmdline.size();) {
            auto end = cmdline.find('\0', at);
            if (end == std::string::npos) end = cmdline.size();
            parts.push_back(cmdline.substr(at, end - at));
            at = end + 1;
        }
        bool all = true;
        for (const auto& a : args) all = all && std::find(parts.begin(), parts.end(), a) != parts.end();
        if (all && !parts.empty()) out.push_back(std::stoi(name));
    }
    return out;
}

inline std::vector<pid_t> Worker::children() const {
    std::vector<pid_t> out;
    auto root = home.path().string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        auto cmdline = proc_text(entry.path() / "cmdline");
        auto state = proc_text(entry.path() / "stat");
        bool zombie = state.find(") Z") != std::string::npos;
        if (!zombie && cmdline.find(root) != std::string::npos && cmdline.find("--config") != std::string::npos)
            out.push_back(std::stoi(name));
    }
    return out;
}

// A settings file as the runner's login leaves it.
inline void write_slot(const std::filesystem::path& file, std::optional<std::string> runner, std::string name) {
    velmor_sdk::settings::Settings record;
    record.url = "http://127.0.0.1:9";
    record.runner = std::move(runner);
    record.name = std::move(name);
    ASSERT_TRUE(record.save(file).has_value());
}

} // namespace hosting_test

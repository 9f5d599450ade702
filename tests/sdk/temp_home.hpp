/*
 * Env keeps the first value it saw for each variable and writes it back when destroyed; TempHome
 * uses it to point the home variables into a fresh folder. TempHome's destructor deletes the
 * folder first, then its env member puts the environment back.
 */
#pragma once
// A temporary folder on the real disk that stands in for HOME and VELMOR_HOME during one test;
// the environment is put back and the folder removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace sdk_test {

class Env {
public:
    ~Env() {
        for (auto& [name, old] : saved_) {
            if (old) ::setenv(name.c_str(), old->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        // A second set of the same name saves nothing, so the value from before the test is what
        // comes back.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class TempHome {
public:
    TempHome() {
        // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change.
        std::string pattern = (std::filesystem::temp_directory_path() / "velmor-sdk-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        env.set("HOME", root_.string());
        env.set("VELMOR_HOME", (root_ / "settings").string());
        env.set("VELMOR_TOKEN_STORE", "file");
        env.set("VELMOR_AGENTS", std::nullopt);
        env.set("XDG_CONFIG_HOME", std::nullopt);
        env.set("XDG_CACHE_HOME", std::nullopt);
    }
    ~TempHome() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path settings() const { return root_ / "settings"; }

    Env env;

private:
    std::filesystem::path root_;
};

} // namespace sdk_test

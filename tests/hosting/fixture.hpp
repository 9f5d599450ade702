#pragma once
// Test helpers: a temporary folder, stand-in programs written as shell scripts, and running a
// coroutine to its end on a fresh io_context with a generous safety limit.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace hosting_test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("velmor-hosting-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

    // An executable shell script with the given body.
    std::filesystem::path script(const std::string& name, const std::string& body) const {
        auto file = path_ / name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), 0755);
        return file;
    }

private:
    std::filesystem::path path_;
};

template <class T> T run_on(boost::asio::io_context& io, boost::asio::awaitable<T> work) {
    std::optional<T> out;
    std::exception_ptr failure;
    boost::asio::co_spawn(io, std::move(work), [&](std::exception_ptr e, T value) {
        failure = e;
        if (!e) out = std::move(value);
        io.stop();
    });
    io.restart();
    io.run_for(std::chrono::seconds(60)); // a safety net only
    if (failure) std::rethrow_exception(failure);
    if (!out) throw std::runtime_error("the work did not end in time");
    return std::move(*out);
}

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace hosting_test

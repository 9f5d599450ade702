// Files that are no small regular file, put where this library reads one: each reader refuses
// them at once with a sentence naming the file, and none waits on a FIFO or reads a device on.
#include "files.hpp"
#include "temp_home.hpp"

#include <velmor_sdk/client.hpp>
#include <velmor_sdk/secret.hpp>
#include <velmor_sdk/settings.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <future>

namespace fs = std::filesystem;

namespace {

struct Reader {
    std::string name;
    // The error's sentence; "" when the file was read.
    std::function<std::string(const fs::path&)> read;
};

struct Kind {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string says; // after the path
};

TEST(SpecialFiles, AreRefusedAtOnceWithASentenceNamingTheFile) {
    const std::vector<Reader> readers{
        {"settings",
         [](const fs::path& p) {
             auto loaded = velmor_sdk::settings::Settings::load(p);
             return loaded ? std::string() : loaded.error().message;
         }},
        {"token",
         [](const fs::path& p) {
             auto loaded = velmor_sdk::secret::Kept::file(p).load();
             return loaded ? std::string() : loaded.error().message;
         }},
        // A saved sign-in that cannot be read is no sign-in: it has no sentence of its own.
        {"saved sign-in",
         [](const fs::path& p) { return velmor_sdk::read_saved(p).is_null() ? std::string("none") : std::string(); }},
    };
    const std::vector<Kind> kinds{
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         " is not a regular file, so it was not read"},
        {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         " is not a regular file, so it was not read"},
        {"a file of 5 MiB",
         [](const fs::path& p) {
             velmor_sdk_test::write_file(p, "{}");
             fs::resize_file(p, 5u << 20);
         },
         " is larger than 4 MiB, so it was not read"},
    };
    for (const auto& kind : kinds) {
        for (const auto& reader : readers) {
            SCOPED_TRACE(kind.name + " read as " + reader.name);
            sdk_test::TempHome home;
            fs::create_directories(home.settings());
            const fs::path file = home.settings() / "sign-in.json";
            kind.make(file);
            auto reading = std::async(std::launch::async, reader.read, file);
            if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                ADD_FAILURE() << "the reader waits on the file";
                // A writer that comes and goes lets a reader stuck on a FIFO end.
                while (reading.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
                    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                }
                continue;
            }
            const std::string said = reading.get();
            EXPECT_EQ(said, reader.name == "saved sign-in" ? "none" : file.string() + kind.says);
        }
    }
}

} // namespace

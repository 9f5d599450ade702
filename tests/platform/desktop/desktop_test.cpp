#include "platform/desktop/folder_picker.hpp"
#include "platform/desktop/opener.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace velmor_client::platform::desktop;

// A folder of stand-in desktop programs put first on PATH, with no session bus to find, so the
// real programs are what the code starts, just not the desktop's own.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        bin = fs::temp_directory_path() / ("velmor-desktop-" + std::to_string(::getpid()));
        fs::remove_all(bin);
        fs::create_directories(bin);
        setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (bin / "no-bus").string()).c_str(), 1);
    }
    void TearDown() override { fs::remove_all(bin); }

    void program(const std::string& name, const std::string& body) const {
        const fs::path path = bin / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(bin / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static FolderAnswer wait(const FolderSlot& slot) {
        for (int i = 0; i < 500; ++i) {
            auto answer = slot->get();
            if (!std::holds_alternative<Pending>(answer)) return answer;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Pending{};
    }

    fs::path bin;
};

TEST_F(Desktop, OpensOnlyWebAddressesEachAsOneArgument) {
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://id.example/authorize?a=1&b=2", true},
        {"http://127.0.0.1:4000/x", true},
        {"HTTPS://EXAMPLE.TEST", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--version", false},
        {"", false},
        {"httpsx://a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!open_command(c.address).empty(), c.opened) << c.address;

    program("xdg-open", "for a in \"$@\"; do printf '%s|' \"$a\" >> \"" + (bin / "args").string() + "\"; done; exit 3");
    open_url("https://id.example/a b;$(touch x)"); // a failing opener reports nothing
    EXPECT_EQ(read("args"), "https://id.example/a b;$(touch x)|");
    open_url("file:///etc/passwd");
    EXPECT_EQ(read("args"), "https://id.example/a b;$(touch x)|");
    EXPECT_EQ(run_and_wait({"velmor-no-such-program"}), -1);
}

TEST_F(Desktop, TheDialogStartsInTheFolderOrBesideTheFile) {
    std::ofstream(bin / "file.txt") << "x";
    EXPECT_EQ(starting_folder(bin), bin);
    EXPECT_EQ(starting_folder(bin / "file.txt"), bin);
    // A folder not made yet opens where it would be made, at the nearest folder that is there.
    EXPECT_EQ(starting_folder(bin / "missing" / "deeper"), bin);
    EXPECT_EQ(starting_folder(bin / "file.txt" / "below"), bin);
    EXPECT_EQ(starting_folder(fs::path("/velmor-no-such-folder/agents")), fs::path("/"));
    EXPECT_EQ(starting_folder(fs::path("relative")), std::nullopt);
    EXPECT_EQ(starting_folder(std::nullopt), std::nullopt);
}

TEST_F(Desktop, WithoutAPortalZenityAnswers) {
    const fs::path chosen = bin / "chosen folder";
    program("zenity", "printf '%s|' \"$@\" > \"" + (bin / "args").string() + "\"; echo '" + chosen.string() + "'");
    EXPECT_EQ(std::get<fs::path>(wait(pick_folder(bin))), chosen);
    EXPECT_EQ(read("args"), "--file-selection|--directory|--title=Choose a folder|--filename=" + bin.string() + "/|");

    program("zenity", "exit 1"); // dismissed
    EXPECT_TRUE(std::holds_alternative<Cancelled>(wait(pick_folder(std::nullopt))));

    fs::remove(bin / "zenity"); // nobody to ask at all
    setenv("PATH", bin.c_str(), 1);
    EXPECT_TRUE(std::holds_alternative<Cancelled>(wait(pick_folder(std::nullopt))));
}

} // namespace

/*
 * Checks how a sign-in is saved, found again at start-up and forgotten, by running the functions
 * on real files and comparing results, exact bytes and modes. The fixture points the environment
 * and the working folder at a temporary tree, because the older files are looked up by relative
 * paths while the current one is passed in as `file`. Between them the tests fix an order of
 * lookup: address and token given together, then a usable sign-in file, then the "signed-out"
 * marker, which stops the search, then the older file here, then the sibling's. Environment and
 * working folder belong to the whole process, so tests cannot share one process in parallel.
 */
#include "app/saved_sign_in.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using velmor_client::app::load_sign_in;
using velmor_client::app::save_sign_in;
using velmor_client::app::SavedSignIn;
using velmor_client::app::sign_out;

// A settings folder and a working folder "work/app" with its sibling "work/kestrune", all on a
// fresh temporary disk folder; the process works in "work/app" as a person starting it there.
class SavedSignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process get the same path, so leftovers are cleared before use.
        root = fs::temp_directory_path() / ("velmor-sign-in-" + std::to_string(::getpid()));
        fs::remove_all(root);
        settings = root / "settings";
        fs::create_directories(root / "work/app");
        fs::create_directories(root / "work/kestrune");
        // The older files are judged by their modes: written as a person's usual mask makes them.
        previous_mask = ::umask(022);
        // Must be taken before the move below, since TearDown returns to it.
        previous = fs::current_path();
        fs::current_path(root / "work/app");
        setenv("VELMOR_HOME", settings.c_str(), 1);
        // Makes tokens go to a plain file, which is why the tests can look for them in
        // settings/person.token.
        setenv("VELMOR_TOKEN_STORE", "file", 1);
        // Only the path is set here. Neither this file nor the settings folder exists until a test
        // or the tested code creates it.
        file = settings / "sign-in.json";
    }
    void TearDown() override {
        // Leaves the temporary tree before it is deleted, so the process is not left in a folder
        // that no longer exists.
        fs::current_path(previous);
        fs::remove_all(root);
        ::umask(previous_mask);
    }

    static void write(const fs::path& path, const std::string& bytes) {
        // A bare name such as ".velmor.json" has an empty parent path, which cannot be created as
        // a folder, so "." stands in for it.
        fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path());
        // The unnamed stream is closed at the end of the statement, so the bytes are on disk
        // before a following chmod or load.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The path is pasted in without JSON escaping, and the result is compared byte for byte, so
    // key order and the lack of spaces matter.
    std::string token_place_json() const {
        return R"({"in":"file","path":")" + (settings / "person.token").string() + R"("})";
    }

    fs::path root, settings, file, previous;
    mode_t previous_mask = 022;
};

TEST_F(SavedSignInTest, SavedFileHoldsThePlaceNotTheToken) {
    // The marker is put there first to show that a successful save removes it.
    write(settings / "signed-out", "");
    ASSERT_TRUE(save_sign_in(file, "https://k.example", "tok-1", "https://front.example"));
    EXPECT_EQ(read(file),
              R"({"front":"https://front.example","token":)" + token_place_json() + R"(,"url":"https://k.example"})");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The usual mask of 022 would leave an ordinary new file at 0644, so 0600 shows that saving
    // narrows the mode itself.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(read(settings / "person.token"), "tok-1");
    EXPECT_FALSE(fs::exists(settings / "signed-out"));
    // The third member is empty because the sign-in came from the current file. It holds a path
    // and a key name only when an older file supplied the token.
    EXPECT_EQ(load_sign_in(file, std::nullopt, std::nullopt),
              (SavedSignIn{"https://k.example", "tok-1", std::nullopt, "https://front.example"}));

    // No front door: no key at all.
    ASSERT_TRUE(save_sign_in(file, "https://k.example", "tok-2", std::nullopt));
    EXPECT_EQ(read(file), R"({"token":)" + token_place_json() + R"(,"url":"https://k.example"})");
    // An address given alone replaces the saved one and keeps the token.
    EXPECT_EQ(load_sign_in(file, "https://other.example", std::nullopt),
              (SavedSignIn{"https://other.example", "tok-2", std::nullopt, std::nullopt}));
    // A token given alone plays no part.
    EXPECT_EQ(load_sign_in(file, std::nullopt, "given")->token, "tok-2");
}

TEST_F(SavedSignInTest, FileStatesAtStartUp) {
    const std::string older_here = R"({"person_token":"here-tok","url":"https://here.example"})";
    const std::string older_sibling = R"({"person_token":"sib-tok","url":"https://sib.example"})";
    // The path is expected as the relative spelling used for the lookup, not resolved to an
    // absolute one.
    const auto from_here = SavedSignIn{"https://here.example", "here-tok",
                                       std::pair{fs::path(".velmor.json"), std::string("person_token")}, std::nullopt};
    const auto from_sibling =
        SavedSignIn{"https://sib.example", "sib-tok",
                    std::pair{fs::path("../kestrune/.velmor.json"), std::string("person_token")}, std::nullopt};
    // The rows fix which source wins. A sign-in file that is broken, or whose token is missing,
    // counts as absent and the search goes on to the older files; a usable one wins even when the
    // marker is present.
    const struct {
        const char* state;
        std::string sign_in; // empty: no file
        bool marker;
        bool here, sibling; // older files present
        std::optional<SavedSignIn> expected;
    } cases[] = {
        {"first run, nothing anywhere", "", false, false, false, std::nullopt},
        {"older file in the working folder", "", false, true, true, from_here},
        {"only the sibling's older file", "", false, false, true, from_sibling},
        {"signed out: older files ignored", "", true, true, true, std::nullopt},
        {"a file that is not JSON", "{not json", false, false, true, from_sibling},
        {"a token place with nothing stored", R"({"token":{"in":"file","path":"/nonexistent/person.token"},"url":"u"})",
         false, true, false, from_here},
        {"a token place that does not parse", R"({"token":{"in":"vault"},"url":"u"})", false, false, false,
         std::nullopt},
        {"marker and a sign-in file", R"({"person_token":"t","url":"https://u"})", true, true, true,
         SavedSignIn{"https://u", "t", std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        // Clears the marker and any stored token along with the sign-in file, so no row sees what
        // an earlier one left. Removing a file that is absent is not an error.
        fs::remove_all(settings);
        fs::remove(".velmor.json");
        fs::remove("../kestrune/.velmor.json");
        if (!c.sign_in.empty()) write(file, c.sign_in);
        if (c.marker) write(settings / "signed-out", "");
        if (c.here) write(".velmor.json", older_here);
        if (c.sibling) write("../kestrune/.velmor.json", older_sibling);

        EXPECT_EQ(load_sign_in(file, std::nullopt, std::nullopt), c.expected) << c.state;
        // Older files are only ever read.
        if (c.here) {
            EXPECT_EQ(read(".velmor.json"), older_here) << c.state;
        }
        if (c.sibling) {
            EXPECT_EQ(read("../kestrune/.velmor.json"), older_sibling) << c.state;
        }
    }
}

// An older sign-in file is found through the working folder, which may be anyone's: it is read
// only when it and its folder are the person's and nobody else may write them; otherwise it is
// passed over with one line on standard error.
TEST_F(SavedSignInTest, OlderFilesOthersMayWriteArePassedOver) {
    const std::string older = R"({"person_token":"tok","url":"https://k.example"})";
    const struct {
        const char* name;
        const char* path;
        // What decides is a write bit for group or others, mode & 022: 0755 and 0644 give 0 and
        // are accepted, while 0660 and 0775 give 020 and are refused.
        mode_t folder_mode, file_mode;
        bool read;
    } cases[] = {
        {"the person's alone", ".velmor.json", 0755, 0644, true},
        {"the sibling's, the person's alone", "../kestrune/.velmor.json", 0700, 0600, true},
        {"a file anyone may write", ".velmor.json", 0755, 0666, false},
        {"a file the group may write", ".velmor.json", 0755, 0660, false},
        {"in a folder anyone may write", ".velmor.json", 0777, 0644, false},
        {"in the sibling, a folder the group may write", "../kestrune/.velmor.json", 0775, 0600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.path;
        write(path, older);
        // The modes are set with chmod after writing because the mask would trim them at creation:
        // 0666 would become 0644. Unlike creation, chmod ignores the mask.
        ASSERT_EQ(::chmod(path.c_str(), c.file_mode), 0);
        ASSERT_EQ(::chmod(path.parent_path().empty() ? "." : path.parent_path().c_str(), c.folder_mode), 0);
        ::testing::internal::CaptureStderr();
        // No sign-in file or marker exists in this test, so the load goes on to the older files.
        const auto loaded = load_sign_in(file, std::nullopt, std::nullopt);
        const std::string said = ::testing::internal::GetCapturedStderr();
        ::chmod(path.parent_path().empty() ? "." : path.parent_path().c_str(), 0755);
        // Removed before the next row, since a file left in the working folder would be found
        // ahead of the sibling's.
        fs::remove(path);
        if (c.read) {
            EXPECT_EQ(loaded, (SavedSignIn{"https://k.example", "tok", std::pair{path, std::string("person_token")},
                                           std::nullopt}));
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(loaded, std::nullopt);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. What follows the colon, the reason, is left open.
            EXPECT_EQ(said.rfind("Passed over " + path.string() + ": ", 0), 0u) << said;
            // One newline in total, together with the check that it is the last character, means
            // exactly one complete line.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_EQ(said.back(), '\n');
        }
    }
}

TEST_F(SavedSignInTest, TheOlderFormIsRewrittenOnlyWhenItNamesItsServer) {
    // The older form keeps the token itself under "person_token" inside the sign-in file, where
    // the current form names a place.
    write(file, R"({"person_token":"old-tok","url":"https://k.example","front":"https://f.example"})");
    write(settings / "signed-out", "");
    EXPECT_EQ(load_sign_in(file, std::nullopt, std::nullopt),
              (SavedSignIn{"https://k.example", "old-tok", std::nullopt, "https://f.example"}));
    // Loading alone has rewritten the file: the token has moved to its place, and address and
    // front are kept.
    EXPECT_EQ(read(file),
              R"({"front":"https://f.example","token":)" + token_place_json() + R"(,"url":"https://k.example"})");
    EXPECT_EQ(read(settings / "person.token"), "old-tok");
    EXPECT_FALSE(fs::exists(settings / "signed-out"));

    // Without an address in the file, the one given in the call completes the sign-in, but the
    // file stays as it was, byte for byte.
    const std::string no_url = R"({"person_token":"old-tok"})";
    write(file, no_url);
    EXPECT_EQ(load_sign_in(file, "https://given.example", std::nullopt),
              (SavedSignIn{"https://given.example", "old-tok", std::nullopt, std::nullopt}));
    EXPECT_EQ(read(file), no_url);
}

TEST_F(SavedSignInTest, BothGivenSkipTheFileAndDropTheMarker) {
    // Content that cannot be parsed shows that the file is neither needed nor replaced when both
    // values are given.
    write(file, "{not even json");
    write(settings / "signed-out", "");
    EXPECT_EQ(load_sign_in(file, "https://k", "t"), (SavedSignIn{"https://k", "t", std::nullopt, std::nullopt}));
    EXPECT_FALSE(fs::exists(settings / "signed-out"));
    EXPECT_EQ(read(file), "{not even json");
}

TEST_F(SavedSignInTest, SignOutForgetsBothPlacesAndLeavesTheMarker) {
    // A place other than the default person.token, so that signing out has to follow what the file
    // names as well as clear the default.
    const fs::path elsewhere = settings / "elsewhere.token";
    write(elsewhere, "saved-elsewhere");
    write(settings / "person.token", "current-place");
    write(file, R"({"token":{"in":"file","path":")" + elsewhere.string() + R"("},"url":"https://k"})");
    // The place named in the file can be learned only while the file exists, so it has to be read
    // before it is deleted.
    sign_out(file);
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_FALSE(fs::exists(settings / "person.token"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(settings / "signed-out"));

    // With no settings folder at all, the marker still comes.
    fs::remove_all(settings);
    // Signing out a second time, with nothing left to forget, must create the folder again to hold
    // the marker.
    sign_out(file);
    EXPECT_TRUE(fs::exists(settings / "signed-out"));
    EXPECT_EQ(load_sign_in(file, std::nullopt, std::nullopt), std::nullopt);
}

} // namespace

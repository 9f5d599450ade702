// The main of every test program: keeps tests off the network and out of the person's own token
// store, and tells them where the source and build folders are, whether they run under CTest or
// on their own. A value already in the environment wins.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("VELMOR_UPDATES", "off", 0);
    setenv("VELMOR_TOKEN_STORE", "file", 0);
    setenv("VELMOR_SOURCE_DIR", VELMOR_TEST_SOURCE_DIR, 0);
    setenv("VELMOR_BUILD_DIR", VELMOR_TEST_BUILD_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Detached worker threads (sign-in attempts, watchers) may outlive a test, as they outlive the
    // program's window; end as the program does, without tearing libraries down under them.
    std::fflush(nullptr);
    std::_Exit(status);
}

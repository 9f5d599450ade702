// A child process for the tests that need a second process:
//   helper lock <settings file>   takes the settings lock, prints "locked", holds it until stdin ends
//   helper write <file> <size>    rewrites the file privately forever, all 'a' or all 'b' in turn
#include <velmor_sdk/secret.hpp>
#include <velmor_sdk/settings.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "lock") {
        auto held = velmor_sdk::settings::lock(argv[2]);
        if (!held) {
            std::fprintf(stderr, "%s\n", held.error().message.c_str());
            return 1;
        }
        std::fputs("locked\n", stdout);
        std::fflush(stdout);
        char c;
        while (::read(0, &c, 1) > 0) {}
        return 0;
    }
    if (argc >= 4 && std::string(argv[1]) == "write") {
        std::size_t size = std::strtoul(argv[3], nullptr, 10);
        const std::string a(size, 'a'), b(size, 'b');
        std::fputs("writing\n", stdout);
        std::fflush(stdout);
        for (unsigned long turn = 0;; ++turn) {
            auto done = velmor_sdk::secret::write_private(argv[2], turn % 2 ? b : a);
            if (!done) {
                std::fprintf(stderr, "%s\n", done.error().message.c_str());
                return 1;
            }
        }
    }
    std::fputs("usage: helper lock FILE | helper write FILE SIZE\n", stderr);
    return 2;
}

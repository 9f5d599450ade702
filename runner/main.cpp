// The runner program: hosts agents of this computer for a Kestrune server. The client starts it
// with "login" once per runner and keeps "run" going; see arguments.hpp for the command line.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <velmor/build_info.hpp>

#include "arguments.hpp"
#include "login.hpp"
#include "run.hpp"
#include "say.hpp"

int main(int argc, char** argv) {
    // A parent that went away must not end us in the middle of a write.
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto parsed = runner::parse(args);
    if (!parsed) {
        runner::say("runner: " + parsed.error());
        std::fputs(runner::usage, stderr);
        return 2;
    }
    if (auto* v = std::get_if<runner::Version>(&*parsed)) {
        if (v->json) {
            nlohmann::json out{{"version", velmor_build::version}, {"program", "runner"}};
            std::printf("%s\n", out.dump().c_str());
        } else {
            std::printf("runner %s\n", velmor_build::version);
        }
        return 0;
    }
    if (auto* l = std::get_if<runner::Login>(&*parsed)) return runner::login(*l);
    return runner::run(std::get<runner::Run>(*parsed));
}

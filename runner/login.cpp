/*
 * Turns a token on standard input into a saved sign-in. The settings are left alone until the
 * server has answered for the token and named a plain id. From then on the file is locked, loaded,
 * changed and written back, with the token stored before the settings that refer to it. Each
 * failure says one line and gives exit code 1.
 */
#include "login.hpp"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <velmor_sdk/client.hpp>
#include <velmor_sdk/secret.hpp>
#include <velmor_sdk/settings.hpp>
#include <velmor_sdk/within.hpp>

#include "patience.hpp"
#include "say.hpp"

namespace runner {

namespace asio = boost::asio;
namespace settings = velmor_sdk::settings;
namespace secret = velmor_sdk::secret;

namespace {

// A token is short; anything longer than this is not one.
constexpr std::size_t input_cap = 64 * 1024;

// Collects input up to its end, not up to a newline, so the sender has to close the pipe. More
// than 65536 bytes or a failed read gives nothing, while empty input gives an empty string, which
// login reports in its own words.
std::optional<std::string> read_input() {
    std::string got;
    char buffer[4096];
    for (;;) {
        auto n = ::read(0, buffer, sizeof buffer);
        if (n == 0) return got;
        if (n < 0) {
            // A signal interrupted the read before any byte came; the input is still good.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        got.append(buffer, static_cast<std::size_t>(n));
        if (got.size() > input_cap) return std::nullopt;
    }
}

// A Kestrune that takes the connection and never answers must not hold the login for ever: the
// client that started it has long given up by then.
velmor_sdk::Result ask_me(const velmor_sdk::Client& client, std::chrono::milliseconds limit) {
    // A private event loop makes the request a blocking call: `run` returns once no work is left,
    // so the handler has filled `out` by then.
    asio::io_context io;
    std::optional<velmor_sdk::Result> out;
    asio::co_spawn(io, velmor_sdk::within(limit, client.get("/v1/me")),
                   [&](std::exception_ptr e, std::optional<velmor_sdk::Result> r) {
                       // Three endings become one Result: an exception, an empty optional when the
                       // limit passed, or the client's own answer, which may itself be an error.
                       if (e) out = engine::unexpected(velmor_sdk::Error::unreachable("the request failed"));
                       else if (!r)
                           out = engine::unexpected(velmor_sdk::Error::unreachable(
                               "no answer within " + velmor_sdk::duration_text(limit)));
                       else out = std::move(*r);
                   });
    io.run();
    return std::move(*out);
}

std::optional<std::string> text_at(const engine::Json* object, const char* key) {
    const std::string* text = object != nullptr ? object->text(key) : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

} // namespace

std::string token_of(std::string_view input) {
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!input.empty() && white(input.front())) input.remove_prefix(1);
    while (!input.empty() && white(input.back())) input.remove_suffix(1);
    return std::string(input);
}

bool plain_id(std::string_view id) {
    // The id becomes part of the token's place further down, so a slash or a dot must not get
    // through. The grouping of a UUID is not checked: `a-1` passes, `../x` does not.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '-') return false;
    }
    return true;
}

int login(const Login& args) {
    auto input = read_input();
    if (!input) {
        say("could not read the token from standard input");
        return 1;
    }
    auto token = token_of(*input);
    if (token.empty()) {
        say("no token came on standard input");
        return 1;
    }

    velmor_sdk::Client client(args.url, token);
    auto me = ask_me(client, patience());
    if (!me) {
        say(me.error().message());
        return 1;
    }
    const engine::Json* runner = me->find("runner");
    auto id = text_at(runner, "id");
    if (!id) {
        say("the kestrune did not say which runner this token belongs to");
        return 1;
    }
    if (!plain_id(*id)) {
        say("the kestrune named this runner with an id that is not a UUID");
        return 1;
    }

    // The lock comes before the load because the record is read, changed and written back; another
    // sign-in working between those steps could otherwise have its changes overwritten.
    auto held = settings::lock(args.config);
    if (!held) {
        say("could not lock " + args.config.string() + ": " + held.error().message);
        return 1;
    }
    settings::Settings record;
    // A missing file is a first sign-in and starts from an empty record. Any other fault stops
    // here, so a file that could not be read is not replaced.
    if (auto loaded = settings::Settings::load(args.config)) {
        record = std::move(*loaded);
    } else if (loaded.error().kind != velmor_sdk::IoError::Kind::NotFound) {
        say(loaded.error().message);
        return 1;
    }
    // A token kept for another runner of this file is of no use any more.
    if (record.runner && *record.runner != *id) (void)record.token.forget();

    record.url = client.base();
    record.runner = *id;
    // A missing name clears the earlier one, while a missing `org_slug` leaves the earlier value
    // in place.
    record.name = text_at(runner, "name");
    if (auto org = text_at(&*me, "org_slug")) record.org = *org;
    record.token = secret::place("runner-" + *id, settings::dir());
    // Stored first, so that settings are not written for a token that could not be kept. If
    // writing the settings then fails, the token is forgotten again.
    if (auto kept = record.token.save(token); !kept) {
        say("could not keep the runner's token: " + kept.error().message);
        return 1;
    }
    if (auto saved = record.save(args.config); !saved) {
        (void)record.token.forget();
        say("could not write " + args.config.string() + ": " + saved.error().message);
        return 1;
    }
    say("signed in as " + record.name.value_or(*id));
    return 0;
}

} // namespace runner

/*
 * Gets an identity token by an OpenID Connect code sign-in with PKCE. browser() asks the issuer
 * for its endpoints, opens a loopback listener, builds the authorization address around the
 * listener's port, and then obtains a code either by mail or from the person's browser. Whichever
 * way the code came, it is exchanged at the token endpoint together with the verifier whose
 * challenge was in the address. The order matters: the port must be known before the address is
 * built, and the listener must run before the address is handed out.
 */
#include <random>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/this_coro.hpp>
#include <velmor_sdk/address.hpp>

#include "signin/attempt.hpp"
#include "signin/form.hpp"
#include "signin/text.hpp"

namespace velmor_client::signin {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Which of two ready sources is looked at first; chosen afresh at every wake-up.
bool coin() {
    // One engine per thread needs no lock; it decides polling order and nothing secret.
    static thread_local std::minstd_rand engine{std::random_device{}()};
    return (engine() & 1) != 0;
}

// A typed code, trimmed, when the answer is one.
std::optional<std::string> typed_code(const Ask& ask) {
    const auto* code = std::get_if<Ask::Code>(&ask.what);
    if (!code) return std::nullopt;
    return std::string(trim(code->code));
}

struct Endpoints {
    std::string authorization;
    std::string token;
};
// Both endpoints are needed, one to send the person to and one to redeem the code, so a
// configuration lacking either counts as none.
std::optional<Endpoints> endpoints_of(const Json& config) {
    const std::string* authorization = config.text("authorization_endpoint");
    const std::string* token = config.text("token_endpoint");
    if (authorization == nullptr || token == nullptr) return std::nullopt;
    return Endpoints{*authorization, *token};
}

engine::expected<std::string, std::string>
authorization_address(const std::string& endpoint, const std::string& client_id, const std::string& redirect,
                      const std::string& verifier, const std::string& state) {
    return with_query(endpoint, {{"client_id", client_id},
                                 {"redirect_uri", redirect},
                                 {"response_type", "code"},
                                 {"scope", "openid email profile"},
                                 {"code_challenge", challenge(verifier)},
                                 {"code_challenge_method", "S256"},
                                 {"state", state}});
}

// The redirect must be the same text as in the authorization address, since the token endpoint
// compares the two. The verifier itself is sent here for the first time; until now the service has
// seen its hash.
Request token_request(const std::string& endpoint, const std::string& code, const std::string& redirect,
                      const std::string& client_id, const std::string& verifier) {
    return post_form(endpoint, form_encode({{"grant_type", "authorization_code"},
                                            {"code", code},
                                            {"redirect_uri", redirect},
                                            {"client_id", client_id},
                                            {"code_verifier", verifier}}));
}

std::optional<std::string> id_token_of(const Json& body) {
    const std::string* token = body.text("id_token");
    return token != nullptr ? std::optional<std::string>(*token) : std::nullopt;
}

// The browser route: the person's typed code or the listener's code, whichever comes first.
asio::awaitable<Step<std::string>> wait_for_code(Attempt& attempt, Back& back) {
    while (true) {
        // If both sources are ready at one wake-up, a fixed order would favour the same one each
        // time. The two turns look at each source once, in the order the coin gave.
        const bool asks_first = coin();
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == asks_first) {
                // The queue is drained before sleeping, and answers of another kind are dropped,
                // so a stale pick or handle cannot hide a code behind it.
                while (true) {
                    std::optional<Ask> ask = attempt.asks.try_take();
                    if (!ask) break;
                    std::optional<std::string> code = typed_code(*ask);
                    if (code) co_return *code;
                }
                // Checked after draining, so a code queued just before the application closed the
                // channel is still used.
                if (attempt.asks.closed()) co_return quiet();
            } else {
                std::optional<Forwarded> forwarded = forward_callback(back, attempt.told);
                if (forwarded && forwarded->quiet) co_return quiet();
                if (forwarded) co_return forwarded->code;
            }
        }
        // Reached when neither source had anything; the listener and the person's answers both
        // wake this one sleep.
        co_await attempt.wake.sleep();
    }
}

} // namespace

asio::awaitable<Step<std::string>> browser(Attempt& attempt, std::optional<std::string> email, std::string issuer,
                                           std::string client_id, std::optional<std::string> login_done) {
    Request discover =
        get(std::string(velmor_sdk::without_trailing_slashes(issuer)) + "/.well-known/openid-configuration");
    auto discovery = co_await answer(*attempt.http, std::move(discover), "the sign-in service");
    if (!discovery) co_return fail(discovery.error());
    const std::optional<Endpoints> endpoints = endpoints_of(*discovery);
    if (!endpoints) co_return fail("The sign-in service did not say where to sign in.");

    auto executor = co_await asio::this_coro::executor;
    tcp::acceptor acceptor(executor);
    boost::system::error_code ec;
    // Port 0 lets the system choose a free port, and the loopback address keeps the listener
    // reachable from this machine alone.
    const tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
    acceptor.open(loopback.protocol(), ec);
    if (!ec) acceptor.bind(loopback, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) co_return fail("Could not listen for the browser: " + ec.message());
    // The chosen port can be read back only after the bind, and the redirect address needs it.
    const auto bound = acceptor.local_endpoint(ec);
    if (ec) co_return fail(ec.message());
    const std::string redirect = "http://127.0.0.1:" + std::to_string(bound.port()) + "/callback";

    const std::string verifier = random();
    const std::string state = random();
    const auto authorization = authorization_address(endpoints->authorization, client_id, redirect, verifier, state);
    if (!authorization) co_return fail("The sign-in service gave an address that is not one: " + authorization.error());

    // The listener takes over the acceptor and expects this state. It stays a local of this
    // coroutine, so it lives until the code has been exchanged.
    Back back =
        Back::listen(std::move(acceptor), state, std::move(login_done), attempt.opener.in_bundle, attempt.wake.waker());

    std::string probed = *authorization;
    std::string probed_issuer = issuer;
    auto route = co_await mail_route(*attempt.http, std::move(probed), std::move(probed_issuer));
    // Two layers: an error ends the attempt, while a success holding no route means that the mail
    // way is not on offer and the browser is used.
    if (!route) co_return fail(route.error());
    std::string code;
    if (route->has_value()) {
        const MailRoute open_route = **route;
        auto mailed = co_await by_mail(attempt, open_route, std::move(email), back);
        if (!mailed) co_return engine::unexpected(mailed.error());
        code = *mailed;
    } else {
        // The address is told to the application before the opener is tried, so the person still
        // has it when no browser can be opened.
        if (!attempt.tell(Told::Browser{*authorization})) co_return quiet();
        if (attempt.opener.open && *attempt.opener.open) (*attempt.opener.open)(*authorization);
        auto got = co_await wait_for_code(attempt, back);
        if (!got) co_return engine::unexpected(got.error());
        code = *got;
    }

    Request exchange = token_request(endpoints->token, code, redirect, client_id, verifier);
    auto tokens = co_await answer_kestrune(*attempt.http, std::move(exchange));
    if (!tokens) co_return fail("Could not reach the sign-in service: " + tokens.error());
    // A reply outside 2xx is put down to the code, while a failure to get a reply has its own
    // sentence above.
    if (tokens->status < 200 || tokens->status > 299)
        co_return fail("That code was not taken. It may be old, or from another sign-in. Start again.");
    const std::optional<std::string> id_token = id_token_of(tokens->body);
    if (!id_token) co_return fail("The sign-in service gave no proof of who you are.");
    co_return *id_token;
}

} // namespace velmor_client::signin

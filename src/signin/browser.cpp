#include <random>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/this_coro.hpp>

#include "signin/attempt.hpp"
#include "signin/form.hpp"
#include "signin/text.hpp"

namespace velmor_client::signin {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

std::string without_trailing_slashes(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

// Which of two ready sources is looked at first; chosen afresh at every wake-up.
bool coin() {
    static thread_local std::minstd_rand engine{std::random_device{}()};
    return (engine() & 1) != 0;
}

// The browser route: the person's typed code or the listener's code, whichever comes first.
asio::awaitable<Step<std::string>> wait_for_code(Attempt& attempt, Back& back) {
    while (true) {
        bool asks_first = coin();
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == asks_first) {
                while (auto ask = attempt.asks.try_take()) {
                    if (auto* code = std::get_if<Ask::Code>(&ask->what)) co_return std::string(trim(code->code));
                }
                if (attempt.asks.closed()) co_return quiet();
            } else if (auto forwarded = forward_callback(back, attempt.told)) {
                if (forwarded->quiet) co_return quiet();
                co_return forwarded->code;
            }
        }
        co_await attempt.wake.sleep();
    }
}

} // namespace

asio::awaitable<Step<std::string>> browser(Attempt& attempt, std::optional<std::string> email, std::string issuer,
                                           std::string client_id, std::optional<std::string> login_done) {
    auto discovery = co_await answer(*attempt.http, get(without_trailing_slashes(issuer) + "/.well-known/openid-configuration"),
                                     "the sign-in service");
    if (!discovery) co_return fail(discovery.error());
    const Json& config = *discovery;
    if (!config.is_object() || !config.contains("authorization_endpoint") || !config["authorization_endpoint"].is_string() ||
        !config.contains("token_endpoint") || !config["token_endpoint"].is_string())
        co_return fail("The sign-in service did not say where to sign in.");
    const std::string authorization_endpoint = config["authorization_endpoint"];
    const std::string token_endpoint = config["token_endpoint"];

    auto executor = co_await asio::this_coro::executor;
    tcp::acceptor acceptor(executor);
    boost::system::error_code ec;
    tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
    acceptor.open(loopback.protocol(), ec);
    if (!ec) acceptor.bind(loopback, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) co_return fail("Could not listen for the browser: " + ec.message());
    auto bound = acceptor.local_endpoint(ec);
    if (ec) co_return fail(ec.message());
    const std::string redirect = "http://127.0.0.1:" + std::to_string(bound.port()) + "/callback";

    const std::string verifier = random();
    const std::string state = random();
    auto authorization = with_query(authorization_endpoint, {{"client_id", client_id},
                                                             {"redirect_uri", redirect},
                                                             {"response_type", "code"},
                                                             {"scope", "openid email profile"},
                                                             {"code_challenge", challenge(verifier)},
                                                             {"code_challenge_method", "S256"},
                                                             {"state", state}});
    if (!authorization) co_return fail("The sign-in service gave an address that is not one: " + authorization.error());

    Back back = Back::listen(std::move(acceptor), state, std::move(login_done), attempt.opener.in_bundle, attempt.wake.waker());

    auto route = co_await mail_route(*attempt.http, *authorization, issuer);
    if (!route) co_return fail(route.error());
    std::string code;
    if (*route) {
        auto mailed = co_await by_mail(attempt, **route, std::move(email), back);
        if (!mailed) co_return engine::unexpected(mailed.error());
        code = *mailed;
    } else {
        if (!attempt.tell(Told::Browser{*authorization})) co_return quiet();
        if (attempt.opener.open && *attempt.opener.open) (*attempt.opener.open)(*authorization);
        auto got = co_await wait_for_code(attempt, back);
        if (!got) co_return engine::unexpected(got.error());
        code = *got;
    }

    Request exchange = post_form(token_endpoint, form_encode({{"grant_type", "authorization_code"},
                                  {"code", code},
                                  {"redirect_uri", redirect},
                                  {"client_id", client_id},
                                  {"code_verifier", verifier}}));
    auto tokens = co_await answer_kestrune(*attempt.http, std::move(exchange));
    if (!tokens) co_return fail("Could not reach the sign-in service: " + tokens.error());
    if (tokens->status < 200 || tokens->status > 299)
        co_return fail("That code was not taken. It may be old, or from another sign-in. Start again.");
    const Json& body = tokens->body;
    if (!body.is_object() || !body.contains("id_token") || !body["id_token"].is_string())
        co_return fail("The sign-in service gave no proof of who you are.");
    co_return body["id_token"].get<std::string>();
}

} // namespace velmor_client::signin

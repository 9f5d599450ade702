#include "signin/http.hpp"

#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace velmor_client::signin {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Http::State {
    asio::any_io_executor executor;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    HttpOptions options;
};

namespace {

constexpr std::size_t body_limit = 4 * 1024 * 1024;

struct Target {
    bool secure = false;
    std::string host;
    std::string port;
    std::string path;
    std::string origin;
};

engine::expected<Target, std::string> target_of(const std::string& address) {
    auto parsed = boost::urls::parse_uri(address);
    if (!parsed) return engine::unexpected("builder error: " + parsed.error().message());
    std::string scheme(parsed->scheme());
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return engine::unexpected(std::string("builder error: URL scheme is not allowed"));
    if (!parsed->has_authority() || parsed->host().empty()) return engine::unexpected(std::string("builder error: URL has no host"));
    Target t;
    t.secure = scheme == "https";
    t.host = parsed->host_address();
    t.port = parsed->has_port() ? std::string(parsed->port()) : (t.secure ? "443" : "80");
    t.path = parsed->encoded_path().empty() ? "/" : std::string(parsed->encoded_path());
    if (parsed->has_query()) t.path += "?" + std::string(parsed->encoded_query());
    t.origin = scheme + "://" + t.host + ":" + t.port;
    return t;
}

template <class Stream>
asio::awaitable<engine::expected<Reply, std::string>> exchange(Stream& stream, const Target& target, const Request& request) {
    http::request<http::string_body> out{http::string_to_verb(request.method), target.path, 11};
    bool default_port = target.port == (target.secure ? "443" : "80");
    out.set(http::field::host, default_port ? target.host : target.host + ":" + target.port);
    out.set(http::field::user_agent, "Velmor");
    out.set(http::field::accept, "*/*");
    for (const auto& [name, value] : request.headers) out.set(name, value);
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
        out.body() = request.body;
        out.prepare_payload();
    }
    boost::system::error_code ec;
    co_await http::async_write(stream, out, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return engine::unexpected(ec.message());
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(body_limit);
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return engine::unexpected(ec.message());
    Reply reply;
    auto& in = parser.get();
    reply.status = in.result_int();
    reply.body = std::move(in.body());
    if (auto at = in.find(http::field::location); at != in.end()) reply.location = std::string(at->value());
    co_return reply;
}

asio::awaitable<engine::expected<Reply, std::string>> once(Http::State& state, const Request& request, Clock::time_point deadline) {
    auto target = target_of(request.url);
    if (!target) co_return engine::unexpected(target.error());
    boost::system::error_code ec;
    tcp::resolver resolver(state.executor);
    beast::tcp_stream tcp_stream(state.executor);
    tcp_stream.expires_at(deadline);
    auto endpoints = co_await resolver.async_resolve(target->host, target->port, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return engine::unexpected(ec.message());
    tcp_stream.expires_at(deadline);
    co_await tcp_stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return engine::unexpected(ec.message());
    if (!target->secure) {
        tcp_stream.expires_at(deadline);
        auto reply = co_await exchange(tcp_stream, *target, request);
        tcp_stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        co_return reply;
    }
    beast::ssl_stream<beast::tcp_stream> tls(std::move(tcp_stream), state.tls);
    if (!SSL_set_tlsext_host_name(tls.native_handle(), target->host.c_str()) ||
        !SSL_set1_host(tls.native_handle(), target->host.c_str()))
        co_return engine::unexpected(std::string("could not set the server name for TLS"));
    beast::get_lowest_layer(tls).expires_at(deadline);
    co_await tls.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return engine::unexpected(ec.message());
    auto reply = co_await exchange(tls, *target, request);
    co_return reply;
}

bool redirect(unsigned status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

} // namespace

namespace {
Request made(std::string method, std::string url, const std::optional<std::string>& bearer) {
    Request request;
    request.method = std::move(method);
    request.url = std::move(url);
    if (bearer) request.headers.emplace_back("authorization", "Bearer " + *bearer);
    return request;
}
} // namespace

Request get(std::string url, const std::optional<std::string>& bearer) { return made("GET", std::move(url), bearer); }
Request del(std::string url, const std::optional<std::string>& bearer) { return made("DELETE", std::move(url), bearer); }

Request post_json(std::string url, std::string body, const std::optional<std::string>& bearer) {
    Request request = made("POST", std::move(url), bearer);
    request.headers.emplace_back("content-type", "application/json");
    request.body = std::move(body);
    return request;
}

Request post_form(std::string url, std::string body) {
    Request request = made("POST", std::move(url), std::nullopt);
    request.headers.emplace_back("content-type", "application/x-www-form-urlencoded");
    request.body = std::move(body);
    return request;
}

engine::expected<std::shared_ptr<Http>, std::string> Http::make(const asio::any_io_executor& executor, HttpOptions options) {
    auto state = std::make_shared<State>();
    state->executor = executor;
    state->options = options;
    boost::system::error_code ec;
    state->tls.set_default_verify_paths(ec);
    if (ec) return engine::unexpected("could not load the system's trusted certificates: " + ec.message());
    state->tls.set_verify_mode(asio::ssl::verify_peer);
    return std::make_shared<Http>(std::move(state));
}

asio::awaitable<engine::expected<Reply, std::string>> Http::send(Request request) {
    auto state = state_;
    const auto deadline = Clock::now() + state->options.timeout;
    for (int hops = 0;; ++hops) {
        auto reply = co_await once(*state, request, deadline);
        if (!reply || !state->options.follow_redirects || !redirect(reply->status) || !reply->location) co_return reply;
        if (hops == 10) co_return engine::unexpected(std::string("too many redirects"));
        auto base = boost::urls::parse_uri(request.url);
        auto reference = boost::urls::parse_uri_reference(*reply->location);
        if (!base || !reference) co_return reply;
        boost::urls::url next;
        if (!boost::urls::resolve(*base, *reference, next)) co_return reply;
        auto before = target_of(request.url);
        auto after = target_of(std::string(next.buffer()));
        if (!after) co_return reply;
        if (!before || before->origin != after->origin)
            std::erase_if(request.headers, [](const auto& h) { return beast::iequals(h.first, "authorization"); });
        if (reply->status == 303 || ((reply->status == 301 || reply->status == 302) && request.method == "POST")) {
            request.method = "GET";
            request.body.clear();
            std::erase_if(request.headers, [](const auto& h) { return beast::iequals(h.first, "content-type"); });
        }
        request.url = std::string(next.buffer());
    }
}

} // namespace velmor_client::signin

/*
 * Makes the sign-in's HTTP requests and sends them, following redirects itself. The small builders
 * fill a Request with method, address, headers and optional bearer token; Http::send turns it into
 * the SDK's form for each hop and rewrites it when a redirect calls for that. Following redirects
 * here gives control over two things: the bearer token is dropped when the origin changes, and the
 * hops together keep to one deadline.
 */
#include "signin/http.hpp"

#include <algorithm>
#include <cctype>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <velmor_sdk/http.hpp>
#include <velmor_sdk/tls.hpp>

namespace velmor_client::signin {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int redirect_limit = 10;

// Other 3xx statuses, such as 304, are handed back as ordinary replies.
bool redirect(unsigned status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The client's sentence names the address; the person is shown only the cause.
std::string without_address(const std::string& text, const std::string& url) {
    // The expected opening is rebuilt from the address and cut off only where the text starts with
    // exactly that; other sentences pass unchanged.
    const std::string head = "error sending request for url (" + velmor_sdk::shown_address(url) + "): ";
    return text.rfind(head, 0) == 0 ? text.substr(head.size()) : text;
}

// "scheme://host:port" with the scheme's default port made explicit, to tell origins apart.
std::optional<std::string> origin_of(const std::string& address) {
    auto parsed = boost::urls::parse_uri(address);
    if (!parsed || !parsed->has_authority()) return std::nullopt;
    std::string scheme(parsed->scheme());
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string port = parsed->has_port() && !parsed->port().empty() ? std::string(parsed->port())
                                                                     : (scheme == "https" ? "443" : "80");
    std::string host(parsed->host_address());
    for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme + "://" + host + ":" + port;
}

velmor_sdk::Request sdk_request(const Request& request) {
    velmor_sdk::Request out;
    out.method = request.method;
    out.url = request.url;
    for (const auto& [name, value] : request.headers) out.headers.push_back({name, value, false});
    if (request.bearer) out.headers.push_back({"authorization", "Bearer " + *request.bearer, true});
    out.body = request.body;
    return out;
}

Request made(std::string method, std::string url, const std::optional<std::string>& bearer) {
    Request request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.bearer = bearer;
    return request;
}

} // namespace

Request get(std::string url, const std::optional<std::string>& bearer) { return made("GET", std::move(url), bearer); }
Request del(std::string url, const std::optional<std::string>& bearer) {
    return made("DELETE", std::move(url), bearer);
}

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

// The client made here carries the full timeout and serves the first hop of each request; a
// failure to build it is reported now, not at the first send.
engine::expected<std::shared_ptr<Http>, std::string> Http::make(HttpOptions options) {
    auto built = velmor_sdk::tls::http().timeout(options.timeout).build();
    if (!built) return engine::unexpected(built.error());
    return std::make_shared<Http>(std::make_shared<const velmor_sdk::Http>(std::move(*built)), options);
}

asio::awaitable<engine::expected<Reply, std::string>> Http::send(Request request) const {
    // Client and options are copied into the coroutine, so the rest of it does not touch this
    // object after a suspension.
    auto client = client_;
    const auto options = options_;
    const auto deadline = Clock::now() + options.timeout;
    for (int hops = 0;; ++hops) {
        // Every hop of one request shares the request's one deadline.
        std::shared_ptr<const velmor_sdk::Http> hop = client;
        // The timeout belongs to the client, so a later hop needs a new one with what is left: of
        // 30 seconds with 12 used, it gets 18.
        if (hops > 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= std::chrono::milliseconds(0)) co_return engine::unexpected(std::string("operation timed out"));
            auto rebuilt = velmor_sdk::tls::http().timeout(left).build();
            if (!rebuilt) co_return engine::unexpected(rebuilt.error());
            hop = std::make_shared<const velmor_sdk::Http>(std::move(*rebuilt));
        }
        velmor_sdk::Request outgoing = sdk_request(request);
        auto sent = co_await hop->send(std::move(outgoing));
        // The address is that of the current hop, which after a redirect is no longer the one the
        // caller gave.
        if (!sent) co_return engine::unexpected(without_address(sent.error().text, request.url));
        Reply reply;
        reply.status = sent->status;
        // A body cut short still comes back as a reply, and this flag is how the caller can tell.
        reply.complete = sent->body_complete;
        reply.body = std::move(sent->body);
        if (auto location = sent->header("location")) reply.location = std::string(*location);
        // With following switched off, or without a Location, the redirect itself is the reply.
        if (!options.follow_redirects || !redirect(reply.status) || !reply.location) co_return reply;
        // Hops count from 0, so ten redirects are followed and an eleventh is an error.
        if (hops == redirect_limit) co_return engine::unexpected(std::string("too many redirects"));
        auto base = boost::urls::parse_uri(request.url);
        // A Location may be relative, so it is resolved against the address just asked. If that
        // cannot be done, the caller gets the redirect as it came.
        auto reference = boost::urls::parse_uri_reference(*reply.location);
        boost::urls::url next;
        if (!base || !reference || !boost::urls::resolve(*base, *reference, next)) co_return reply;
        std::string next_url(next.buffer());
        // The identity token goes only where it was meant to go.
        if (origin_of(request.url) != origin_of(next_url)) request.bearer.reset();
        // 303 turns the request into a GET whatever it was; 301 and 302 do so for POST alone. 307
        // and 308 repeat method and body, and a DELETE stays a DELETE on 301.
        if (reply.status == 303 || ((reply.status == 301 || reply.status == 302) && request.method == "POST")) {
            request.method = "GET";
            request.body.reset();
            // The body is gone, so the header describing it must go too.
            std::erase_if(request.headers, [](const auto& h) { return same_name(h.first, "content-type"); });
        }
        // Comes last: the origin comparison needs the old address, and the parsed base is a view
        // into its text.
        request.url = std::move(next_url);
    }
}

} // namespace velmor_client::signin

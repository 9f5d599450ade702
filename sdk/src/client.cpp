// Authorised requests: token, bearer header, the send loop, and one renewal on refusal.

#include <cctype>

#include <velmor_sdk/address.hpp>
#include <velmor_sdk/client.hpp>
#include <velmor_sdk/tls.hpp>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace velmor_sdk {

namespace asio = boost::asio;
using nlohmann::json;

namespace {

std::string failure_text(const engine::Json& body) {
    const std::string* text = body.text("error");
    return text != nullptr ? *text : std::string();
}


bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The body read as JSON; an empty or cut-off one is null.
engine::expected<engine::Json, std::string> body_json(const Response& answer) {
    if (!answer.body_complete || answer.body.empty()) return engine::Json();
    return engine::Json::parse(answer.body);
}

// Visible ASCII and tabs only; anything else counts as no header.
std::optional<std::string> retry_after(const Response& answer) {
    auto value = answer.header("retry-after");
    if (!value) return std::nullopt;
    for (unsigned char c : *value)
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return std::nullopt;
    return std::string(*value);
}

} // namespace

asio::awaitable<Result> send_with_retry(Http http, Request request, std::uint32_t attempts, Pacing pacing,
                                        Body reading) {
    std::optional<Request> kept = std::move(request);
    std::uint32_t answers = 0;
    for (;;) {
        // A retry is only made when a copy was kept, so there is always one here.
        Request sending = *kept; // our bodies are text and always copy
        auto outcome = co_await http.send(std::move(sending));
        if (!outcome) co_return engine::unexpected(Error::unreachable(std::move(outcome).error().text));
        ++answers;
        const Response& answer = *outcome;
        auto after = retry_after(answer);
        auto read = body_json(answer);
        std::uint16_t status = answer.status;
        if (status >= 200 && status <= 299) {
            if (!read && reading == Body::Read) co_return engine::unexpected(Error::unreadable(std::move(read).error()));
            co_return std::move(read).value_or(nullptr);
        }
        const engine::Json body = std::move(read).value_or(nullptr);
        if (status == 429 && answers < attempts && kept) {
            auto due = wait(after ? std::optional<std::string_view>(*after) : std::nullopt) + spread();
            auto slept = pacing ? pacing(due) : due;
            asio::steady_timer timer(co_await asio::this_coro::executor, slept);
            co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
            continue;
        }
        if (status == 401) co_return engine::unexpected(Error::refused(failure_text(body)));
        co_return engine::unexpected(Error::status(status, failure_text(body)));
    }
}

Client::Client(std::string base, std::string token, std::optional<Saved> saved)
    : base_(std::move(base)),
      saved_(std::move(saved)),
      http_(std::make_shared<const Http>(tls::client())),
      cell_(std::make_shared<Cell>()) {
    base_ = std::string(without_trailing_slashes(base_));
    cell_->token = std::move(token);
}

std::string Client::token() const {
    std::lock_guard guard(cell_->lock);
    return cell_->token;
}

bool Client::renew(const std::string& refused) const {
    std::lock_guard guard(cell_->lock);
    if (cell_->token != refused) return true;
    if (!saved_) return false;
    const engine::Json saved = read_saved(saved_->file);
    const std::string* newer = saved.text(saved_->key);
    if (newer == nullptr || *newer == refused) return false;
    cell_->token = *newer;
    return true;
}

asio::awaitable<Result> Client::authorised(Client self, std::string method, std::string path, std::optional<json> body,
                                           std::uint32_t attempts, Body answer) {
    bool renewed = false;
    for (;;) {
        std::string used = self.token();
        Request request;
        request.method = method;
        request.url = self.base_ + path;
        request.headers.push_back({"authorization", "Bearer " + used, true});
        if (body) {
            request.headers.push_back({"content-type", "application/json"});
            request.body = body->dump();
        }
        Result result = co_await send_with_retry(*self.http_, std::move(request), attempts, self.pacing_, answer);
        if (!result && result.error().is(Error::Kind::Refused) && !renewed && self.renew(used)) {
            renewed = true;
            continue;
        }
        co_return result;
    }
}

asio::awaitable<Result> Client::get(std::string path, Body answer) const {
    return authorised(*this, "GET", std::move(path), std::nullopt, 5, answer);
}
asio::awaitable<Result> Client::post(std::string path, json body) const {
    return authorised(*this, "POST", std::move(path), std::move(body), 5);
}
asio::awaitable<Result> Client::put(std::string path, json body) const {
    return authorised(*this, "PUT", std::move(path), std::move(body), 5);
}
asio::awaitable<Result> Client::delete_(std::string path) const {
    return authorised(*this, "DELETE", std::move(path), std::nullopt, 5);
}
asio::awaitable<Result> Client::post_once(std::string path, json body) const {
    return authorised(*this, "POST", std::move(path), std::move(body), 1);
}

asio::awaitable<engine::expected<Stream, Error>> Client::stream(std::optional<std::int64_t> after) const {
    return open_stream(*this, after);
}

asio::awaitable<engine::expected<Stream, Error>> Client::open_stream(Client self, std::optional<std::int64_t> after) {
    // The scheme alone is mapped, in any letter case: http to ws, https to wss.
    std::string url = self.base_;
    auto scheme = url.find("://");
    if (scheme == 4 && same_letters(url.substr(0, 4), "http")) url.replace(0, 4, "ws");
    else if (scheme == 5 && same_letters(url.substr(0, 5), "https")) url.replace(0, 5, "wss");
    url += "/v1/stream";
    if (after) url += "?after=" + std::to_string(*after);
    // The connect checks the address first and then the header, and never shows the value.
    std::string bearer = "Bearer " + self.token();
    tls::WsRequest request;
    request.url = std::move(url);
    request.headers.push_back(Header{std::string("authorization"), std::move(bearer), true});
    auto opened = co_await tls::connect(std::move(request));
    if (opened) co_return std::move(opened->stream);
    StreamError e = std::move(opened).error();
    if (e.kind == StreamError::Kind::Http && e.status == 401) {
        co_return engine::unexpected(Error::refused(failure_text(engine::Json::parse(e.body).value_or(nullptr))));
    }
    co_return engine::unexpected(Error::stream(std::move(e.text)));
}

} // namespace velmor_sdk

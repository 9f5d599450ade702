/*
 * Turns HTTP replies into JSON values or sentences for the person, and picks members out of those
 * values without failing on missing ones. `answer` accepts only a complete 2xx reply with a JSON
 * body, while answer_kestrune hands over any status for its caller to judge. The readers below
 * them build organizations and messages from the values.
 */
#include "signin/answers.hpp"

namespace velmor_client::signin {

namespace asio = boost::asio;

std::string text_of(const Json& value, const char* key) {
    const std::string* text = value.text(key);
    return text != nullptr ? *text : std::string();
}

// A missing member and one of another type, such as 1 or "true", both count as false.
bool true_of(const Json& value, const char* key) {
    const Json* at = value.find(key);
    return at != nullptr && at->boolean() != nullptr && *at->boolean();
}

asio::awaitable<engine::expected<Json, std::string>> answer(Http& http, Request request, const char* who) {
    auto reply = co_await http.send(std::move(request));
    if (!reply) co_return engine::unexpected(std::string("Could not reach ") + who + ": " + reply.error());
    // A body that broke off is not parsed; an empty value stands in so the status is judged first.
    // A cut-off 500 is reported as "answered 500", a cut-off 200 as broken off.
    auto body = reply->complete ? Json::parse(reply->body) : engine::expected<Json, std::string>(Json());
    if (reply->status < 200 || reply->status > 299) {
        std::string detail;
        // A text under "error" wins over "message": status 403 with the error "no seat" ends in
        // "answered 403: no seat".
        if (const std::string* error = body ? body->text("error") : nullptr) detail = ": " + *error;
        else if (const std::string* message = body ? body->text("message") : nullptr) detail = ": " + *message;
        co_return engine::unexpected(std::string(who) + " answered " + std::to_string(reply->status) + detail);
    }
    if (!reply->complete)
        co_return engine::unexpected(std::string("Could not reach ") + who + ": the answer broke off");
    if (!body) co_return engine::unexpected(std::string("Could not reach ") + who + ": the answer is not JSON");
    co_return std::move(*body);
}

asio::awaitable<engine::expected<Answered, std::string>> answer_kestrune(Http& http, Request request) {
    auto reply = co_await http.send(std::move(request));
    if (!reply) co_return engine::unexpected(reply.error());
    // A broken-off or unreadable body becomes null instead of an error, so the status still
    // reaches the caller.
    Json body = reply->complete ? Json::parse(reply->body).value_or(nullptr) : Json();
    co_return Answered{static_cast<std::uint16_t>(reply->status), std::move(body)};
}

std::optional<std::string> said(const Json& value) {
    if (const std::string* message = value.text("message"))
        return message->empty() ? std::nullopt : std::optional(*message);
    const std::string* status = value.text("statusMessage");
    if (status != nullptr && !status->empty()) return *status;
    return std::nullopt;
}

// Only the presence of `url` is tested, so an empty one that is given still replaces the object's
// own.
Org org_of(const Json& value, const std::optional<std::string>& url) {
    return Org{text_of(value, "id"), text_of(value, "slug"), text_of(value, "name"),
               url ? *url : text_of(value, "url")};
}

std::vector<Org> listed(const Json& value, const std::optional<std::string>& url) {
    std::vector<Org> orgs;
    if (const Json::Array* elements = value.array())
        for (const Json& e : *elements) orgs.push_back(org_of(e, url));
    return orgs;
}

std::string sorted_json(const nlohmann::json& value) {
    // nlohmann's default object keeps its keys in std::map order, which is byte order.
    return value.dump();
}

} // namespace velmor_client::signin

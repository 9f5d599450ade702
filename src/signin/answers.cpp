#include "signin/answers.hpp"

namespace velmor_client::signin {

namespace asio = boost::asio;

std::string text_of(const Json& value, const char* key) {
    if (!value.is_object()) return {};
    auto at = value.find(key);
    return at != value.end() && at->is_string() ? at->get<std::string>() : std::string();
}

bool true_of(const Json& value, const char* key) {
    if (!value.is_object()) return false;
    auto at = value.find(key);
    return at != value.end() && at->is_boolean() && at->get<bool>();
}

namespace {
Json parse(const std::string& body) {
    Json value = Json::parse(body, nullptr, false);
    return value.is_discarded() ? Json() : value;
}
} // namespace

asio::awaitable<engine::expected<Json, std::string>> answer(Http& http, Request request, const char* who) {
    auto reply = co_await http.send(std::move(request));
    if (!reply) co_return engine::unexpected(std::string("Could not reach ") + who + ": " + reply.error());
    Json body = reply->complete ? parse(reply->body) : Json();
    if (reply->status < 200 || reply->status > 299) {
        std::string detail;
        if (body.is_object() && body.contains("error") && body["error"].is_string())
            detail = ": " + body["error"].get<std::string>();
        else if (body.is_object() && body.contains("message") && body["message"].is_string())
            detail = ": " + body["message"].get<std::string>();
        co_return engine::unexpected(std::string(who) + " answered " + std::to_string(reply->status) + detail);
    }
    if (!reply->complete) co_return engine::unexpected(std::string("Could not reach ") + who + ": the answer broke off");
    if (Json::parse(reply->body, nullptr, false).is_discarded())
        co_return engine::unexpected(std::string("Could not reach ") + who + ": the answer is not JSON");
    co_return body;
}

asio::awaitable<engine::expected<Answered, std::string>> answer_kestrune(Http& http, Request request) {
    auto reply = co_await http.send(std::move(request));
    if (!reply) co_return engine::unexpected(reply.error());
    co_return Answered{static_cast<std::uint16_t>(reply->status), reply->complete ? parse(reply->body) : Json()};
}

std::optional<std::string> said(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto message = value.find("message");
    if (message != value.end() && message->is_string())
        return message->get<std::string>().empty() ? std::nullopt : std::optional(message->get<std::string>());
    auto status = value.find("statusMessage");
    if (status != value.end() && status->is_string() && !status->get<std::string>().empty())
        return status->get<std::string>();
    return std::nullopt;
}

std::vector<Org> org_list(const std::optional<std::vector<Json>>& elements, const std::optional<std::string>& url) {
    std::vector<Org> orgs;
    if (!elements) return orgs;
    for (const auto& e : *elements)
        orgs.push_back(Org{text_of(e, "id"), text_of(e, "slug"), text_of(e, "name"), url ? *url : text_of(e, "url")});
    return orgs;
}

std::vector<Org> listed(const Json& value, const std::optional<std::string>& url) {
    if (!value.is_array()) return org_list(std::nullopt, url);
    return org_list(value.get<std::vector<Json>>(), url);
}

std::string sorted_json(const Json& value) {
    // nlohmann's default object keeps its keys in std::map order, which is byte order.
    return value.dump();
}

} // namespace velmor_client::signin

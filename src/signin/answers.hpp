#pragma once
// How every sign-in step reads the front door's, the Kestrune's and the identity provider's
// answers, and the small readers of their JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <engine/json.hpp>
#include <nlohmann/json.hpp>

#include "signin/http.hpp"
#include "signin/messages.hpp"

namespace velmor_client::signin {

// Answers are read into the one JSON value; bodies sent are written with nlohmann-json.
using Json = engine::Json;

// The member as a text, or the empty text when it is missing or not a JSON string.
std::string text_of(const Json& value, const char* key);
// True only when the member is the JSON value true.
bool true_of(const Json& value, const char* key);

// The JSON body of a 2xx answer, or the sentence for the person naming `who`.
boost::asio::awaitable<engine::expected<Json, std::string>> answer(Http& http, Request request, const char* who);

struct Answered {
    std::uint16_t status = 0;
    Json body; // null when the body is not JSON
};
// The status and JSON body of any answer, or the client's description of the failure.
boost::asio::awaitable<engine::expected<Answered, std::string>> answer_kestrune(Http& http, Request request);

// The server's own text: a non-empty "message", else (only when "message" is not a text) a
// non-empty "statusMessage".
std::optional<std::string> said(const Json& value);

// The organizations of an array of objects (anything else lists none), each with `url` when
// given, else its own "url".
std::vector<Org> listed(const Json& value, const std::optional<std::string>& url);
// The one organization of an object, read as one element of a list is.
Org org_of(const Json& value, const std::optional<std::string>& url);

// JSON text with the object members in ascending byte order of their keys.
std::string sorted_json(const nlohmann::json& value);

} // namespace velmor_client::signin

// Secret Service items through libsecret, with the two attributes "service" (the application id)
// and "account" (the item name).
#include "keychain.hpp"

#include <velmor/build_info.hpp>

#include <libsecret/secret.h>

namespace velmor_sdk::keychain {
namespace {

const SecretSchema* schema() {
    static const SecretSchema made = [] {
        SecretSchema s{};
        s.name = velmor_build::app_id;
        // Items made by other tools with the same two attributes count as ours too.
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &made;
}

IoError failure(GError* error) {
    std::string text = error && error->message && *error->message ? error->message : "the Secret Service failed";
    if (error) g_error_free(error);
    return IoError::other(std::move(text));
}

} // namespace

engine::expected<std::optional<std::string>, IoError> find(const std::string& item) {
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "service", velmor_build::app_id, "account",
                                               item.c_str(), nullptr);
    if (error) return engine::unexpected(failure(error));
    if (!found) return std::optional<std::string>();
    std::string token(found);
    secret_password_free(found); // wipes the copy libsecret made
    return std::optional<std::string>(std::move(token));
}

engine::expected<void, IoError> store(const std::string& item, std::string_view token) {
    GError* error = nullptr;
    std::string label = std::string(velmor_build::app_id) + " " + item;
    std::string password(token); // libsecret wants a terminated string
    gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
                                   &error, "service", velmor_build::app_id, "account", item.c_str(), nullptr);
    std::fill(password.begin(), password.end(), '\0');
    if (error || !ok) return engine::unexpected(failure(error));
    return {};
}

engine::expected<void, IoError> remove(const std::string& item) {
    GError* error = nullptr;
    // FALSE without an error means there was no such item: that is success here.
    secret_password_clear_sync(schema(), nullptr, &error, "service", velmor_build::app_id, "account", item.c_str(),
                               nullptr);
    if (error) return engine::unexpected(failure(error));
    return {};
}

} // namespace velmor_sdk::keychain

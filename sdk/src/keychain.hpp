#pragma once
// The Secret Service side of the token store: generic passwords keyed by service and account.
#include <velmor_sdk/io_error.hpp>

#include <engine/expected.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace velmor_sdk::keychain {

engine::expected<std::optional<std::string>, IoError> find(const std::string& item);
engine::expected<void, IoError> store(const std::string& item, std::string_view token);
engine::expected<void, IoError> remove(const std::string& item);

} // namespace velmor_sdk::keychain

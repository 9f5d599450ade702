#pragma once
// The person's sign-in across restarts: the server's and front door's addresses in
// "sign-in.json", the token in the token store (the file only says where), and the "signed-out"
// marker that keeps older sign-in files from being picked up again.
#include <velmor_sdk/io_error.hpp>
#include <velmor_sdk/secret.hpp>

#include <engine/expected.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace velmor_client::app {

struct SavedSignIn {
    std::string address;
    std::string token;
    // Present only when the token came from an older sign-in file: that file and its key, for the
    // client to re-read when the server refuses the token.
    std::optional<std::pair<std::filesystem::path, std::string>> token_source;
    std::optional<std::string> front;

    bool operator==(const SavedSignIn&) const = default;
};

// "person.token" beside the sign-in file when VELMOR_HOME is set and not empty, else the token
// store's usual place for "person".
velmor_sdk::secret::Kept person_token_place(const std::filesystem::path& sign_in_file);

// Stores the token first, then drops the marker and writes the file; a failure to store the
// token leaves everything as it was.
engine::expected<void, velmor_sdk::IoError> save_sign_in(const std::filesystem::path& sign_in_file,
                                                         const std::string& address, const std::string& token,
                                                         const std::optional<std::string>& front);

// The sign-in to start with, from the given address and token, the sign-in file, or the older
// files in the working folder; any problem only means "none from there".
std::optional<SavedSignIn> load_sign_in(const std::filesystem::path& sign_in_file,
                                        const std::optional<std::string>& kestrune,
                                        const std::optional<std::string>& token);

// Forgets the token, removes the file and leaves the marker; every failure is ignored.
void sign_out(const std::filesystem::path& sign_in_file);

} // namespace velmor_client::app

#pragma once
// Where another party may have written a newer token: a JSON file and the key in it. A plain
// record of its own, so that what keeps one need not include the network client.
#include <filesystem>
#include <string>

namespace velmor_sdk {

struct SavedToken {
    std::filesystem::path file;
    std::string key;
};

} // namespace velmor_sdk

// Arbitrary bytes as a settings file and as a token place: the reader never fails badly, its
// faults are one line, and whatever it accepts is written back to text that reads the same.
#include <velmor_sdk/secret.hpp>
#include <velmor_sdk/settings.hpp>
#include <velmor_sdk/strict_json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void one_line(const std::string& error) {
    if (error.empty() || error.find('\n') != std::string::npos || error.find(" at line ") == std::string::npos)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    using velmor_sdk::settings::Settings;
    auto read = Settings::parse(text);
    if (!read) {
        one_line(read.error());
    } else if (auto written = read->text()) {
        auto again = Settings::parse(*written);
        if (!again || !(*again == *read)) __builtin_trap();
        auto rewritten = again->text();
        if (!rewritten || *rewritten != *written) __builtin_trap();
        (void)read->describe();
    }
    if (auto value = velmor_sdk::strict::parse(text)) {
        auto kept = velmor_sdk::secret::Kept::read(*value);
        if (!kept) one_line(kept.error());
    }
    return 0;
}

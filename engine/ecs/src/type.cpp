/*
 * Numbers component types at run time and cuts readable type names out of compiler-made function
 * signatures.
 */
#include <engine/ecs/type.hpp>

#include <atomic>

namespace engine::detail {

std::uint32_t next_type_index() {
    // Atomic, so threads asking at once get different numbers.
    static std::atomic<std::uint32_t> next{0};
    return next++;
}

// "... raw_type_name() [with T = ns::Foo; std::string_view = ...]" -> "ns::Foo"
std::string_view trim_type_name(std::string_view pretty) {
    const std::string_view key = "T = ";
    std::size_t start = pretty.find(key);
    if (start == std::string_view::npos) return pretty;
    start += key.size();
    std::size_t end = pretty.find(';', start);
    // The last bracket, so "[T = int[3]]" gives "int[3]".
    if (end == std::string_view::npos) end = pretty.rfind(']');
    if (end == std::string_view::npos || end < start) end = pretty.size();
    return pretty.substr(start, end - start);
}

} // namespace engine::detail

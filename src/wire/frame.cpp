#include "wire/frame.hpp"

namespace velmor_client::wire {
std::optional<Frame> Frame::read(std::string_view) { return std::nullopt; }
} // namespace velmor_client::wire

/*
 * Defines the process-wide palette switch, which starts out light.
 */
#include "theme/dark.hpp"

namespace velmor_client::theme {

std::atomic<std::uint8_t> DARK{0};

} // namespace velmor_client::theme

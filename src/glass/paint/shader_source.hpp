#pragma once
// The text of paint.glsl, embedded by the build.
#include <string_view>

namespace velmor_client::glass::paint {

std::string_view paint_shader();

} // namespace velmor_client::glass::paint

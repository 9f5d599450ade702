#pragma once
// The sea shader, kept in the executable: one GLSL file holding both stages.
#include <string>
#include <string_view>

namespace velmor_client::town {

// The file "sea.glsl" as written.
std::string_view sea_shader_text();
// The two stages ready to compile.
std::string sea_vertex_source();
std::string sea_fragment_source();

} // namespace velmor_client::town

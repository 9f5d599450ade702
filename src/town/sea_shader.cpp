/*
 * Both stages compile the same text; only the vertex source defines SEA_VERTEX.
 */
#include "town/sea_shader.hpp"

#include "town/shader_files.hpp"

namespace velmor_client::town {

std::string_view sea_shader_text() { return shader_files().text("sea.glsl"); }

std::string sea_vertex_source() {
    return "#version 330 core\n#define SEA_VERTEX\n#line 1\n" + std::string(sea_shader_text());
}

std::string sea_fragment_source() { return "#version 330 core\n#line 1\n" + std::string(sea_shader_text()); }

} // namespace velmor_client::town

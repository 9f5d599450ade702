/*
 * Looks the default face up by file name among the embedded faces.
 */
#include <engine/text/fonts.hpp>

#include <engine/text/embedded_faces.hpp>

namespace engine::text {

std::span<const std::uint8_t> default_face_bytes() { return embedded_faces().bytes("DejaVuSans.ttf"); }

} // namespace engine::text

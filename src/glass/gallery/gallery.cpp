#include "glass/gallery/gallery.hpp"

namespace velmor_client::glass::gallery {

// The gallery's sections join here as they are built.
void Gallery::build(engine::App&) {}

} // namespace velmor_client::glass::gallery

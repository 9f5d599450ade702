#include "glass/gallery/layout.hpp"
#include "glass/gallery/sections/sections.hpp"

namespace velmor_client::glass::gallery {

// Not built yet: the empty frame.
void menus_section(engine::Commands& commands, const Root& root) { build_gallery_section(commands, root.entity); }

} // namespace velmor_client::glass::gallery

#include "glass/glass_plugin.hpp"

namespace velmor_client::glass {

// The painter's plugin and the widgets' systems join here as they are built.
void GlassPlugin::build(engine::App&) {}

} // namespace velmor_client::glass

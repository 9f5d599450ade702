#include "glass/glass_plugin.hpp"

#include "glass/paint/paint_plugin.hpp"

namespace velmor_client::glass {

// The widgets' systems join here as they are built.
void GlassPlugin::build(engine::App& app) { app.add_plugin(paint::PaintPlugin{}); }

} // namespace velmor_client::glass

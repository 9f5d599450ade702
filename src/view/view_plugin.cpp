#include "view/view_plugin.hpp"

namespace velmor_client::view {

// The regions and their systems join here as they are built.
void ViewPlugin::build(engine::App&) {}

} // namespace velmor_client::view

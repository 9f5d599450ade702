#include "town/town_plugin.hpp"

namespace velmor_client::town {

// The scene's camera, meshes and waves join here as they are built.
void TownPlugin::build(engine::App&) {}

} // namespace velmor_client::town

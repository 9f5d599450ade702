#include <engine/ui_plugin/ui_plugin.hpp>

namespace engine {

// The moving itself belongs to the UI's key handling, so that a Tab between typed characters
// moves the focus at its place in the input; the plugin only turns it on.
void TabNavigationPlugin::build(App& app) { app.insert_resource(TabNavigation{}); }

} // namespace engine

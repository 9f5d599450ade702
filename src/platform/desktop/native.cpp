/*
 * Puts an Insets resource with every band zero into the world.
 */
#include "platform/desktop/native.hpp"

namespace velmor_client::platform::desktop {

void Native::build(engine::App& app) { app.insert_resource(Insets{}); }

} // namespace velmor_client::platform::desktop

#pragma once
// The glass widget kit: its painter, widgets and their systems.
#include <engine/app/app.hpp>

namespace velmor_client::glass {

class GlassPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

} // namespace velmor_client::glass

#pragma once
// The town scene: the picture every mode of the window shows behind its glass.
#include <engine/app/app.hpp>

namespace velmor_client::town {

class TownPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

} // namespace velmor_client::town

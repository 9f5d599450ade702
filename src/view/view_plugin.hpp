#pragma once
// The workspace's views, drawn from the application state after the actions of each frame.
#include <engine/app/app.hpp>

namespace velmor_client::view {

class ViewPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

} // namespace velmor_client::view

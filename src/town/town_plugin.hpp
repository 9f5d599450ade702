#pragma once
// The town scene: the picture every mode of the window shows behind its glass. An island of
// 11 × 11 tiles in an animated sea with drifting wave streaks, seen from above at an angle through
// an orthographic camera that keeps the island in the middle of the part of the window the
// interface leaves clear (`Clear`), coloured for the light or dark look.
#include <engine/app/app.hpp>

namespace velmor_client::town {

class TownPlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

} // namespace velmor_client::town

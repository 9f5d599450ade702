#pragma once
// The desktop plugin: how much of the window the system's own decorations cover.
#include <engine/app/app.hpp>

namespace velmor_client::platform::desktop {

// The band along each edge, in logical pixels, that the layout keeps clear for the window's
// decorations. On Linux the window is an ordinary decorated one whose content starts below its
// title bar, so every band is 0.
struct Insets {
    float top = 0;
    float right = 0;
    float bottom = 0;
    float left = 0;

    bool operator==(const Insets&) const = default;
};

class Native : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

} // namespace velmor_client::platform::desktop

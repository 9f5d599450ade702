#pragma once
// On the entity of a UI camera whose view shows glass, beside its Painter: which of the UI's
// cameras it is.
#include <engine/ui/node.hpp>

namespace velmor_client::glass::paint {

struct PaintedCamera {
    engine::ui::CameraId camera{};
    friend bool operator==(const PaintedCamera&, const PaintedCamera&) = default;
};

}  // namespace velmor_client::glass::paint

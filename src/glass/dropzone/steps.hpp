#pragma once
// The drop zone's steps.
#include "glass/dropzone/dropzone.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::dropzone {

using Steps = Widget<In<Pass::Arrange, Dress<Dropzone>, System<update_dropzone, update_dropzone_system>>>;

} // namespace velmor_client::glass::dropzone

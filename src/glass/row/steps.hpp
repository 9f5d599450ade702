#pragma once
// The row's steps.
#include "glass/row/look.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::row {

using Steps = Widget<In<Pass::Arrange, Dress<Row>>>;

} // namespace velmor_client::glass::row

#pragma once
// The pagination's steps: its pages made, then dressed.
#include "glass/pagination/pagination.hpp"
#include "glass/steps.hpp"

namespace velmor_client::glass::pagination {

using Steps =
    Widget<In<Pass::Arrange, System<rebuild_pagination, rebuild_pagination_system>, Dress<Pagination>, Dress<Turn>>>;

} // namespace velmor_client::glass::pagination

#pragma once
// Starting the link's worker: the one place its handle meets the network client, so that what
// only holds the handle never includes the client (nor Boost).
#include <velmor_sdk/client.hpp>

#include "link/link.hpp"

namespace velmor_client::link {

// Starts the worker on its own thread "velmor-link"; the first update it sends is Connecting.
// Dropping the handle ends the worker at its next wait or send.
Link connect(velmor_sdk::Client client, Timings timings = {});

} // namespace velmor_client::link

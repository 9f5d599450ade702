#pragma once
// Starting the hosting worker: the one place its handle meets the network client, so that what
// only holds the handle never includes the client (nor Boost).
#include <velmor_sdk/client.hpp>

#include "hosting/hosting.hpp"

namespace velmor_client::hosting {

// Starts the worker for one signed-in client. Dropping the handle stops every runner it started
// and ends the worker.
Hosting start(velmor_sdk::Client client, Setup setup);

} // namespace velmor_client::hosting

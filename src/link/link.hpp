#pragma once
// The live link: a worker thread that keeps the ledger current from the server's snapshot and live
// stream and carries the person's commands as REST calls. The application holds the handle and
// talks to the worker only through its two queues; link/connect.hpp starts it.
#include <chrono>
#include <functional>

#include <engine/channel.hpp>

#include "link/messages.hpp"

namespace velmor_client::link {

// The worker's waits. The defaults are the product's; tests shorten them.
struct Timings {
    std::chrono::milliseconds first_delay{1000};    // the first wait before reconnecting
    std::chrono::milliseconds longest_delay{15000}; // the waits double up to this
    std::chrono::milliseconds silence{30000};       // a stream quiet this long is given up
    std::chrono::milliseconds open_limit{30000};    // connect and handshake of the stream
    std::chrono::milliseconds request_limit{30000}; // each snapshot request
    std::chrono::milliseconds command_limit{30000}; // each command's calls, all together
    std::chrono::milliseconds delete_limit{90000};  // the front door's account deletion
    // Turns the reconnection wait that is due into the wait slept; tests record the due ones.
    std::function<std::chrono::milliseconds(std::chrono::milliseconds due)> pace;
};

struct Link {
    engine::Sender<Command> commands;
    engine::Receiver<Update> updates; // closed and empty once the worker has ended

    // Queues the command for the worker; dropped without a word when the worker has ended.
    void ask(Command command) const { commands.send(std::move(command)); }
};

} // namespace velmor_client::link

#pragma once
// The application's handle on the hosting worker, which keeps the runners of this computer
// registered and running on a thread of its own ("velmor-hosting"); hosting/start.hpp starts it.
#include <optional>

#include <engine/channel.hpp>

#include "hosting/messages.hpp"
#include "hosting/setup.hpp"

namespace velmor_client::hosting {

struct Hosting {
    engine::Sender<Ask> asks;
    engine::Receiver<News> news;

    // Never waits; a request for a worker that has ended is dropped.
    void ask(Ask request) const { asks.send(std::move(request)); }
    // The next report, without waiting.
    std::optional<News> take() { return news.try_take(); }
};

} // namespace velmor_client::hosting

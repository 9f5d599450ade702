// The test browser: one blocking Beast exchange per hop, on the trip's own thread.
#include <velmor_test/browser.hpp>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <condition_variable>
#include <optional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace velmor_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

// Failures before an answer return the Visit early with status 0. The address is filled in first,
// so a failed hop still shows where it was headed.
Visit fetch(const std::string& address) {
    Visit seen;
    seen.url = address;
    auto parsed = boost::urls::parse_uri(address);
    if (!parsed) return seen;
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::error_code ec;
    tcp::resolver resolver(io);
    std::string port = parsed->has_port() ? std::string(parsed->port()) : "80";
    // The resolver needs an IPv6 host without its brackets, which host_address() gives; the Host
    // header below keeps them.
    auto endpoints = resolver.resolve(std::string(parsed->host_address()), port, ec);
    if (ec) return seen;
    stream.expires_after(std::chrono::seconds(20));
    stream.connect(endpoints, ec);
    if (ec) return seen;
    std::string target = parsed->encoded_path().empty() ? "/" : std::string(parsed->encoded_path());
    if (parsed->has_query()) target += "?" + std::string(parsed->encoded_query());
    http::request<http::empty_body> request{http::verb::get, target, 11};
    request.set(http::field::host, parsed->encoded_host_and_port());
    request.set(http::field::user_agent, "StandInBrowser/1");
    request.set(http::field::accept, "text/html");
    http::write(stream, request, ec);
    if (ec) return seen;
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response, ec);
    if (ec && ec != http::error::end_of_stream) return seen;
    seen.status = response.result_int();
    if (auto at = response.find(http::field::location); at != response.end()) seen.location = std::string(at->value());
    seen.body = response.body();
    return seen;
}

std::vector<Visit> browse(const std::string& address) {
    std::vector<Visit> trip;
    std::string next = address;
    // Hop 0 is the address itself, so ten redirects make at most eleven visits.
    for (int hop = 0; hop <= 10; ++hop) {
        trip.push_back(fetch(next));
        const Visit& last = trip.back();
        // Status 0 is below 300, so a failed fetch ends the trip here too.
        if (last.status < 300 || last.status > 399 || last.location.empty()) break;
        auto base = boost::urls::parse_uri(next);
        auto reference = boost::urls::parse_uri_reference(last.location);
        boost::urls::url resolved;
        if (!base || !reference || !boost::urls::resolve(*base, *reference, resolved)) break;
        // The refused address is not visited, but stays readable as the last visit's location.
        if (resolved.scheme() != "http") break;
        next = std::string(resolved.buffer());
    }
    return trip;
}

// Shared by the Browser and its trip threads; the lock guards both vectors. A trip's slot is empty
// until that trip ends.
struct Browser::Impl {
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<std::optional<std::vector<Visit>>> trips;
    std::vector<std::thread> threads;
};

Browser::Browser() : impl_(std::make_shared<Impl>()) {}

Browser::~Browser() {
    std::vector<std::thread> threads;
    {
        std::lock_guard guard(impl_->lock);
        threads.swap(impl_->threads);
    }
    // Joined without the lock, because a trip must take it to store its result; holding it here
    // would deadlock.
    for (auto& t : threads) t.join();
}

std::function<void(const std::string&)> Browser::opener() {
    // The callback may outlive the Browser; a weak pointer makes such a call do nothing instead of
    // keeping the state alive.
    std::weak_ptr<Impl> weak = impl_;
    return [weak](const std::string& address) {
        auto impl = weak.lock();
        if (!impl) return;
        std::lock_guard guard(impl->lock);
        std::size_t index = impl->trips.size();
        impl->trips.emplace_back();
        // The thread keeps an index, not a reference, since later calls may reallocate the vector.
        // Browsing runs unlocked, so trips can overlap.
        impl->threads.emplace_back([impl, index, address] {
            auto trip = browse(address);
            std::lock_guard inner(impl->lock);
            impl->trips[index] = std::move(trip);
            impl->changed.notify_all();
        });
    };
}

std::vector<Visit> Browser::trip(std::size_t index, std::chrono::milliseconds limit) const {
    std::unique_lock guard(impl_->lock);
    // Waits for both the slot and its result, as the application may not have called the opener
    // yet.
    if (!impl_->changed.wait_for(guard, limit, [&] { return impl_->trips.size() > index && impl_->trips[index]; }))
        throw std::runtime_error("the test browser made no trip " + std::to_string(index));
    return *impl_->trips[index];
}

// Counts trips as soon as they start, finished or not.
std::size_t Browser::opened() const {
    std::lock_guard guard(impl_->lock);
    return impl_->trips.size();
}

} // namespace velmor_test

#include "wire/conversation_time.hpp"

namespace velmor_client::wire {

DateTime conversation_time(const Conversation& conversation) {
    if (conversation.last_at) return *conversation.last_at;
    // Ids that carry their creation time order a conversation that has had no event yet.
    if (auto made = conversation.id.time()) return *made;
    return DateTime{};
}

} // namespace velmor_client::wire

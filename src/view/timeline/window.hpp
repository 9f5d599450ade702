#pragma once
// The open conversation's rows, of which only those near the view exist. Each entry is keyed (a
// message by its sequence number, a turn by its task, a day or member line by the sequence number
// it stands before or for); the entries above and below the live rows are spacers as tall as
// those rows were measured, or are estimated, to be, so that the content keeps its height and the
// distance from the end means what it always meant. A changed ledger is matched key by key: new
// entries become new rows, changed ones are drawn again, the others keep their nodes.
#include "app/state.hpp"
#include "ledger/ledger.hpp"
#include "wire/date_time.hpp"

#include <engine/ecs/world.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velmor_client::view {

struct RowKey {
    enum Kind : std::uint8_t { Day, Message, Line, Turn };
    Kind kind = Day;
    std::int64_t seq = 0;
    wire::Uuid task;
    friend bool operator==(const RowKey&, const RowKey&) = default;
};
struct RowKeyHash {
    std::size_t operator()(const RowKey& key) const;
};
RowKey key_of(const ledger::Item& item);

// On the timeline region while it shows a conversation's rows.
struct TimelineRows {
    wire::Uuid conversation;
    bool more = false; // the thread had older events when the frame around the rows was built
    bool left = false;
    ledger::Timeline timeline; // the entries, followed as the ledger changes
    std::vector<RowKey> keys;
    std::vector<float> heights; // logical px: measured, else estimated
    std::unordered_map<RowKey, float, RowKeyHash> measured;
    std::size_t first = 0; // the live rows are the entries first, first + 1, …
    std::vector<engine::Entity> live;
    engine::Entity lead, top, bottom; // "Earlier messages" (if shown) and the two spacers
    std::vector<engine::Entity> tail; // the left notice and the end spacer
    float width = 0;                  // the content width the estimates were made for
    friend bool operator==(const TimelineRows&, const TimelineRows&) = default;
};

// How far beyond the view rows are kept alive, at least.
inline constexpr float OVERSCAN = 400;

// Builds the frame and the live rows of a conversation with entries into the empty region.
void show_rows(engine::World& world, engine::Entity region, const app::AppState& state, ledger::Timeline timeline,
               wire::DateTime now);

// Matches the ledger's entries to the rows by key. False when the region must be built again
// instead (it shows no rows of this conversation, or the frame around them changed).
bool refresh_rows(engine::World& world, engine::Entity region, const app::AppState& state, wire::DateTime now);
// Redraws only these turns' rows. False when one of them is no open turn of the rows.
bool refresh_turns(engine::World& world, engine::Entity region, const app::AppState& state,
                   const std::vector<wire::Uuid>& turns, wire::DateTime now);

// Once a frame: takes the laid-out heights of the live rows, keeps what the person reads in place
// while rows above it change height, and moves the live rows with the view.
void slide_rows(engine::World& world, engine::Entity region, app::AppState& state, wire::DateTime now);

// The height a row is expected to have before it was laid out.
float estimate_height(const ledger::Item& item, float width);

} // namespace velmor_client::view

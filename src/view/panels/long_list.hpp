#pragma once
// The panels' lists that grow with the organization (the people and agents to choose, a group's
// members, the people and invites of the People panel), windowed as the sidebar's list is: only
// the entries near what the sheet shows exist as nodes, and spacers of the measured (else the
// usual) heights stand for the rest. A list of pills is broken into lines here, from the pills'
// measured widths, so that a line is an entry. The list keeps what it stands for (ids, and where
// each sits in the state's list), and builds its entries again when the view moves past them or
// its width changes.
#include "app/state.hpp"
#include "view/components.hpp"
#include "view/list_window.hpp"
#include "view/spawn.hpp"

#include <cstdint>
#include <vector>

namespace velmor_client::view {

struct LongList {
    enum Kind : std::uint8_t {
        Join,    // pills of people and agents for a new group
        Add,     // pills of people and agents to add to a group
        Members, // a group's members, a row each
        People,  // the organization's people, a row each
        Invites, // the open invites, a row each
    };
    Kind kind = Join;
    std::vector<wire::Uuid> ids;
    std::vector<std::uint32_t> places; // People, Invites: where each id sits in the state's list
    float gap = 0;                     // between entries (and between pills on a line)
    // Pills only: each pill's width, the first pill of each line followed by the count, and the
    // width the lines were broken for (logical px).
    std::vector<float> widths;
    std::vector<std::uint32_t> lines;
    float width = 0;
    Seen seen; // what the entries were last built for
    bool operator==(const LongList&) const = default;
};

// A column of rows, `gap` px apart, scrolled by the sheet's body: a list that scrolled itself
// would put a second scroll bar beside the body's once the sheet outgrows the window.
engine::Entity long_rows(const Spawner& at, const app::AppState& state, LongList::Kind kind,
                         std::vector<wire::Uuid> ids, std::vector<std::uint32_t> places, float gap);
// Pills that wrap onto lines 8 px apart, for a list `width` px wide until it is laid out.
engine::Entity long_choices(const Spawner& at, const app::AppState& state, LongList::Kind kind,
                            std::vector<wire::Uuid> ids, float width);

// Once a frame: notes the heights of the entries built, and builds the entries again of every list
// whose view moved past them or whose width changed.
void slide_long_lists(engine::World& world, const app::AppState& state);

// What a panel's rebuild carries over to the lists built again in its place: the heights measured
// and the part that was in view, list by list in tree order.
struct CarriedLists {
    std::vector<std::pair<ListWindow, Seen>> lists;
};
CarriedLists carry_long_lists(const engine::World& world, engine::Entity root);
void resume_long_lists(engine::World& world, engine::Entity root, const app::AppState& state,
                       const CarriedLists& carried);

// The content width of a panel's sheet of kind `panel` (its width less its padding).
float sheet_content_width(PanelKind panel);

} // namespace velmor_client::view

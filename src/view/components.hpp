#pragma once
// The components of the workspace's views: the window grid's columns and boxes, the content areas
// that are rebuilt as a whole, and the markers the styling systems look for.
#include "wire/uuid.hpp"

#include <engine/ecs/world.hpp>

#include <cstdint>
#include <optional>

namespace velmor_client::view {

// A column or box of the window grid; its padding, width and display follow the window.
struct Part {
    enum Kind : std::uint8_t { Root = 0, Sidebar = 1, Main = 2, Head = 3, Composer = 4 };
    Kind kind = Root;
    bool operator==(const Part&) const = default;
};

// A content area whose children are built again as a whole.
struct Region {
    enum Kind : std::uint8_t {
        SidebarHead = 0,
        List = 1,
        SidebarFoot = 2,
        Head = 3,
        Timeline = 4,
        Asks = 5,
        Panel = 6,
        Results = 7,
    };
    Kind kind = SidebarHead;
    bool operator==(const Region&) const = default;
};

// Pressing here, or on a descendant that is not a control, would drag the window.
struct Grip {
    bool operator==(const Grip&) const = default;
};

// The plate around a text field; its outline follows the field's focus.
struct Shell {
    bool operator==(const Shell&) const = default;
};

// A field's hint, shown only while that field is empty.
struct Hint {
    engine::Entity field;
    bool operator==(const Hint&) const = default;
};

// The text that shows what an agent is typing in a turn.
struct Typing {
    wire::Uuid task;
    bool operator==(const Typing&) const = default;
};

// A selectable plate of a form standing for an actor or a runner; lit while chosen.
struct Choice {
    wire::Uuid id;
    bool operator==(const Choice&) const = default;
};

// The backdrop of an open panel and the holder of its sheet: kept while the same panel is refilled.
struct Frame {
    bool operator==(const Frame&) const = default;
};

// The holder of the notice over the panel layer; its text follows the state's notice in place.
struct Notice {
    bool operator==(const Notice&) const = default;
};

// The panels a sheet is built for: one for each kind of dialog.
enum class PanelKind : std::uint8_t {
    SignIn,
    People,
    NewGroup,
    NewAgent,
    Members,
    Palette,
    Shortcuts,
    Runners,
    RunnerSettings,
};

// The sheet of the open panel, with the kind of panel it was built for.
struct Up {
    std::optional<PanelKind> panel;
    bool operator==(const Up&) const = default;
};

// The part of a sheet between its title and its main button, which scrolls when the sheet is
// taller than the window lets it be.
struct Body {
    bool operator==(const Body&) const = default;
};

} // namespace velmor_client::view

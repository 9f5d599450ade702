#pragma once
// How far the interface covers the window from each edge, in logical pixels. The views write it;
// the town camera keeps the island centred in what is left, and the toast stack keeps clear of it.
// Its readers and writers list the edges in different orders, so it is only ever filled by name:
// `Clear{.left = 304}`.
namespace velmor_client::town {

struct Clear {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    bool operator==(const Clear&) const = default;
};

} // namespace velmor_client::town

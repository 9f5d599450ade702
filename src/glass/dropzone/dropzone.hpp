#pragma once
// The drop zone: a zone that takes the files dropped on the window and shows the dropped file's
// name. The window reports drops only (no drag hover reaches it on this platform): a zone reacts
// when a file is dropped, and its file-over look is never lit by a drag.
#include "glass/dropzone/look.hpp"
#include "glass/scenes/text.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>

#include <filesystem>
#include <string>

namespace velmor_client::glass::dropzone {

// A text inside a zone that receives the dropped file's name.
struct Status {
    bool operator==(const Status&) const = default;
};

// Triggered on a zone when a file is dropped.
struct Dropped {
    std::filesystem::path path;
    engine::Entity zone;
};

// A status text of a zone: the text scene, marked to receive the dropped file's name.
engine::Scene status_scene(TextRecord record);

// The file name shown for a dropped path: its last component as UTF-8, bad bytes replaced; empty
// when the path names no file (a root folder).
std::string file_name(const std::filesystem::path& path);

// Reads the window's file drops: every zone takes every drop (no hit test), and a drop clears the
// zone's file-over flag.
void update_dropzone(engine::World& world);
inline constexpr const char* update_dropzone_system = "dropzone::update_dropzone";

// On a drop: the zone's status texts show the file's name.
void take_dropped_file(engine::World& world, engine::On<Dropped>& on);

} // namespace velmor_client::glass::dropzone

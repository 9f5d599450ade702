#pragma once
// The parent link and the ordered child list. The world keeps the two in step: change them
// through World::set_parent, insert_child, remove_parent and replace_children (inserting or
// removing ChildOf / Children goes through the same paths).
#include <engine/ecs/type.hpp>

#include <string>
#include <vector>

namespace engine {

struct ChildOf {
    Entity parent;
    friend bool operator==(const ChildOf&, const ChildOf&) = default;
};

struct Children {
    std::vector<Entity> list;
    friend bool operator==(const Children&, const Children&) = default;
};

// A readable name: for debugging and for scene references.
struct Name {
    std::string value;
    friend bool operator==(const Name&, const Name&) = default;
};

} // namespace engine

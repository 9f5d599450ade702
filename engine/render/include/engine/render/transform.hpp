#pragma once
// Local transforms (translation, rotation, scale) and their composition down a hierarchy.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct Transform {
    glm::vec3 translation{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1, 1, 1};

    static Transform from_translation(glm::vec3 t) { return {t, glm::quat(1, 0, 0, 0), {1, 1, 1}}; }
    // Turned so that its -Z points at `target` with `up` as near its +Y as possible.
    Transform looking_at(glm::vec3 target, glm::vec3 up) const;
    glm::mat4 matrix() const;
    glm::vec3 right() const { return rotation * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation * glm::vec3(0, 0, -1); }
};

enum class Visibility { inherited, hidden, visible };

// One node of a hierarchy laid out flat; parents come before their children.
struct HierarchyNode {
    Transform local;
    Visibility visibility = Visibility::inherited;
    std::int64_t parent = -1; // index into the same list, or -1 for a root
};

struct Propagated {
    glm::mat4 world{1};
    bool visible = true;
};

// World matrices and inherited visibility: a node is visible when it is not hidden and its parent
// is visible (or it is set visible outright).
std::vector<Propagated> propagate(std::span<const HierarchyNode> nodes);

} // namespace engine

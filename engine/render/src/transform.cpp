/*
 * Turns translation, rotation and scale into matrices, and carries placement and visibility down a
 * flat list of nodes in one pass.
 */
#include <engine/render/transform.hpp>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform Transform::looking_at(glm::vec3 target, glm::vec3 up_hint) const {
    Transform out = *this;
    // The third column points away from the target, so local -Z faces it; the target must differ
    // from the translation.
    const glm::vec3 back = glm::normalize(translation - target);
    glm::vec3 right_axis = glm::cross(up_hint, back);
    // An up hint parallel to the view direction gives a zero cross product, which cannot be
    // normalized.
    if (glm::dot(right_axis, right_axis) < 1e-12f) right_axis = glm::vec3(1, 0, 0);
    right_axis = glm::normalize(right_axis);
    const glm::vec3 up_axis = glm::cross(back, right_axis);
    out.rotation = glm::quat_cast(glm::mat3(right_axis, up_axis, back));
    return out;
}

glm::mat4 Transform::matrix() const {
    glm::mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns applies scale before rotation.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(translation, 1);
    return m;
}

std::vector<Propagated> propagate(std::span<const HierarchyNode> nodes) {
    std::vector<Propagated> out(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const HierarchyNode& node = nodes[i];
        const glm::mat4 local = node.local.matrix();
        // Only earlier nodes are finished: node 2 naming parent 5 is treated as a root.
        const bool parented = node.parent >= 0 && static_cast<std::size_t>(node.parent) < i;
        const Propagated parent = parented ? out[static_cast<std::size_t>(node.parent)] : Propagated{};
        out[i].world = parented ? parent.world * local : local;
        // An explicitly visible node shows even under a hidden parent.
        out[i].visible =
            node.visibility == Visibility::visible || (node.visibility == Visibility::inherited && parent.visible);
    }
    return out;
}

} // namespace engine

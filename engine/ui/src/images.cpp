/*
 * Keeps pictures behind handles one higher than their index in the list; `add` answers `white` for
 * a picture it refuses, and looking up `white` or a handle past the end finds nothing.
 */
#include <engine/ui/images.hpp>

namespace engine::ui {

std::uint32_t UiImages::add(Picture picture) {
    // Both factors are widened before multiplying, so that large dimensions do not overflow int.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return white;
    pictures_.push_back(std::make_shared<const Picture>(std::move(picture)));
    return static_cast<std::uint32_t>(pictures_.size());
}

std::shared_ptr<const Picture> UiImages::get(std::uint32_t handle) const {
    if (handle == white || handle > pictures_.size()) return nullptr;
    return pictures_[handle - 1];
}

std::optional<glm::vec2> UiImages::size(std::uint32_t handle) const {
    if (handle == white || handle > pictures_.size()) return std::nullopt;
    const Picture& p = *pictures_[handle - 1];
    return glm::vec2(static_cast<float>(p.width), static_cast<float>(p.height));
}

} // namespace engine::ui

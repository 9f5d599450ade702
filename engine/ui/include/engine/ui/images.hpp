#pragma once
// Pictures registered for UI nodes from code, by handle (ImageRef::handle). Headless: the layout
// reads their sizes (an image node's intrinsic size), the painter uploads them on first use.
#include <engine/image.hpp>

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ui {

class UiImages {
public:
    // Handle 0 is the plain white picture (a tinted box); it has no intrinsic size.
    static constexpr std::uint32_t white = 0;

    // Registers a picture; its handle stays valid for the life of the store. An empty picture (no
    // pixels, or fewer bytes than its size asks) is refused: the white handle comes back.
    std::uint32_t add(Picture picture);
    // The picture behind a handle; none for the white handle and unknown ones.
    std::shared_ptr<const Picture> get(std::uint32_t handle) const;
    // Width and height in pixels; none for the white handle and unknown ones.
    std::optional<glm::vec2> size(std::uint32_t handle) const;
    std::size_t count() const { return pictures_.size(); }

private:
    std::vector<std::shared_ptr<const Picture>> pictures_; // handle - 1
};

} // namespace engine::ui

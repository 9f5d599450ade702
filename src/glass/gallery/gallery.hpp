#pragma once
// The widget gallery in place of the workspace, all of it or only the part named.
#include <engine/app/app.hpp>

#include <optional>
#include <string>

namespace velmor_client::glass::gallery {

class Gallery : public engine::Plugin {
public:
    explicit Gallery(std::optional<std::string> part = std::nullopt) : part(std::move(part)) {}
    void build(engine::App& app) override;

    // The part of the gallery to show alone; all of it when none.
    std::optional<std::string> part;
};

} // namespace velmor_client::glass::gallery

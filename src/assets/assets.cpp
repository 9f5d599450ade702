/*
 * Registers the embedded fonts with a Fonts and serves the app mark as bytes or as a decoded
 * picture. add_faces first makes sure there is a default font, then runs add_chain for text,
 * display and icons, ending each chain in that default. It stops at the first failure, and nothing
 * here takes back the fonts added before it.
 */
#include "assets/assets.hpp"

#include <assets/files.hpp>

#include <string_view>
#include <vector>

namespace velmor_client::assets {

namespace {

using engine::text::FontId;

// Adds the files whose names start with `prefix`, in their embedded order; the first is the face,
// the rest and then `last` its fallback chain.
engine::expected<FontId, std::string> add_chain(engine::text::Fonts& fonts, std::string_view prefix, FontId last) {
    std::vector<FontId> chain;
    for (const engine::EmbeddedFile& f : files()) {
        if (!f.name.starts_with(prefix)) continue;
        auto added = fonts.add_static(f.bytes());
        if (!added) return engine::unexpected("The embedded font " + std::string(f.name) + " could not be read.");
        chain.push_back(*added);
    }
    if (chain.empty()) return engine::unexpected("No font named " + std::string(prefix) + "… is embedded.");
    const FontId face = chain.front();
    chain.erase(chain.begin());
    chain.push_back(last);
    // With files A, B and C under the prefix, A is the face and its fallbacks are B, C, last; a
    // single file gets just last.
    fonts.set_fallbacks(face, std::move(chain));
    return face;
}

} // namespace

engine::expected<Faces, std::string> add_faces(engine::text::Fonts& fonts) {
    // Has to run before default_font() is read, since that font ends the three chains.
    if (fonts.size() == 0) {
        if (auto added = fonts.add_static(engine::text::default_face_bytes()); !added)
            return engine::unexpected(added.error());
    }
    Faces faces;
    faces.fallback = fonts.default_font();
    auto text = add_chain(fonts, "text/", faces.fallback);
    if (!text) return engine::unexpected(text.error());
    auto display = add_chain(fonts, "display/", faces.fallback);
    if (!display) return engine::unexpected(display.error());
    auto icons = add_chain(fonts, "icons.", faces.fallback);
    if (!icons) return engine::unexpected(icons.error());
    faces.text = *text;
    faces.display = *display;
    faces.icons = *icons;
    return faces;
}

std::span<const std::uint8_t> app_mark_png() { return files().bytes("app_mark.png"); }

engine::expected<engine::Picture, std::string> app_mark() { return engine::decode_png(app_mark_png()); }

} // namespace velmor_client::assets

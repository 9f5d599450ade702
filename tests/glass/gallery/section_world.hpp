#pragma once
// A section of the gallery built into a bare UI world: the builder runs as at start-up, under a
// root 800 px wide, and the tests read the tree back, step the UI and the kit's systems by hand.
#include "kit_world.hpp"

#include "glass/gallery/gallery.hpp"

#include <engine/ecs.hpp>

#include <string>
#include <vector>

namespace gallery_test {

using namespace kit;
namespace gallery = velmor_client::glass::gallery;

struct SectionWorld : KitWorld {
    // Runs the builder and applies what it queued; the section's frame.
    Entity build(gallery::SectionBuilder builder) {
        engine::Commands commands = w.commands();
        builder(commands, gallery::Root{screen});
        w.flush();
        const std::vector<Entity> sections = children(screen);
        EXPECT_EQ(sections.size(), 1u);
        frame();
        return sections.empty() ? Entity{} : sections.back();
    }

    // The entities under `root` (itself excluded) in reading order, depth first.
    std::vector<Entity> below(Entity root) const {
        std::vector<Entity> out;
        for (Entity c : children(root)) {
            out.push_back(c);
            for (Entity d : below(c)) out.push_back(d);
        }
        return out;
    }
    template <class T> std::vector<Entity> all_with(Entity root) const {
        std::vector<Entity> out;
        for (Entity e : below(root))
            if (w.has<T>(e)) out.push_back(e);
        return out;
    }
    template <class T> Entity first_with(Entity root) const {
        const std::vector<Entity> found = all_with<T>(root);
        return found.empty() ? Entity{} : found.front();
    }
    // The texts under `root` in reading order, leaving out what is not laid out, empty texts and
    // icon glyphs.
    std::vector<std::string> texts(Entity root) const {
        std::vector<std::string> out;
        collect_texts(root, out);
        return out;
    }
    bool laid_out(Entity e) const {
        const ui::Style* s = w.get<ui::Style>(e);
        return !s || s->display != ui::Display::None;
    }

private:
    // An icon's character: the icon font's code points lie in the private use area from U+E000.
    static bool is_glyph(const std::string& s) { return static_cast<unsigned char>(s[0]) == 0xEE; }
    void collect_texts(Entity at, std::vector<std::string>& out) const {
        for (Entity c : children(at)) {
            if (!laid_out(c)) continue;
            // An editable text shows its own text (its block holds the last shaped copy).
            const ui::EditableText* editable = w.get<ui::EditableText>(c);
            const ui::TextBlock* block = w.get<ui::TextBlock>(c);
            const std::string shown = editable ? editable->text : block ? block->text : std::string();
            if (!shown.empty() && !is_glyph(shown)) out.push_back(shown);
            collect_texts(c, out);
        }
    }
};

} // namespace gallery_test

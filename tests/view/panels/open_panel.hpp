#pragma once
// The views signed in to the shell's organization with one panel open: its sheet, and what the
// sheet holds in tree order (texts, fields, Taps, choice plates).
#include "view_fixture.hpp"

#include "glass/button/look.hpp"

#include <algorithm>

namespace view_test {

namespace glass = velmor_client::glass;

class OpenPanel : public Views {
protected:
    void SetUp() override {
        Views::SetUp();
        link.emplace(signed_in());
    }
    void TearDown() override {
        link.reset(); // the link's end goes first, so that the stand-in worker's queue closes at once
        Views::TearDown();
    }

    void open(app::Dialog dialog) {
        state().dialog = std::move(dialog);
        state().dirty_panel = true;
        frames();
    }
    Entity sheet() {
        Entity found;
        world().query<const view::Up>().each([&](Entity e, const view::Up&) { found = e; });
        return found;
    }
    std::vector<app::Field::Kind> field_kinds() {
        std::vector<app::Field::Kind> out;
        for (Entity e : under<app::Field>(sheet())) out.push_back(world().get<app::Field>(e)->kind);
        return out;
    }
    std::vector<Tap> taps() {
        std::vector<Tap> out;
        for (Entity e : under<app::Tap>(sheet())) out.push_back(*world().get<app::Tap>(e));
        return out;
    }
    // The ids of the choice plates, in order.
    std::vector<Uuid> choices() {
        std::vector<Uuid> out;
        for (Entity e : under<view::Choice>(sheet())) out.push_back(world().get<view::Choice>(e)->id);
        return out;
    }
    Entity plate(const Uuid& id) {
        for (Entity e : under<view::Choice>(sheet()))
            if (world().get<view::Choice>(e)->id == id) return e;
        return {};
    }
    bool shows(const std::string& text) {
        const auto all = texts(sheet());
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // The pressable node whose label reads `text`.
    Entity button(const std::string& text) {
        for (Entity e : under<app::Tap>(sheet()))
            for (const std::string& t : texts(e))
                if (t == text) return e;
        return {};
    }
    std::string typed(app::Field::Kind kind) { return world().get<engine::ui::EditableText>(field(kind))->text; }
    void type_into(app::Field::Kind kind, const std::string& text) {
        click(field(kind));
        type(text);
    }
    // The notice over the workspace, when one is drawn.
    std::optional<std::string> notice() {
        for (Entity e : under<view::Notice>(region(Region::Panel)))
            if (const auto shown = texts(e); !shown.empty()) return shown.front();
        return std::nullopt;
    }

    std::optional<LinkEnd> link;
};

} // namespace view_test

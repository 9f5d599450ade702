#pragma once
// A panel open over the headless views: its sheet, what it shows in tree order (texts, taps,
// fields), its buttons found by their text, and the hosting worker's other end.
#include "view_fixture.hpp"

#include <engine/ecs/query.hpp>

#include <algorithm>

namespace view_test {

class Panel : public Views {
protected:
    // The workers' ends go first: the link's end must close before the views' teardown waits for it.
    void TearDown() override {
        state().hosting.reset();
        host_end.reset();
        link_end.reset();
        Views::TearDown();
    }
    // Signed in to the shell's organization, with a hosting worker's end and this copy able to host.
    void sign_in() {
        link_end.emplace(signed_in());
        host_end.emplace(with_hosting());
        state().hosting_setup = hosting::Setup{};
    }
    Entity sheet() {
        Entity found;
        world().query<const view::Up>().each([&](Entity e, const view::Up&) { found = e; });
        return found;
    }
    void open(app::Dialog dialog) {
        state().dialog = std::move(dialog);
        state().dirty_panel = true;
        frames();
    }
    void rebuild() {
        state().dirty_panel = true;
        frames();
    }
    std::vector<Tap> taps() {
        std::vector<Tap> out;
        for (Entity e : under<app::Tap>(sheet())) out.push_back(*world().get<app::Tap>(e));
        return out;
    }
    std::vector<std::string> shown() { return texts(sheet()); }
    bool shows(const std::string& text) {
        const auto all = shown();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    std::size_t count(const std::string& text) {
        const auto all = shown();
        return std::size_t(std::count(all.begin(), all.end(), text));
    }
    // The text node showing exactly `text`; none when there is none.
    Entity text_node(const std::string& text) {
        for (Entity e : under<engine::ui::TextBlock>(sheet()))
            if (!world().has<engine::ui::EditableText>(e) && world().get<engine::ui::TextBlock>(e)->text == text) return e;
        return {};
    }
    // The pressable node around the `nth` text `text` (0-based).
    Entity button(const std::string& text, std::size_t nth = 0) {
        for (Entity e : under<engine::ui::TextBlock>(sheet())) {
            if (world().has<engine::ui::EditableText>(e) || world().get<engine::ui::TextBlock>(e)->text != text) continue;
            if (nth-- > 0) continue;
            for (Entity up = e; up; up = world().parent(up))
                if (world().has<app::Tap>(up)) return up;
        }
        return {};
    }
    std::vector<app::Field> fields() {
        std::vector<app::Field> out;
        for (Entity e : under<app::Field>(sheet())) out.push_back(*world().get<app::Field>(e));
        return out;
    }
    std::string typed(Entity field) { return world().get<engine::ui::EditableText>(field)->text; }

    void report(std::vector<hosting::SlotView> slots) {
        host_end->news.send(hosting::News{hosting::News::Slots{std::move(slots)}});
        frames();
    }

    HostingEnd with_hosting() {
        auto [as, ar] = engine::make_channel<hosting::Ask>();
        auto [ns, nr] = engine::make_channel<hosting::News>();
        state().hosting.emplace(hosting::Hosting{std::move(as), std::move(nr)});
        return HostingEnd{std::move(ar), std::move(ns)};
    }

    std::optional<LinkEnd> link_end;
    std::optional<HostingEnd> host_end;
};

} // namespace view_test

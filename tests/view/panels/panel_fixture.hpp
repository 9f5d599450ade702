#pragma once
// A panel open over the signed-in views, with a hosting worker's end and this copy able to host:
// what the sheet shows in tree order, the nth button with a text, and the slots reported.
#include "open_panel.hpp"

#include <engine/ecs/query.hpp>

#include <algorithm>

namespace view_test {

class Panel : public OpenPanel {
protected:
    void SetUp() override {
        OpenPanel::SetUp();
        host_end.emplace(with_hosting());
        state().hosting_setup = hosting::Setup{};
    }
    void TearDown() override {
        state().hosting.reset();
        host_end.reset();
        OpenPanel::TearDown();
    }

    void rebuild() {
        state().dirty_panel = true;
        frames();
    }
    std::vector<std::string> shown() { return texts(sheet()); }
    std::size_t count(const std::string& text) {
        const auto all = shown();
        return std::size_t(std::count(all.begin(), all.end(), text));
    }
    // The text node showing exactly `text`; none when there is none.
    Entity text_node(const std::string& text) {
        for (Entity e : under<engine::ui::TextBlock>(sheet()))
            if (!world().has<engine::ui::EditableText>(e) && world().get<engine::ui::TextBlock>(e)->text == text)
                return e;
        return {};
    }
    // The pressable node around the `nth` text `text` (0-based).
    Entity nth_button(const std::string& text, std::size_t nth) {
        for (Entity e : under<engine::ui::TextBlock>(sheet())) {
            if (world().has<engine::ui::EditableText>(e) || world().get<engine::ui::TextBlock>(e)->text != text)
                continue;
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

    std::optional<HostingEnd> host_end;
};

} // namespace view_test

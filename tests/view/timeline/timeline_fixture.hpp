#pragma once
// The views with the "launch-plan" group open and a page of its history delivered over the link,
// and the pieces of the timeline a test looks at.
#include "view_fixture.hpp"

#include "view/timeline/window.hpp"
#include "wire/json.hpp"

namespace view_test {

inline const wire::DateTime NOON = *wire::DateTime::parse("2026-03-02T12:00:00Z");

inline wire::Event said(std::int64_t seq, Uuid who, std::string text) {
    wire::Event e;
    e.seq = seq;
    e.kind = wire::EventKind::Message;
    e.conversation = LAUNCH;
    e.actor = who;
    e.body = wire::Json(wire::Json::Object{{"text", wire::Json(std::move(text))}});
    e.at = wire::DateTime{NOON.seconds + seq * 30, 0};
    return e;
}

inline wire::Event step(std::int64_t seq, Uuid task, std::string id, std::string title, std::string status) {
    wire::Event e = said(seq, FOX, "");
    e.kind = wire::EventKind::Step;
    e.task = task;
    e.body = wire::Json(wire::Json::Object{{"type", wire::Json("tool_call")},
                                           {"id", wire::Json(std::move(id))},
                                           {"title", wire::Json(std::move(title))},
                                           {"status", wire::Json(std::move(status))}});
    return e;
}

class TimelineViews : public Views {
protected:
    void TearDown() override {
        link_end.reset();
        Views::TearDown();
    }
    // Signed in, "launch-plan" open, its newest page holding `events`.
    void open_launch(std::vector<wire::Event> events, bool more = false) {
        link_end.emplace(signed_in());
        state().ledger.conversations[0].last_seq = events.empty() ? 0 : events.back().seq;
        app::open_conversation(state(), app::Target{false, LAUNCH});
        link_end->updates.send(link::Update{link::Update::Page{LAUNCH, std::move(events), more}});
        frames(3);
        drain(link_end->commands);
    }
    void stream(wire::Frame frame) {
        link_end->updates.send(link::Update{link::Update::Frame{std::move(frame)}});
        frames();
    }

    Entity timeline() { return region(Region::Timeline); }
    const view::TimelineRows& rows() { return *world().get<view::TimelineRows>(timeline()); }
    // The live row of the entry with this key, or none.
    Entity row(view::RowKey key) {
        const auto& r = rows();
        for (std::size_t i = 0; i < r.live.size(); ++i)
            if (r.keys[r.first + i] == key) return r.live[i];
        return {};
    }
    Entity message_row(std::int64_t seq) { return row({view::RowKey::Message, seq, {}}); }
    // How far the view is from the end of the content, in logical px.
    float from_end() {
        const auto& n = node(timeline());
        const float inv = n.computed.inverse_scale_factor;
        const float most = std::max((n.computed.content_size.y - n.computed.size.y) * inv, 0.0f);
        return most - world().get<engine::ui::ScrollPosition>(timeline())->offset.y;
    }

    std::optional<LinkEnd> link_end;
};

} // namespace view_test

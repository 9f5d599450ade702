// The fields and ranges sections: the 3 × 3 grid of the text-entry family with only the handle
// invalid, three sliders of which the locked one cannot move, and the drop zone.
#include "section_world.hpp"

#include "glass/disclosure/disclosure.hpp"
#include "glass/dropzone/dropzone.hpp"
#include "glass/field/field.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/select/select.hpp"
#include "glass/slider/slider.hpp"
#include "theme/palette.hpp"

namespace gallery_test {
namespace {

namespace glass = velmor_client::glass;
namespace field = glass::field;
namespace theme = velmor_client::theme;

// Builds the fields and the ranges sections and checks their texts, colours and sizes, then types
// of input: clearing a search, pressing the sliders and dropping a file. The tests for the grid of
// fields flatten it into one list in reading order and address samples by index. Parts that depend
// on state are brought up to date by passing the systems concerned to a frame, so that frame has
// to come between a change and the check of its result. The light or dark theme is a flag outside
// the world, which the fixture puts back after each test.
struct FieldSections : SectionWorld {
    // Runs even when an assertion ended the test early, so a dark test cannot leave the flag set
    // for the light colours expected by the next one.
    void TearDown() override { theme::DARK.store(0); }
    // The one sample of each column of the section, row by row.
    std::vector<Entity> samples(Entity section) const {
        std::vector<Entity> out;
        for (Entity row : children(section))
            for (Entity column : children(row)) {
                // A check that does not stop the test, because the fatal kind can only be used in
                // functions that return nothing.
                EXPECT_EQ(children(column).size(), 1u);
                // Appended row by row, so the sample in row r and column c of the 3 × 3 grid lands
                // at 3r + c: row 2, column 1 is index 7.
                out.push_back(children(column)[0]);
            }
        return out;
    }
    const ui::EditableText& editable(Entity sample) const {
        return *w.get<ui::EditableText>(first_with<ui::EditableText>(sample));
    }
};

TEST_F(FieldSections, ThreeRowsOfThreeAndOnlyTheHandleInvalid) {
    const Entity section = build(gallery::fields_section);
    const std::vector<Entity> rows = children(section);
    ASSERT_EQ(rows.size(), 3u);
    for (Entity row : rows) {
        ASSERT_EQ(children(row).size(), 3u);
        for (Entity column : children(row)) EXPECT_NEAR(node(column).computed.size.x, 220, 0.01f);
    }
    const std::vector<Entity> s = samples(section);
    ASSERT_EQ(s.size(), 9u);
    // The names follow the reading order of the grid and serve directly as indexes: handle is 2,
    // the end of the first row, and locked is 8, the end of the last.
    enum { name, email, handle, note, empty_search, search, seats, plan, locked };

    // Labels and caption lines as a person reads them.
    EXPECT_EQ(texts(s[name]), (std::vector<std::string>{"Name", "Maren Tollefsen"}));
    EXPECT_EQ(texts(s[email]), (std::vector<std::string>{"Email", "maren@tollefsen.example", "We never share it."}));
    EXPECT_EQ(texts(s[handle]), (std::vector<std::string>{"Handle", "maren!", "Letters only."}));
    EXPECT_EQ(texts(s[note]), (std::vector<std::string>{"Notes", "Anything else?"}));
    EXPECT_EQ(texts(s[locked]), (std::vector<std::string>{"Locked", "Read only"}));
    EXPECT_EQ(texts(s[seats]).front(), "Seats");
    // The number is read from the editable text, while only the first of the sample's texts, its
    // label, is compared above.
    EXPECT_EQ(editable(s[seats]).text, "4");

    const theme::Palette& p = theme::LIGHT_PALETTE;
    const ui::Color soft = gallery::label_colour();
    // The children of a captioned sample are label, well and caption, so index 2 is the caption.
    // It takes the danger colour on the invalid handle and the soft label colour on the email.
    EXPECT_EQ(text(children(s[handle])[2]).color, p.danger);
    EXPECT_EQ(text(children(s[email])[2]).color, soft);
    EXPECT_EQ(text(children(s[name])[0]).color, soft);

    std::vector<Entity> invalid;
    for (Entity well : all_with<field::Well>(section))
        if (w.get<field::Well>(well)->invalid) invalid.push_back(well);
    ASSERT_EQ(invalid.size(), 1u);
    // The count alone would accept any invalid field. The well's parent is the sample, which ties
    // it to the handle.
    EXPECT_EQ(w.parent(invalid[0]), s[handle]);

    EXPECT_TRUE(editable(s[locked]).read_only);
    EXPECT_FALSE(editable(s[name]).read_only);
    EXPECT_TRUE(editable(s[note]).multi_line);
    EXPECT_FALSE(editable(s[name]).multi_line);
    EXPECT_GE(node(children(s[note])[1]).computed.size.y, 104); // laid out on whole pixels
}

TEST_F(FieldSections, SearchPillsDifferOnlyInTheirText) {
    const Entity section = build(gallery::fields_section);
    const std::vector<Entity> s = samples(section);
    settle(1);
    // The conditional parts are laid out according to their condition only once this system has
    // run.
    frame({field::show_when});
    for (Entity search : {s[4], s[5]}) {
        EXPECT_TRUE(w.has<field::Well>(search));
        EXPECT_EQ(style(search).border_radius, ui::Corners::all(ui::Val::px(999)));
        EXPECT_NEAR(node(search).computed.size.x, 220, 0.01f);
    }
    // The empty one shows its placeholder; the clear disc shows only while there is text to clear.
    EXPECT_EQ(texts(s[4]), (std::vector<std::string>{"Search"}));
    EXPECT_EQ(texts(s[5]), (std::vector<std::string>{"glass"}));
    // The clear disc is taken as the last conditional part of the pill, so a new conditional part
    // added after it would be picked up here instead.
    const Entity empty_clear = all_with<field::When>(s[4]).back();
    const Entity full_clear = all_with<field::When>(s[5]).back();
    EXPECT_TRUE(w.get<field::When>(full_clear)->value);
    EXPECT_FALSE(laid_out(empty_clear));
    EXPECT_TRUE(laid_out(full_clear));
    EXPECT_EQ(editable(s[5]).text, "glass");
    EXPECT_TRUE(editable(s[4]).text.empty());

    // The clear disc empties the field.
    click(full_clear);
    // The click changes the text. The system has to run again before the disc's layout can follow.
    frame({field::show_when});
    EXPECT_TRUE(editable(s[5]).text.empty());
    EXPECT_FALSE(laid_out(full_clear));
}

TEST_F(FieldSections, TheSelectShowsItsChoiceAndStartsShut) {
    const Entity section = build(gallery::fields_section);
    const Entity plan = samples(section)[7];
    frame({glass::select::show_choice});
    // The label is the first child and the trigger the second.
    const Entity trigger = children(plan)[1];
    const auto* chosen = w.get<glass::select::Chosen>(trigger);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->options, (std::vector<std::string>{"Free", "Team"}));
    EXPECT_EQ(chosen->index, 0u);
    EXPECT_FALSE(w.get<glass::disclosure::Disclosure>(trigger)->open);
    EXPECT_EQ(text(first_with<glass::select::Choice>(trigger)).text, "Free");
    const Entity sheet = first_with<glass::disclosure::Sheet>(trigger);
    ASSERT_TRUE(sheet);
    // The sheet exists while the select is shut, which the check above requires, but it takes no
    // part in the layout.
    EXPECT_FALSE(laid_out(sheet));
}

TEST_F(FieldSections, DarkColoursWhenBuiltDark) {
    // Has to come before the build, since the test looks at the colours that build produced and
    // runs no theme change afterwards.
    theme::DARK.store(1);
    const Entity section = build(gallery::fields_section);
    // Down through the first row and its first column to the sample, the name field, whose first
    // child is the label.
    const Entity name = children(children(children(section)[0])[0])[0];
    const ui::Color label = text(children(name)[0]).color;
    EXPECT_NEAR(label.r, 0.9016f, 0.002f);
    EXPECT_NEAR(label.g, 0.9035f, 0.002f);
    EXPECT_NEAR(label.b, 0.8839f, 0.002f);
}

TEST_F(FieldSections, TheLockedSliderCannotMove) {
    const Entity section = build(gallery::ranges_section);
    const std::vector<Entity> rows = children(section);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<Entity> sliders = all_with<ui::Slider>(rows[0]);
    ASSERT_EQ(sliders.size(), 3u);
    const std::vector<glass::slider::SliderRow> want{
        {"Volume", "", 40, 0, 100, 1}, {"Brightness", "%", 80, 0, 100, 1}, {"Locked", "", 20, 0, 100, 1}};
    // The systems run before the values are read: whether the locked slider carries Disabled is
    // checked in the loop below.
    frame({glass::slider::place_knob, glass::slider::disable_ranges});
    frame();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ui::Slider& s = *w.get<ui::Slider>(sliders[i]);
        EXPECT_EQ(s.value, want[i].value);
        EXPECT_EQ(s.start, 0);
        EXPECT_EQ(s.end, 100);
        EXPECT_EQ(s.step, 1);
        // The cast to int drops the decimals that to_string would print for a float: 80 with its
        // suffix reads "80%", not "80.000000%".
        EXPECT_EQ(texts(children(rows[0])[i]),
                  (std::vector<std::string>{want[i].label, std::to_string(int(want[i].value)) + want[i].suffix}));
        EXPECT_EQ(w.has<ui::Disabled>(sliders[i]), i == 2);
    }
    // A press in the middle of each track: the free ones jump to 50, the locked one stays.
    for (Entity slider : sliders) {
        point_at(slider);
        press(true);
        // A frame with the button down, so that the press is handled before the release.
        frame();
        press(false);
        frame();
    }
    // The starting values 40, 80 and 20 all differ from 50, so both a jump and a refusal can be
    // told from the value alone.
    EXPECT_EQ(w.get<ui::Slider>(sliders[0])->value, 50);
    EXPECT_EQ(w.get<ui::Slider>(sliders[1])->value, 50);
    EXPECT_EQ(w.get<ui::Slider>(sliders[2])->value, 20);
}

TEST_F(FieldSections, TheDropZoneShowsADroppedFileInPlaceOfItsHint) {
    const Entity section = build(gallery::ranges_section);
    const Entity column = children(children(section)[1])[0];
    EXPECT_NEAR(node(column).computed.size.x, 340, 0.01f);
    const Entity zone = children(column)[0];
    ASSERT_TRUE(w.has<glass::dropzone::Dropzone>(zone));
    EXPECT_GE(node(zone).computed.size.y, 139);
    const std::vector<std::string> shown = texts(zone);
    EXPECT_EQ(shown, (std::vector<std::string>{"Drop files here", "Drop files or browse"}));
    // The event is sent straight to the zone, without a pointer or a real drag. Only the last part
    // of the path is shown, and the zone's first text stays.
    w.trigger(zone, glass::dropzone::Dropped{"/home/ada/chart.png", zone});
    EXPECT_EQ(texts(zone), (std::vector<std::string>{"Drop files here", "chart.png"}));
}

} // namespace
} // namespace gallery_test

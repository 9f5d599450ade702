/*
 * Value types that describe what a node asks for, gathered into Style, which each Node holds by
 * value. Nearly every length is a Val, a number tagged with its unit, and stays unresolved here:
 * resolve() in layout.hpp turns it into physical pixels once the parent size, viewport and scale
 * are known. The factories store their arguments without range checks. Defaulted equality compares
 * member by member, so two styles match only if every length agrees in both unit and number.
 */
#pragma once
// Node style: what a UI node asks of the layout (flex and grid, sizes, boxes, overflow, radii).
// Lengths are logical pixels unless a unit says otherwise; the layout scales them by the camera's
// scale factor.
#include <cstdint>
#include <limits>
#include <vector>

namespace engine::ui {

// Percentages are whole numbers: percent(50) of a 200 px parent resolves to 200 * 50 / 100 = 100.
// Auto ignores `value`, yet equality still compares it, so keep it 0 there.
struct Val {
    enum class Unit : std::uint8_t { Auto, Px, Percent, Vw, Vh };
    Unit unit = Unit::Auto;
    float value = 0;
    static constexpr Val px(float v) { return {Unit::Px, v}; }
    static constexpr Val percent(float v) { return {Unit::Percent, v}; }
    static constexpr Val vw(float v) { return {Unit::Vw, v}; }
    static constexpr Val vh(float v) { return {Unit::Vh, v}; }
    static constexpr Val auto_() { return {}; }
    bool is_auto() const { return unit == Unit::Auto; }
    friend bool operator==(const Val&, const Val&) = default;
};
// Each suffix needs two overloads because a literal operator receives either long double (1.5_px)
// or unsigned long long (8_px). The minus in -8_px would apply to the finished Val, which has no
// such operator; write Val::px(-8).
constexpr Val operator""_px(long double v) { return Val::px(static_cast<float>(v)); }
constexpr Val operator""_px(unsigned long long v) { return Val::px(static_cast<float>(v)); }
constexpr Val operator""_pct(long double v) { return Val::percent(static_cast<float>(v)); }
constexpr Val operator""_pct(unsigned long long v) { return Val::percent(static_cast<float>(v)); }

// Brace order is left, right, top, bottom, as in ComputedNode, not the CSS order. Sides left out
// become auto, not zero: Edges{Val::px(4)} sets only the left.
struct Edges {
    Val left{}, right{}, top{}, bottom{};
    static constexpr Edges all(Val v) { return {v, v, v, v}; }
    static constexpr Edges px(float v) { return all(Val::px(v)); }
    static constexpr Edges axes(Val horizontal, Val vertical) { return {horizontal, horizontal, vertical, vertical}; }
    friend bool operator==(const Edges&, const Edges&) = default;
};
// Padding, border and margin default to zero rather than auto.
constexpr Edges zero_edges{Val::px(0), Val::px(0), Val::px(0), Val::px(0)};

// Clockwise from the top left, the order of ComputedNode::radius. max() has to be finite, since
// resolve() counts an infinite length as auto.
struct Corners {
    Val top_left = Val::px(0), top_right = Val::px(0), bottom_right = Val::px(0), bottom_left = Val::px(0);
    static constexpr Corners all(Val v) { return {v, v, v, v}; }
    // The largest finite float: a pill whatever the size.
    static constexpr Corners max() { return all(Val::px(std::numeric_limits<float>::max())); }
    friend bool operator==(const Corners&, const Corners&) = default;
};

enum class Display : std::uint8_t { Flex, Grid, None };
enum class Position : std::uint8_t { Relative, Absolute };
enum class FlexDirection : std::uint8_t { Row, Column, RowReverse, ColumnReverse };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap, WrapReverse };
// Items and self: Default means stretch (for self: the parent's align-items).
enum class Align : std::uint8_t { Default, Start, End, Center, Stretch, Baseline };
enum class AlignContent : std::uint8_t { Default, Start, End, Center, Stretch, SpaceBetween, SpaceAround, SpaceEvenly };
// Distinct from text::Justify, the type of TextBlock::justify.
enum class Justify : std::uint8_t { Default, Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly, Stretch };
enum class OverflowAxis : std::uint8_t { Visible, Clip, Hidden, Scroll };
struct Overflow {
    OverflowAxis x = OverflowAxis::Visible, y = OverflowAxis::Visible;
    static constexpr Overflow clip() { return {OverflowAxis::Clip, OverflowAxis::Clip}; }
    // Only y scrolls; x stays Visible.
    static constexpr Overflow scroll_y() { return {OverflowAxis::Visible, OverflowAxis::Scroll}; }
    friend bool operator==(const Overflow&, const Overflow&) = default;
};

// One sizing function of a grid track.
struct TrackSize {
    enum class Kind : std::uint8_t { Auto, Px, Percent, Fr, MinContent, MaxContent };
    // `value` is read by kind: pixels, percent or a share of fr. The other kinds carry no number.
    Kind kind = Kind::Auto;
    float value = 0;
    friend bool operator==(const TrackSize&, const TrackSize&) = default;
};
struct GridTrack {
    TrackSize min{}, max{};
    static GridTrack px(float v) { return {{TrackSize::Kind::Px, v}, {TrackSize::Kind::Px, v}}; }
    static GridTrack percent(float v) { return {{TrackSize::Kind::Percent, v}, {TrackSize::Kind::Percent, v}}; }
    // The Auto minimum is what sets this apart from flex(), whose minimum is 0 px.
    static GridTrack fr(float v) { return {{TrackSize::Kind::Auto, 0}, {TrackSize::Kind::Fr, v}}; }
    static GridTrack auto_() { return {}; }
    static GridTrack minmax(TrackSize lo, TrackSize hi) { return {lo, hi}; }
    // minmax(0, n fr): a share of the space that may shrink below its content.
    static GridTrack flex(float v) { return {{TrackSize::Kind::Px, 0}, {TrackSize::Kind::Fr, v}}; }
    friend bool operator==(const GridTrack&, const GridTrack&) = default;
};
inline std::vector<GridTrack> repeat(int count, GridTrack t) {
    // A negative count gives an empty list; unguarded, it would convert to a huge unsigned size.
    return std::vector<GridTrack>(count > 0 ? count : 0, t);
}

// Grid line placement: start 0 means placed automatically; lines count from 1, negative from the end.
struct GridPlacement {
    std::int16_t start = 0;
    std::uint16_t span = 1;
    static GridPlacement at(std::int16_t line, std::uint16_t span = 1) { return {line, span}; }
    static GridPlacement spanning(std::uint16_t span) { return {0, span}; }
    friend bool operator==(const GridPlacement&, const GridPlacement&) = default;
};
enum class GridFlow : std::uint8_t { Row, Column };

// The defaults give a non-wrapping flex row of automatic size that may shrink but not grow.
struct Style {
    Display display = Display::Flex;
    Position position = Position::Relative;
    Val left{}, right{}, top{}, bottom{};
    Val width{}, height{}, min_width{}, min_height{}, max_width{}, max_height{};
    Edges margin = zero_edges, padding = zero_edges, border = zero_edges;
    FlexDirection flex_direction = FlexDirection::Row;
    FlexWrap flex_wrap = FlexWrap::NoWrap;
    float flex_grow = 0, flex_shrink = 1;
    Val flex_basis{};
    // Gaps are set to zero explicitly because a bare Val is auto.
    Val row_gap = Val::px(0), column_gap = Val::px(0);
    Align align_items = Align::Default, align_self = Align::Default;
    Align justify_items = Align::Default, justify_self = Align::Default; // grid
    AlignContent align_content = AlignContent::Default;
    Justify justify_content = Justify::Default;
    std::vector<GridTrack> grid_template_columns, grid_template_rows;
    GridTrack grid_auto_rows{}, grid_auto_columns{};
    GridFlow grid_auto_flow = GridFlow::Row;
    GridPlacement grid_row{}, grid_column{};
    Overflow overflow{};
    Corners border_radius{};
    // Track lists compare element by element, and a NaN anywhere makes a style unequal even to its
    // own copy.
    friend bool operator==(const Style&, const Style&) = default;
};

} // namespace engine::ui

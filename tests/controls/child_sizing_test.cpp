/*
 * Runs ArrangeInGrid over a table of layouts and compares the rectangles it leaves with
 * hand-computed ones. A GridCase holds the sizing rules, the client area, the preferred sizes and
 * the expected cells; OneColumn and TwoPerRow build the rules that the cases share. Rectangles are
 * written as left, top, width, height.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/child_sizing.h"
#include "rect_printer.h"

namespace {

using namespace cl;
using enum TChildControlResizeStyle;

GridLayout OneColumn(TChildControlResizeStyle enlarge, TChildControlResizeStyle shrink) {
    GridLayout sizing;
    sizing.LeftRightSpacing = 6;
    sizing.EnlargeHorizontal = sizing.EnlargeVertical = enlarge;
    sizing.ShrinkHorizontal = sizing.ShrinkVertical = shrink;
    sizing.Layout = TControlChildrenLayout::cclLeftToRightThenTopToBottom;
    sizing.ControlsPerLine = 1;
    return sizing;
}

struct GridCase {
    // Becomes the last part of the test's name, so it must be unique and made of characters
    // GoogleTest accepts there, which excludes spaces.
    const char* Name;
    const char* What;
    GridLayout Sizing;
    Rect Client;
    std::vector<Size> Preferred;
    // Left empty when ArrangeInGrid is expected to return false.
    std::vector<Rect> Expected;
};

class ArrangeInGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(ArrangeInGridTest, PlacesEveryChild) {
    const GridCase& c = GetParam();
    std::vector<Rect> cells;
    for (const Size& size : c.Preferred)
        cells.push_back({0, 0, size.Width, size.Height});
    // The cells go in holding the preferred sizes and are overwritten in place. A refused layout
    // would leave those sizes behind, so they are dropped to match an empty Expected.
    if (!ArrangeInGrid(c.Sizing, c.Client, cells)) cells.clear();
    EXPECT_EQ(cells, c.Expected) << c.What;
}

// In a client 116 wide, 6 on both sides and 4 between leave 100, so the columns are 50 wide and
// start at 6 and 60.
GridLayout TwoPerRow() {
    GridLayout sizing = OneColumn(crsHomogenousChildResize, crsScaleChilds);
    sizing.ControlsPerLine = 2;
    sizing.HorizontalSpacing = 4;
    return sizing;
}

// Twenty choices in one column grow alike to 20 pixels each.
GridCase TwentyRows() {
    GridCase c{"TwentyRows",
               "twenty rows fill the client area alike",
               OneColumn(crsHomogenousChildResize, crsScaleChilds),
               {0, 0, 100, 400},
               {},
               {}};
    for (int i = 0; i < 20; ++i) {
        c.Preferred.push_back({30, 10});
        c.Expected.push_back({6, 20 * i, 88, 20});
    }
    return c;
}

// RemainderToFirstRows splits 41 into 21 and 20. ScaledDown fits 20 + 40 into 30 by halving both.
// In AnchorAligning the narrower choice still gets 50, the width of the widest in its column.
// SpaceResize has 50 - 20 = 30 to spare, shared as three gaps of 10, so the rows start at 10 and
// 30.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ArrangeInGridTest,
    ::testing::Values(
        GridCase{"HomogenousFill",
                 "two choices grow alike to fill the client area, 6 pixels from each side",
                 OneColumn(crsHomogenousChildResize, crsScaleChilds),
                 {2, 23, 181, 80},
                 {{39, 17}, {34, 17}},
                 {{8, 23, 169, 40}, {8, 63, 169, 40}}},
        GridCase{"RemainderToFirstRows",
                 "a remainder goes to the first rows",
                 OneColumn(crsHomogenousChildResize, crsScaleChilds),
                 {0, 0, 100, 41},
                 {{30, 10}, {30, 10}},
                 {{6, 0, 88, 21}, {6, 21, 88, 20}}},
        GridCase{"ScaledDown",
                 "too small: scaled down in proportion",
                 OneColumn(crsHomogenousChildResize, crsScaleChilds),
                 {0, 0, 40, 30},
                 {{40, 20}, {40, 40}},
                 {{6, 0, 28, 10}, {6, 10, 28, 20}}},
        GridCase{"AnchorAligning",
                 "anchor aligning keeps the preferred sizes",
                 OneColumn(crsAnchorAligning, crsAnchorAligning),
                 {0, 0, 200, 100},
                 {{50, 17}, {30, 17}},
                 {{6, 0, 50, 17}, {6, 17, 50, 17}}},
        GridCase{"SpaceResize",
                 "space resize spreads the room around the rows",
                 OneColumn(crsHomogenousSpaceResize, crsAnchorAligning),
                 {0, 0, 62, 50},
                 {{50, 10}, {50, 10}},
                 {{6, 10, 50, 10}, {6, 30, 50, 10}}},
        GridCase{"TwoPerRow",
                 "left to right, then top to bottom, two per row",
                 TwoPerRow(),
                 {0, 0, 116, 40},
                 {{20, 10}, {20, 10}, {20, 10}},
                 {{6, 0, 50, 20}, {60, 0, 50, 20}, {6, 20, 50, 20}}},
        TwentyRows(),
        GridCase{"NoLayout", "no layout places nothing", GridLayout{}, {0, 0, 100, 100}, {{10, 10}}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

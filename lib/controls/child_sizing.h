#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "core/published.h"
#include "ws/widget_set.h"

namespace cl {

// How children grow or shrink when their preferred sizes do not fill the
// client area.
enum class TChildControlResizeStyle {
    crsAnchorAligning,         // keep the preferred sizes
    crsScaleChilds,            // scale every child in proportion
    crsHomogenousChildResize,  // add or take the same amount from every child
    crsHomogenousSpaceResize,  // change the spaces between children instead
    crsSameSize,               // make every child as large as the largest
};
inline constexpr std::array<std::string_view, 5> ChildControlResizeStyleNames = {
    "crsAnchorAligning", "crsScaleChilds", "crsHomogenousChildResize", "crsHomogenousSpaceResize",
    "crsSameSize"};

enum class TControlChildrenLayout { cclNone, cclLeftToRightThenTopToBottom, cclTopToBottomThenLeftToRight };
inline constexpr std::array<std::string_view, 3> ControlChildrenLayoutNames = {
    "cclNone", "cclLeftToRightThenTopToBottom", "cclTopToBottomThenLeftToRight"};

// Rules for placing a container's children in a grid.
struct GridLayout {
    int LeftRightSpacing = 0, TopBottomSpacing = 0, HorizontalSpacing = 0, VerticalSpacing = 0;
    TChildControlResizeStyle EnlargeHorizontal = TChildControlResizeStyle::crsAnchorAligning;
    TChildControlResizeStyle EnlargeVertical = TChildControlResizeStyle::crsAnchorAligning;
    TChildControlResizeStyle ShrinkHorizontal = TChildControlResizeStyle::crsAnchorAligning;
    TChildControlResizeStyle ShrinkVertical = TChildControlResizeStyle::crsAnchorAligning;
    TControlChildrenLayout Layout = TControlChildrenLayout::cclNone;
    int ControlsPerLine = 0;  // 0: all children on one line
};

// The grid rules of a control, as its description sets them.
class TControlChildSizing : public Published<TControlChildSizing, TPersistent> {
public:
    static ClassTable Table();

    GridLayout Rules;

    int LeftRightSpacing() const { return Rules.LeftRightSpacing; }
    void SetLeftRightSpacing(int value) { Rules.LeftRightSpacing = value; }
    int TopBottomSpacing() const { return Rules.TopBottomSpacing; }
    void SetTopBottomSpacing(int value) { Rules.TopBottomSpacing = value; }
    int HorizontalSpacing() const { return Rules.HorizontalSpacing; }
    void SetHorizontalSpacing(int value) { Rules.HorizontalSpacing = value; }
    int VerticalSpacing() const { return Rules.VerticalSpacing; }
    void SetVerticalSpacing(int value) { Rules.VerticalSpacing = value; }
    TChildControlResizeStyle EnlargeHorizontal() const { return Rules.EnlargeHorizontal; }
    void SetEnlargeHorizontal(TChildControlResizeStyle value) { Rules.EnlargeHorizontal = value; }
    TChildControlResizeStyle EnlargeVertical() const { return Rules.EnlargeVertical; }
    void SetEnlargeVertical(TChildControlResizeStyle value) { Rules.EnlargeVertical = value; }
    TChildControlResizeStyle ShrinkHorizontal() const { return Rules.ShrinkHorizontal; }
    void SetShrinkHorizontal(TChildControlResizeStyle value) { Rules.ShrinkHorizontal = value; }
    TChildControlResizeStyle ShrinkVertical() const { return Rules.ShrinkVertical; }
    void SetShrinkVertical(TChildControlResizeStyle value) { Rules.ShrinkVertical = value; }
    TControlChildrenLayout Layout() const { return Rules.Layout; }
    void SetLayout(TControlChildrenLayout value) { Rules.Layout = value; }
    int ControlsPerLine() const { return Rules.ControlsPerLine; }
    void SetControlsPerLine(int value) { Rules.ControlsPerLine = value; }
};

// Places children inside `client`, in child order, following `sizing`.
// Each cell comes in with its child's preferred size and goes out as the
// child's place. With cclNone it places nothing, leaves the cells as they
// are and returns false.
bool ArrangeInGrid(const GridLayout& sizing, Rect client, std::span<Rect> cells);

}  // namespace cl

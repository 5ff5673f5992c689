/*
 * Places children in a grid: each column starts as wide as its widest cell and each row as high as
 * its tallest, and both are then fitted to the client area by the same code. ArrangeInGrid sorts
 * the cells into lines, collects their wanted extents as tracks, lets PlaceTracks size and place
 * each axis on its own, and writes the tracks back into the cells. Nothing is kept between calls.
 */
#include "controls/child_sizing.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/class_info.h"

namespace cl {

ClassTable TControlChildSizing::Table() {
    using S = TControlChildSizing;
    return {.Name = "TControlChildSizing",
            .Properties = {
                Property("LeftRightSpacing", &S::LeftRightSpacing, &S::SetLeftRightSpacing),
                Property("TopBottomSpacing", &S::TopBottomSpacing, &S::SetTopBottomSpacing),
                Property("HorizontalSpacing", &S::HorizontalSpacing, &S::SetHorizontalSpacing),
                Property("VerticalSpacing", &S::VerticalSpacing, &S::SetVerticalSpacing),
                Property("EnlargeHorizontal", &S::EnlargeHorizontal, &S::SetEnlargeHorizontal,
                         ChildControlResizeStyleNames),
                Property("EnlargeVertical", &S::EnlargeVertical, &S::SetEnlargeVertical,
                         ChildControlResizeStyleNames),
                Property("ShrinkHorizontal", &S::ShrinkHorizontal, &S::SetShrinkHorizontal,
                         ChildControlResizeStyleNames),
                Property("ShrinkVertical", &S::ShrinkVertical, &S::SetShrinkVertical,
                         ChildControlResizeStyleNames),
                Property("Layout", &S::Layout, &S::SetLayout, ControlChildrenLayoutNames),
                Property("ControlsPerLine", &S::ControlsPerLine, &S::SetControlsPerLine),
            }};
}

namespace {

struct Track {
    int Position, Extent;
};

// Grows or shrinks the tracks of one axis (columns or rows), which come with
// their wanted extents, to `available` and places them one after another
// from `start`, `gap` apart.
void PlaceTracks(std::span<Track> tracks, int start, int available, int gap, TChildControlResizeStyle enlarge,
                 TChildControlResizeStyle shrink) {
    using enum TChildControlResizeStyle;
    const int count = static_cast<int>(tracks.size());
    // The gaps between tracks come off first; an area too small for them leaves 0.
    const int room = std::max(0, available - gap * (count - 1));
    const int used =
        std::accumulate(tracks.begin(), tracks.end(), 0, [](int sum, Track t) { return sum + t.Extent; });
    const TChildControlResizeStyle style = used < room ? enlarge : used > room ? shrink : crsAnchorAligning;
    // Extra space before track i, and after the last for i == count.
    auto extra = [&](int i) {
        // Only growing spreads space; shrinking with this style leaves the extents as they are.
        if (style != crsHomogenousSpaceResize || used >= room) return 0;
        // With 10 to spread over 3 tracks there are 4 spaces, of 3, 3, 2 and 2: the remainder goes
        // to the first ones.
        return (room - used) / (count + 1) + (i < (room - used) % (count + 1));
    };

    switch (style) {
        case crsScaleChilds:
            if (used > 0) {
                // Rounds the running total, so the tracks add up to `room` exactly.
                long long total = 0;
                int placed = 0;
                for (Track& track : tracks) {
                    // Extents 10, 20 and 30 scaled to a room of 100 end at 16, 50 and 100, and so
                    // become 16, 34 and 50.
                    total += track.Extent;
                    const int end = static_cast<int>(total * room / used);
                    track.Extent = end - placed;
                    placed = end;
                }
                break;
            }
            // With all extents 0 there is no proportion to keep and the division would fail, so
            // the room is shared out evenly.
            [[fallthrough]];
        case crsHomogenousChildResize: {
            const int change = room - used;
            // Taking 7 from 3 tracks takes 3, 2 and 2. A track smaller than its share stops at 0,
            // so the sum can then stay above the room.
            for (int i = 0; i < count; ++i)
                tracks[i].Extent =
                    std::max(0, tracks[i].Extent + change / count +
                                    (i < std::abs(change % count) ? (change > 0 ? 1 : -1) : 0));
            break;
        }
        case crsSameSize: {
            auto byExtent = [](Track a, Track b) { return a.Extent < b.Extent; };
            const int largest = count ? std::max_element(tracks.begin(), tracks.end(), byExtent)->Extent : 0;
            for (Track& track : tracks)
                track.Extent = largest;
            break;
        }
        case crsHomogenousSpaceResize:
        case crsAnchorAligning:
            break;
    }

    int position = start;
    for (int i = 0; i < count; ++i) {
        position += extra(i);
        tracks[i].Position = position;
        position += tracks[i].Extent + gap;
    }
}

}  // namespace

bool ArrangeInGrid(const GridLayout& sizing, Rect client, std::span<Rect> cells) {
    const int count = static_cast<int>(cells.size());
    if (sizing.Layout == TControlChildrenLayout::cclNone) return false;
    // Without cells perLine would be 0, and the division below would fail.
    if (count == 0) return true;

    const int perLine = sizing.ControlsPerLine > 0 ? std::min(sizing.ControlsPerLine, count) : count;
    // Rounds up: 7 cells at 3 a line need 3 lines.
    const int lines = (count + perLine - 1) / perLine;
    const bool rowsFirst = sizing.Layout == TControlChildrenLayout::cclLeftToRightThenTopToBottom;
    const int columns = rowsFirst ? perLine : lines;
    const int rows = rowsFirst ? lines : perLine;
    // Cell 5 at 3 a line is in column 2, row 1 when rows fill first, and in column 1, row 2 when
    // columns do.
    auto column = [&](int i) { return rowsFirst ? i % perLine : i / perLine; };
    auto row = [&](int i) { return rowsFirst ? i / perLine : i % perLine; };

    // The columns, then the rows.
    std::vector<Track> tracks(columns + rows);
    const std::span<Track> x = std::span(tracks).first(columns), y = std::span(tracks).subspan(columns);
    for (int i = 0; i < count; ++i) {
        x[column(i)].Extent = std::max(x[column(i)].Extent, cells[i].Width);
        y[row(i)].Extent = std::max(y[row(i)].Extent, cells[i].Height);
    }
    PlaceTracks(x, client.Left + sizing.LeftRightSpacing, client.Width - 2 * sizing.LeftRightSpacing,
                sizing.HorizontalSpacing, sizing.EnlargeHorizontal, sizing.ShrinkHorizontal);
    PlaceTracks(y, client.Top + sizing.TopBottomSpacing, client.Height - 2 * sizing.TopBottomSpacing,
                sizing.VerticalSpacing, sizing.EnlargeVertical, sizing.ShrinkVertical);

    // A cell takes the whole of its track, so a child smaller than its column or row grows to fill
    // it, even under crsAnchorAligning.
    for (int i = 0; i < count; ++i)
        cells[i] = {x[column(i)].Position, y[row(i)].Position, x[column(i)].Extent, y[row(i)].Extent};
    return true;
}

}  // namespace cl

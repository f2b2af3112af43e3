// Shared by the view's mouse and keyboard selection: Shift ranges of positions.
#pragma once

#include <algorithm>

#include "controls/lumIntegerList.h"

// Adds the values at positions A .. B (either order) to Selection in ascending position
// order. An anchor left beyond the end by a host that shrank Items is taken as the last item.
inline void AddPositionRange(const TIntList& Items, TIntList& Selection, int A, int B)
{
    const int Last = Items.Count() - 1;
    if (Last < 0)
        return;
    const int From = std::clamp(std::min(A, B), 0, Last);
    const int To = std::clamp(std::max(A, B), 0, Last);
    Selection.AddValues(Items.Values() + From, To - From + 1);
}

// A change of a list's order kept as the values that moved, not as two copies of the list: a
// drag of three pictures in a catalogue of 100,000 costs three entries.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Types.h"

struct TOrderChange {
    // The moved values with their positions, by position: in the list before and after.
    std::vector<std::pair<std::uint32_t, Int64>> Before;
    std::vector<std::pair<std::uint32_t, Int64>> After;
    bool Empty() const { return Before.empty(); }
};

// The values of After (a reordering of Before) that left their place; the others keep their
// relative order. With LongestRun the longest such run is kept, so that a drag of k pictures
// moves k; without, every value not at its old place counts as moved, which is what a sort
// moves anyway and costs no search. Values lie in 0 .. ValueRange - 1.
TOrderChange DiffOrder(const std::vector<Int64>& Before, const std::vector<Int64>& After, std::size_t ValueRange,
                       bool LongestRun = true);

// Turns the list before the change into the one after (Forward) or back. Values that are not
// in the list are left out, and values added at its end since stay there.
void ApplyOrderChange(std::vector<Int64>& List, const TOrderChange& Change, bool Forward, std::size_t ValueRange);

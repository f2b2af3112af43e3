/*
 * Works out which values moved between two orders of one list, and replays that record on a list
 * in either direction. DiffOrder cuts off the equal head and tail, then records the moved values
 * of the middle twice, by old and by new place. ApplyOrderChange takes the values of one side out
 * and puts them in at the places of the other. Value-indexed tables without bounds checks link the
 * steps, with one slot per value.
 */
#include "app/OrderChange.h"

#include <algorithm>

TOrderChange DiffOrder(const std::vector<Int64>& Before, const std::vector<Int64>& After, std::size_t ValueRange,
                       bool LongestRun)
{
    TOrderChange Change;
    const std::size_t N = std::min(Before.size(), After.size());
    std::size_t First = 0;
    while (First < N && Before[First] == After[First])
        ++First;
    std::size_t End = N;
    while (End > First && Before[End - 1] == After[End - 1])
        --End;
    if (First == End)
        return Change;
    // Both sides get the same positions here. Turning 1 2 3 4 into 2 3 4 1 records four entries,
    // where the search below records one.
    if (!LongestRun) {
        for (std::size_t P = First; P < End; ++P)
            if (Before[P] != After[P]) {
                Change.Before.emplace_back(static_cast<std::uint32_t>(P), Before[P]);
                Change.After.emplace_back(static_cast<std::uint32_t>(P), After[P]);
            }
        return Change;
    }

    // Filled for the middle only: the trimmed ends are equal, so a reordering has the same values
    // in both middles.
    std::vector<std::uint32_t> PlaceBefore(ValueRange, 0);
    for (std::size_t P = First; P < End; ++P)
        PlaceBefore[static_cast<std::size_t>(Before[P])] = static_cast<std::uint32_t>(P);
    // Longest increasing run of former places through the new order (patience sorting):
    // those values stay, every other one moved.
    const std::size_t M = End - First;
    std::vector<std::uint32_t> TailPlace; // smallest former place ending a run of each length
    std::vector<std::uint32_t> TailAt;    // where in the middle that run ends
    std::vector<std::int64_t> Previous(M, -1);
    for (std::size_t K = 0; K < M; ++K) {
        const std::uint32_t Place = PlaceBefore[static_cast<std::size_t>(After[First + K])];
        // Before 0 1 2 3 4, After 0 3 1 2 4: the middle 3 1 2 has places 3, 1, 2. TailPlace goes
        // {3}, {1}, {1, 2}, so 1 and 2 stay and 3 moved.
        const auto It = std::lower_bound(TailPlace.begin(), TailPlace.end(), Place);
        const std::size_t Length = static_cast<std::size_t>(It - TailPlace.begin());
        if (Length > 0)
            Previous[K] = TailAt[Length - 1];
        if (It == TailPlace.end()) {
            TailPlace.push_back(Place);
            TailAt.push_back(static_cast<std::uint32_t>(K));
        } else {
            *It = Place;
            TailAt[Length] = static_cast<std::uint32_t>(K);
        }
    }
    std::vector<char> Stays(M, 0);
    // TailPlace itself may mix several runs, so the run is recovered through the Previous links,
    // from its end back to -1.
    for (std::int64_t K = TailAt.empty() ? -1 : TailAt.back(); K >= 0; K = Previous[static_cast<std::size_t>(K)])
        Stays[static_cast<std::size_t>(K)] = 1;
    std::vector<char> Moves(ValueRange, 0);
    for (std::size_t K = 0; K < M; ++K)
        if (!Stays[K]) {
            const Int64 Value = After[First + K];
            Change.After.emplace_back(static_cast<std::uint32_t>(First + K), Value);
            Moves[static_cast<std::size_t>(Value)] = 1;
        }
    // By place before, in one pass instead of a sort.
    Change.Before.reserve(Change.After.size());
    for (std::size_t P = First; P < End; ++P)
        if (Moves[static_cast<std::size_t>(Before[P])])
            Change.Before.emplace_back(static_cast<std::uint32_t>(P), Before[P]);
    return Change;
}

void ApplyOrderChange(std::vector<Int64>& List, const TOrderChange& Change, bool Forward, std::size_t ValueRange)
{
    const auto& From = Forward ? Change.Before : Change.After;
    const auto& To = Forward ? Change.After : Change.Before;
    std::vector<char> Moved(ValueRange, 0);
    for (const auto& [Place, Value] : From)
        Moved[static_cast<std::size_t>(Value)] = 1;
    std::vector<char> Present(ValueRange, 0);
    std::vector<Int64> Kept;
    Kept.reserve(List.size());
    for (Int64 Value : List) {
        if (!Moved[static_cast<std::size_t>(Value)])
            Kept.push_back(Value);
        Present[static_cast<std::size_t>(Value)] = 1;
    }
    std::vector<Int64> Result;
    Result.reserve(List.size());
    std::size_t K = 0;
    for (const auto& [Place, Value] : To) {
        if (!Present[static_cast<std::size_t>(Value)])
            continue;
        // Places count in the finished list and ascend, so kept values fill up to each one.
        // Undoing the example above, 0 1 2 go in, then 3 at place 3, then 4.
        while (Result.size() < Place && K < Kept.size())
            Result.push_back(Kept[K++]);
        Result.push_back(Value);
    }
    Result.insert(Result.end(), Kept.begin() + static_cast<std::ptrdiff_t>(K), Kept.end());
    List.swap(Result);
}

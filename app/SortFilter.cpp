#include "app/SortFilter.h"

#include <algorithm>
#include <numeric>

#include "app/NaturalOrder.h"

namespace {
// Sorts Order by a per-position comparison Less(I, J) of the positions' current places, stably;
// descending swaps the arguments, which keeps equal pictures in their current order.
template <class TLess> void SortPositions(std::vector<Int64>& Order, bool Descending, TLess Less)
{
    std::vector<std::uint32_t> Positions(Order.size());
    std::iota(Positions.begin(), Positions.end(), 0u);
    if (Descending)
        std::stable_sort(Positions.begin(), Positions.end(), [&](std::uint32_t I, std::uint32_t J) { return Less(J, I); });
    else
        std::stable_sort(Positions.begin(), Positions.end(), Less);
    std::vector<Int64> Sorted(Order.size());
    for (std::size_t P = 0; P < Positions.size(); ++P)
        Sorted[P] = Order[Positions[P]];
    Order.swap(Sorted);
}

// A number per position (time, size, stars, tick, index), compared as numbers.
template <class TValue, class TOf>
void SortByValue(std::vector<Int64>& Order, bool Descending, TOf Of)
{
    std::vector<TValue> Values(Order.size());
    for (std::size_t P = 0; P < Order.size(); ++P)
        Values[P] = Of(Order[P]);
    SortPositions(Order, Descending, [&](std::uint32_t I, std::uint32_t J) { return Values[I] < Values[J]; });
}
} // namespace

void SortOrder(std::vector<Int64>& Order, const TCatalogue& Catalogue, TSortKey Key, bool Descending)
{
    const auto Rec = [&](Int64 Index) -> const TThumbData& { return Catalogue[static_cast<int>(Index)]; };
    const std::vector<std::string>& Paths = Catalogue.Paths;
    switch (Key) {
    case TSortKey::Added:
        SortByValue<Int64>(Order, Descending, [](Int64 Index) { return Index; });
        break;
    case TSortKey::Name:
    case TSortKey::FolderName: {
        TNaturalKeys Names;
        Names.Reserve(Order.size(), Order.size() * 16);
        for (Int64 Index : Order)
            Names.Add(Rec(Index).Name);
        if (Key == TSortKey::Name) {
            SortPositions(Order, Descending, [&](std::uint32_t I, std::uint32_t J) { return Names.Compare(I, J) < 0; });
            break;
        }
        // Folders are few: each folder's key once, and its rank among the folders.
        TNaturalKeys Folders;
        for (const std::string& Folder : Paths)
            Folders.Add(Folder);
        std::vector<std::uint32_t> ByFolder(Paths.size());
        std::iota(ByFolder.begin(), ByFolder.end(), 0u);
        std::stable_sort(ByFolder.begin(), ByFolder.end(), [&](std::uint32_t A, std::uint32_t B) { return Folders.Compare(A, B) < 0; });
        std::vector<std::uint32_t> Rank(Paths.size());
        for (std::uint32_t R = 0; R < ByFolder.size(); ++R)
            Rank[ByFolder[R]] = R == 0 || Folders.Compare(ByFolder[R - 1], ByFolder[R]) != 0 ? R : Rank[ByFolder[R - 1]];
        std::vector<std::uint32_t> FolderOf(Order.size());
        for (std::size_t P = 0; P < Order.size(); ++P) {
            const auto PathID = static_cast<std::size_t>(Rec(Order[P]).PathID);
            FolderOf[P] = PathID < Rank.size() ? Rank[PathID] : static_cast<std::uint32_t>(Rank.size());
        }
        SortPositions(Order, Descending, [&](std::uint32_t I, std::uint32_t J) {
            if (FolderOf[I] != FolderOf[J])
                return FolderOf[I] < FolderOf[J];
            return Names.Compare(I, J) < 0;
        });
        break;
    }
    case TSortKey::Modified:
        SortByValue<double>(Order, Descending, [&](Int64 Index) { return Rec(Index).Modified; });
        break;
    case TSortKey::Size:
        SortByValue<std::int32_t>(Order, Descending, [&](Int64 Index) { return Rec(Index).Size; });
        break;
    case TSortKey::Rating:
        SortByValue<int>(Order, Descending, [&](Int64 Index) { return ShownRating(Rec(Index)); });
        break;
    case TSortKey::Tick:
        SortByValue<int>(Order, Descending, [&](Int64 Index) { return Rec(Index).Checked ? 1 : 0; });
        break;
    }
}

bool TFilter::Matches(const TThumbData& Rec) const
{
    switch (Kind) {
    case TFilterKind::All:
        return true;
    case TFilterKind::Ticked:
        return Rec.Checked;
    case TFilterKind::Unticked:
        return !Rec.Checked;
    case TFilterKind::RatedAtLeast:
        return ShownRating(Rec) >= MinRating;
    }
    return true;
}

std::string TFilter::Describe() const
{
    switch (Kind) {
    case TFilterKind::All:
        return "all";
    case TFilterKind::Ticked:
        return "only ticked";
    case TFilterKind::Unticked:
        return "only unticked";
    case TFilterKind::RatedAtLeast:
        return MinRating == 1 ? "rated 1 star or more" : "rated " + std::to_string(MinRating) + " stars or more";
    }
    return "";
}

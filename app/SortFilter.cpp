/*
 * Reorders a list of catalogue indices by one key, and tells whether a record passes a filter.
 * SortOrder computes each key once per list position, sorts the positions, and then gathers the
 * indices through them into a new vector that is swapped in. A name sort goes through
 * TNaturalKeys, with folder ranks as the group when folders count; the other keys go through
 * SortByValue. TFilter looks at one record at a time and is independent of the sorting.
 */
#include "app/SortFilter.h"

#include <algorithm>
#include <numeric>

#include "app/NaturalOrder.h"

namespace {
// A number per position (time, size, stars, tick, index), sorted beside its position so that
// the comparisons read neighbouring memory.
template <class TValue, class TOf>
void SortByValue(std::vector<Int64>& Order, bool Descending, TOf Of)
{
    std::vector<std::pair<TValue, std::uint32_t>> Keyed(Order.size());
    for (std::size_t P = 0; P < Order.size(); ++P)
        Keyed[P] = { Of(Order[P]), static_cast<std::uint32_t>(P) };
    // std::sort is not stable, so the position decides ties, and Descending turns round only the
    // values. Stars 3, 5, 3 give positions 1, 0, 2 descending and 0, 2, 1 ascending.
    std::sort(Keyed.begin(), Keyed.end(), [Descending](const auto& A, const auto& B) {
        if (A.first != B.first)
            return Descending ? B.first < A.first : A.first < B.first;
        return A.second < B.second;
    });
    std::vector<Int64> Sorted(Order.size());
    for (std::size_t P = 0; P < Keyed.size(); ++P)
        Sorted[P] = Order[Keyed[P].second];
    Order.swap(Sorted);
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
        Names.Reserve(Order.size(), Order.size() * 32);
        for (Int64 Index : Order)
            Names.Add(Rec(Index).Name);
        // Stays empty for a plain name sort, which then passes no group to Sorted.
        std::vector<std::uint32_t> FolderOf;
        if (Key == TSortKey::FolderName) {
            // Folders are few: each folder's rank among the folders once, equal ranks for
            // folders that read the same.
            TNaturalKeys Folders;
            for (const std::string& Folder : Paths)
                Folders.Add(Folder);
            const std::vector<std::uint32_t> ByFolder = Folders.Sorted(false);
            std::vector<std::uint32_t> Rank(Paths.size());
            // Going in sorted order, the predecessor's rank is already set when an equal folder
            // copies it. Paths "b", "A", "a" sort as 1, 2, 0 and get ranks 2, 0, 0; the gap does
            // no harm, since only the order of ranks counts.
            for (std::uint32_t R = 0; R < ByFolder.size(); ++R)
                Rank[ByFolder[R]] =
                    R == 0 || Folders.Compare(ByFolder[R - 1], ByFolder[R]) != 0 ? R : Rank[ByFolder[R - 1]];
            FolderOf.resize(Order.size());
            for (std::size_t P = 0; P < Order.size(); ++P) {
                // An ID outside Paths gets a rank above those of the real folders, so such records
                // form one group. A negative ID would become a huge unsigned number and fail the
                // same test.
                const auto PathID = static_cast<std::size_t>(Rec(Order[P]).PathID);
                FolderOf[P] = PathID < Rank.size() ? Rank[PathID] : static_cast<std::uint32_t>(Rank.size());
            }
        }
        // Names were added in list order, so the positions returned index Order directly.
        const std::vector<std::uint32_t> Positions = Names.Sorted(Descending, FolderOf.empty() ? nullptr : &FolderOf);
        std::vector<Int64> Sorted(Order.size());
        for (std::size_t P = 0; P < Positions.size(); ++P)
            Sorted[P] = Order[Positions[P]];
        Order.swap(Sorted);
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
        // Compares the masked stars, not the raw rating: 0x13 counts as 3 and passes a minimum of
        // 3.
        return ShownRating(Rec) >= MinRating;
    }
    // Reached only when Kind holds none of the named values; the record then passes, as with All.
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

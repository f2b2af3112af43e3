// Sorting and filtering the grid: both work on a list of catalogue indices and read the
// records, and neither changes a record.
#pragma once

#include <string>
#include <vector>

#include "app/Catalogue.h"
#include "platform/Types.h"

enum class TSortKey { Added, Name, FolderName, Modified, Size, Rating, Tick };

// Reorders Order (catalogue indices) by Key, ascending or descending. Stable both ways: pictures
// that sort equal keep the order they had. Names compare in natural order on the shown name;
// "Added" is the catalogue index, the order of the import.
void SortOrder(std::vector<Int64>& Order, const TCatalogue& Catalogue, TSortKey Key, bool Descending);

enum class TFilterKind { All, Ticked, Unticked, RatedAtLeast };

struct TFilter {
    TFilterKind Kind = TFilterKind::All;
    int MinRating = 0; // 1..5 with RatedAtLeast
    bool Matches(const TThumbData& Rec) const;
    bool IsOn() const { return Kind != TFilterKind::All; }
    // What the status line says about it: "only ticked", "rated 3 stars or more", ...
    std::string Describe() const;
    bool operator==(const TFilter&) const = default;
};

// The stars a record shows (its rating's low four bits).
inline int ShownRating(const TThumbData& Rec) { return Rec.Rating & 0x0F; }

#include "controls/lumViewSelection.h"

#include <algorithm>
#include <cassert>

namespace {

// Below this many entries a scan is as quick as building a set.
constexpr int IndexThreshold = 64;

} // namespace

void TMembershipIndex::Refresh(const TIntList& List)
{
    if (List.Count() < IndexThreshold || Current(List))
        return;
    FSet = std::make_unique<TValueTable<TNoData>>(List.Count());
    const Int64* V = List.Values();
    for (int I = 0, N = List.Count(); I < N; ++I)
        FSet->Get(V[I]);
    FIdentity = List.Identity();
    FChanges = List.Changes();
}

bool TMembershipIndex::Contains(const TIntList& List, Int64 Value) const
{
    if (Current(List))
        return FSet->Find(Value) != nullptr;
    return List.IndexOf(Value) != -1;
}

void SelectAllValues(const TIntList& Items, TIntList& Selection, bool Inverted)
{
    const int NI = Items.Count();
    const int NS = Selection.Count();
    if (NI == 0)
        return;
    const Int64* IV = Items.Values();
    const Int64* SV = Selection.Values();

    if (!Inverted) {
        // The absent values, each at its first position; the entries already there stay.
        TValueTable<TNoData> Present(NI + NS);
        for (int I = 0; I < NS; ++I)
            Present.Get(SV[I]);
        std::vector<Int64> Added;
        for (int P = 0; P < NI; ++P) {
            bool Inserted;
            Present.Get(IV[P], Inserted);
            if (Inserted)
                Added.push_back(IV[P]);
        }
        if (Added.empty())
            return;
        if (!Selection.Sorted()) {
            Selection.AddValues(Added.data(), static_cast<int>(Added.size()));
            return;
        }
        // A sorted list puts every added value in order: the same values, ascending.
        std::vector<Int64> All(SV, SV + NS);
        All.insert(All.end(), Added.begin(), Added.end());
        std::sort(All.begin(), All.end());
        Selection.ReplaceValues(All.data(), static_cast<int>(All.size()));
        return;
    }

    // Inverted. Per value: Sel entries in Selection, Seen positions in Items so far. The k-th
    // position of a value (k from 0) deletes an entry while k < Sel, and after that the entries
    // it adds itself alternate: added at k = Sel, deleted at Sel + 1, added again ...
    struct TCounts {
        int Sel;
        int Seen;
        int Dropped;
    };
    TValueTable<TCounts> Counts(NI + NS);
    for (int I = 0; I < NS; ++I)
        ++Counts.Get(SV[I]).Sel;
    // The list's longest length on the way, for its capacity.
    int Count = NS;
    int Peak = NS;
    for (int P = 0; P < NI; ++P) {
        TCounts& C = Counts.Get(IV[P]);
        const bool Deletes = C.Seen < C.Sel || ((C.Seen - C.Sel) & 1) != 0;
        Count += Deletes ? -1 : 1;
        Peak = std::max(Peak, Count);
        ++C.Seen;
    }

    // A deletion takes the first entry of the value, so each value loses its first
    // min(Sel, Seen) entries of Selection; the rest keep their order in front.
    std::vector<Int64> Result;
    Result.reserve(static_cast<size_t>(Count));
    for (int I = 0; I < NS; ++I) {
        TCounts& C = *Counts.Find(SV[I]);
        if (C.Dropped < std::min(C.Sel, C.Seen))
            ++C.Dropped;
        else
            Result.push_back(SV[I]);
    }
    // A value seen more often than it had entries ends with one added entry exactly when the
    // surplus is odd; that entry was added at its last position, so the survivors come in the
    // order of their last positions. Walking backwards meets each last position first.
    const size_t Kept = Result.size();
    for (int P = NI - 1; P >= 0; --P) {
        TCounts& C = *Counts.Find(IV[P]);
        if (C.Seen > C.Sel && ((C.Seen - C.Sel) & 1) != 0)
            Result.push_back(IV[P]);
        C.Seen = 0; // earlier positions of the value add nothing
    }
    std::reverse(Result.begin() + static_cast<std::ptrdiff_t>(Kept), Result.end());
    assert(Result.size() == static_cast<size_t>(Count));
    if (Selection.Sorted())
        std::sort(Result.begin(), Result.end());
    Selection.ReplaceValues(Result.data(), static_cast<int>(Result.size()), Peak);
}

void MoveSelectedValues(TIntList& Items, const TIntList& Selection, int Target)
{
    const int NI = Items.Count();
    const int NS = Selection.Count();
    if (NI == 0 || NS == 0)
        return;
    const Int64* IV = Items.Values();
    const Int64* SV = Selection.Values();

    // Per selected value: copies taken out of Items, and how many of them Selection's own
    // order has placed.
    struct TTaken {
        int Taken;
        int Placed;
    };
    TValueTable<TTaken> Selected(NS);
    for (int I = 0; I < NS; ++I)
        Selected.Get(SV[I]);

    std::vector<Int64> Kept;
    std::vector<Int64> Taken; // display order
    Kept.reserve(static_cast<size_t>(NI));
    int Removed = 0;
    for (int Q = 0; Q < NI; ++Q) {
        if (TTaken* T = Selected.Find(IV[Q])) {
            ++T->Taken;
            Taken.push_back(IV[Q]);
            if (Q < Target)
                ++Removed;
        } else {
            Kept.push_back(IV[Q]);
        }
    }
    if (Taken.empty())
        return;
    Target -= Removed;
    if (Items.Sorted()) {
        // Raises the sorted-insert error with the list still whole.
        Items.Insert(Target, Taken.front());
        return;
    }

    std::vector<Int64> Result;
    Result.reserve(static_cast<size_t>(NI));
    Result.insert(Result.end(), Kept.begin(), Kept.begin() + Target);
    // In Selection's order, one taken copy per entry while copies are left ...
    for (int I = 0; I < NS; ++I) {
        TTaken& T = *Selected.Find(SV[I]);
        if (T.Placed < T.Taken) {
            ++T.Placed;
            Result.push_back(SV[I]);
        }
    }
    // ... then the copies no entry claimed: each entry claimed the first one left in display
    // order, so the later copies of a value follow, in display order.
    for (const Int64 V : Taken) {
        TTaken& T = *Selected.Find(V);
        if (T.Placed > 0)
            --T.Placed;
        else
            Result.push_back(V);
    }
    Result.insert(Result.end(), Kept.begin() + Target, Kept.end());
    Items.ReplaceValues(Result.data(), NI);
}

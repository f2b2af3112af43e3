#include "controls/lumViewSelection.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <initializer_list>
#include <vector>

namespace {

// A table from 64-bit values to a small record, for at most MaxKeys distinct values. Get makes
// the record (value-initialised) when absent and says so; Find gives it or null.
//
// Values that lie in a range not much longer than the number of keys (catalogue indices, for
// one) go straight to their place in an array; any other values go to an open-addressing hash
// table. Both answer in constant time; the array also keeps neighbouring values together.
template <class TData> class TDenseTable {
public:
    TDenseTable(Int64 Min, std::uint64_t Span) : FMin(Min), FSlots(Span + 1) {}
    TData& Get(Int64 Key, bool& Inserted)
    {
        TSlot& S = FSlots[Offset(Key)];
        Inserted = !S.Used;
        S.Used = true;
        return S.Data;
    }
    TData* Find(Int64 Key)
    {
        const size_t O = Offset(Key);
        if (O >= FSlots.size())
            return nullptr;
        TSlot& S = FSlots[O];
        return S.Used ? &S.Data : nullptr;
    }

private:
    struct TSlot {
        TData Data{};
        bool Used = false;
    };
    size_t Offset(Int64 Key) const
    {
        return static_cast<size_t>(static_cast<std::uint64_t>(Key) - static_cast<std::uint64_t>(FMin));
    }
    Int64 FMin;
    std::vector<TSlot> FSlots;
};

template <class TData> class THashTable {
public:
    explicit THashTable(int MaxKeys)
    {
        // At most two thirds full, so probe runs stay short.
        const auto Want = static_cast<std::uint64_t>(std::max(MaxKeys, 8)) * 3 / 2 + 1;
        const std::uint64_t Size = std::bit_ceil(Want);
        FShift = 64 - std::countr_zero(Size);
        FMask = Size - 1;
        FSlots.assign(Size, TSlot{EmptyKey, TData{}});
    }
    TData& Get(Int64 Key, bool& Inserted)
    {
        Inserted = false;
        if (Key == EmptyKey) [[unlikely]] {
            Inserted = !FHasEmptyKey;
            FHasEmptyKey = true;
            return FEmptyKeyData;
        }
        for (std::uint64_t I = Home(Key);; I = (I + 1) & FMask) {
            TSlot& S = FSlots[I];
            if (S.Key == Key)
                return S.Data;
            if (S.Key == EmptyKey) {
                S.Key = Key;
                Inserted = true;
                return S.Data;
            }
        }
    }
    TData* Find(Int64 Key)
    {
        if (Key == EmptyKey) [[unlikely]]
            return FHasEmptyKey ? &FEmptyKeyData : nullptr;
        for (std::uint64_t I = Home(Key);; I = (I + 1) & FMask) {
            TSlot& S = FSlots[I];
            if (S.Key == Key)
                return &S.Data;
            if (S.Key == EmptyKey)
                return nullptr;
        }
    }

private:
    // Marks an empty slot; a record for this value itself is kept beside the slots.
    static constexpr Int64 EmptyKey = INT64_MIN;
    struct TSlot {
        Int64 Key;
        TData Data;
    };
    // Fibonacci hashing: the top bits of the product spread any pattern of values.
    std::uint64_t Home(Int64 Key) const { return (static_cast<std::uint64_t>(Key) * 0x9E3779B97F4A7C15ull) >> FShift; }
    std::vector<TSlot> FSlots;
    int FShift = 0;
    std::uint64_t FMask = 0;
    bool FHasEmptyKey = false;
    TData FEmptyKeyData{};
};

struct TNoData {};

// Calls Body with the table that suits the values that Keys lists will put in (any value may
// be looked up).
template <class TData, class TBody> void WithValueTable(std::initializer_list<const TIntList*> Keys, TBody&& Body)
{
    Int64 Min = INT64_MAX;
    Int64 Max = INT64_MIN;
    int Count = 0;
    for (const TIntList* L : Keys) {
        const Int64* V = L->Values();
        const int N = L->Count();
        for (int I = 0; I < N; ++I) {
            Min = std::min(Min, V[I]);
            Max = std::max(Max, V[I]);
        }
        Count += N;
    }
    if (Min <= Max) {
        const std::uint64_t Span = static_cast<std::uint64_t>(Max) - static_cast<std::uint64_t>(Min);
        if (Span < 2 * static_cast<std::uint64_t>(Count) + 64) {
            TDenseTable<TData> Table(Min, Span);
            Body(Table);
            return;
        }
    }
    THashTable<TData> Table(Count);
    Body(Table);
}

// Below this many entries a scan is as quick as building a set.
constexpr int IndexThreshold = 64;

} // namespace

class TValueSet {
public:
    explicit TValueSet(const TIntList& List)
    {
        const Int64* V = List.Values();
        const int N = List.Count();
        const auto [MinIt, MaxIt] = std::minmax_element(V, V + N);
        const std::uint64_t Span = static_cast<std::uint64_t>(*MaxIt) - static_cast<std::uint64_t>(*MinIt);
        if (Span < 8 * static_cast<std::uint64_t>(N)) {
            FMin = *MinIt;
            FBits.assign(Span / 64 + 1, 0);
            for (int I = 0; I < N; ++I) {
                const std::uint64_t O = Offset(V[I]);
                FBits[O / 64] |= std::uint64_t{1} << (O % 64);
            }
        } else {
            FHash = std::make_unique<THashTable<TNoData>>(N);
            bool Inserted;
            for (int I = 0; I < N; ++I)
                FHash->Get(V[I], Inserted);
        }
    }
    bool Contains(Int64 Value) const
    {
        if (FHash)
            return FHash->Find(Value) != nullptr;
        const std::uint64_t O = Offset(Value);
        return O / 64 < FBits.size() && (FBits[O / 64] >> (O % 64) & 1) != 0;
    }

private:
    std::uint64_t Offset(Int64 Value) const
    {
        return static_cast<std::uint64_t>(Value) - static_cast<std::uint64_t>(FMin);
    }
    // Either a bit per value of a dense range from FMin, or a hash set.
    Int64 FMin = 0;
    std::vector<std::uint64_t> FBits;
    std::unique_ptr<THashTable<TNoData>> FHash;
};

TMembershipIndex::TMembershipIndex() = default;
TMembershipIndex::~TMembershipIndex() = default;

void TMembershipIndex::Refresh(const TIntList& List)
{
    if (List.Count() < IndexThreshold) {
        FSet.reset(); // a short list is scanned; its set would only hold memory
        return;
    }
    if (Current(List))
        return;
    FSet.reset();
    FSet = std::make_unique<TValueSet>(List);
    FIdentity = List.Identity();
    FChanges = List.Changes();
}

bool TMembershipIndex::Contains(const TIntList& List, Int64 Value) const
{
    if (Current(List))
        return FSet->Contains(Value);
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
        std::vector<Int64> Added;
        Added.reserve(static_cast<size_t>(NI));
        WithValueTable<TNoData>({&Items, &Selection}, [&](auto& Present) {
            bool Inserted;
            for (int I = 0; I < NS; ++I)
                Present.Get(SV[I], Inserted);
            for (int P = 0; P < NI; ++P) {
                Present.Get(IV[P], Inserted);
                if (Inserted)
                    Added.push_back(IV[P]);
            }
        });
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

    // Inverted. Per value: Sel entries in Selection, Seen positions in Items. The k-th position
    // of a value (k from 0) deletes an entry while k < Sel; after that the entries it adds
    // itself alternate: added at k = Sel, deleted at Sel + 1, added again ...
    struct TCounts {
        int Sel;
        int Seen;
    };
    std::vector<Int64> Result;
    int Peak = NS; // the list's longest length on the way, for its capacity
    WithValueTable<TCounts>({&Items, &Selection}, [&](auto& Counts) {
        bool Inserted;
        for (int I = 0; I < NS; ++I)
            ++Counts.Get(SV[I], Inserted).Sel;
        int Count = NS;
        for (int P = 0; P < NI; ++P) {
            TCounts& C = Counts.Get(IV[P], Inserted);
            const bool Deletes = C.Seen < C.Sel || ((C.Seen - C.Sel) & 1) != 0;
            Count += Deletes ? -1 : 1;
            Peak = std::max(Peak, Count);
            ++C.Seen;
        }
        Result.reserve(static_cast<size_t>(Count));

        // A value seen more often than it had entries ends with one entry of its own exactly
        // when the surplus is odd, added at its last position: the survivors come in the order
        // of their last positions, and walking backwards meets each last position first. That
        // first meeting also turns Seen into -1 - min(Sel, Seen), the number of the value's
        // entries that were deleted (the first ones, as a deletion takes the first entry).
        std::vector<Int64> Added;
        Added.reserve(static_cast<size_t>(NI));
        for (int P = NI - 1; P >= 0; --P) {
            TCounts& C = *Counts.Find(IV[P]);
            if (C.Seen < 0)
                continue;
            if (C.Seen > C.Sel && ((C.Seen - C.Sel) & 1) != 0)
                Added.push_back(IV[P]);
            C.Seen = -1 - std::min(C.Sel, C.Seen);
        }
        // The entries that stay keep their order in front.
        for (int I = 0; I < NS; ++I) {
            TCounts& C = *Counts.Find(SV[I]);
            if (C.Seen < -1)
                ++C.Seen;
            else
                Result.push_back(SV[I]);
        }
        Result.insert(Result.end(), Added.rbegin(), Added.rend());
        assert(Result.size() == static_cast<size_t>(Count));
    });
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

    // Per selected value: the copies taken out of Items, and how many of them Selection's own
    // order has placed.
    struct TTaken {
        int Taken;
        int Placed;
    };
    std::vector<Int64> Result;
    WithValueTable<TTaken>({&Selection}, [&](auto& Selected) {
        bool Inserted;
        for (int I = 0; I < NS; ++I)
            Selected.Get(SV[I], Inserted);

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
        // ... then the copies no entry claimed: each entry claimed the first copy left in
        // display order, so the later copies of a value follow, in display order.
        for (const Int64 V : Taken) {
            TTaken& T = *Selected.Find(V);
            if (T.Placed > 0)
                --T.Placed;
            else
                Result.push_back(V);
        }
        Result.insert(Result.end(), Kept.begin() + Target, Kept.end());
    });
    if (!Result.empty())
        Items.ReplaceValues(Result.data(), NI);
}

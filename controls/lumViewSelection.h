// The view's whole-list selection work in time linear in Items and Selection: SelectAll both
// ways, the drop of the selected items, and a membership index of Selection for the tests that
// run per painted cell. Pure list logic; nothing here paints or fires events.
#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/lumIntegerList.h"

// An open-addressing hash table from 64-bit values to a small record, sized once for the
// number of keys it will hold. INT64_MIN marks an empty slot; that value itself lives beside.
template <class TData> class TValueTable {
public:
    explicit TValueTable(int MaxKeys)
    {
        // At most two thirds full, so probe runs stay short.
        const auto Want = static_cast<std::uint64_t>(MaxKeys < 8 ? 8 : MaxKeys) * 3 / 2 + 1;
        const std::uint64_t Size = std::bit_ceil(Want);
        FShift = 64 - std::countr_zero(Size);
        FMask = Size - 1;
        FSlots.assign(Size, TSlot{EmptyKey, TData{}});
    }

    // The record of Key, made (value-initialised) when absent. Inserted tells which.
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
    TData& Get(Int64 Key)
    {
        bool Inserted;
        return Get(Key, Inserted);
    }
    // The record of Key, or null.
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
    const TData* Find(Int64 Key) const { return const_cast<TValueTable*>(this)->Find(Key); }

private:
    static constexpr Int64 EmptyKey = INT64_MIN;
    struct TSlot {
        Int64 Key;
        [[no_unique_address]] TData Data;
    };
    // Fibonacci hashing: the top bits of the product spread neighbouring values apart.
    std::uint64_t Home(Int64 Key) const
    {
        return (static_cast<std::uint64_t>(Key) * 0x9E3779B97F4A7C15ull) >> FShift & FMask;
    }
    std::vector<TSlot> FSlots;
    int FShift = 0;
    std::uint64_t FMask = 0;
    bool FHasEmptyKey = false;
    TData FEmptyKeyData{};
};

struct TNoData {};

// Tells whether a value is in a list, answering from a hash set while the list is unchanged
// since the set was built and by a scan of the list otherwise. The set is built by Refresh,
// when enough tests are to come to pay for it; a change of the list makes it stale at once.
class TMembershipIndex {
public:
    // Builds the set for List unless it is current or the list is too short to need one.
    void Refresh(const TIntList& List);
    bool Contains(const TIntList& List, Int64 Value) const;

private:
    bool Current(const TIntList& List) const
    {
        return FSet != nullptr && FIdentity == List.Identity() && FChanges == List.Changes();
    }
    std::unique_ptr<TValueTable<TNoData>> FSet;
    std::uint64_t FIdentity = 0;
    std::uint64_t FChanges = 0;
};

// SelectAll: for every position in turn, the value there is added to Selection when absent;
// Inverted, a present value has its first entry deleted instead. The result is the same as
// that literal pass, in one pass to count and one to build.
void SelectAllValues(const TIntList& Items, TIntList& Selection, bool Inverted);

// The drop: every item whose value is in Selection is taken out of Items, and the taken items
// go back in at Target (counted before taking out), in the order of Selection; extra copies
// of a value follow in display order. A selected value not in Items adds nothing. Target must
// lie in 0 .. Items.Count(). On a sorted Items it raises the list's sorted-insert error,
// before changing anything, when there is something to put back.
void MoveSelectedValues(TIntList& Items, const TIntList& Selection, int Target);

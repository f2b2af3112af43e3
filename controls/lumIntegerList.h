// A growable array of signed 64-bit integers with an optional sorted mode, a duplicate policy,
// sorting by a caller's comparison, and persistence to a stream or file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/Persistent.h"
#include "platform/Streams.h"
#include "platform/Types.h"

enum TDuplicates { dupIgnore = 0, dupAccept = 1, dupError = 2 };

using TIntItemList = Int64[];
using PIntItemList = Int64*;

class TIntList;

// Negative when the item at Index1 belongs before the item at Index2, zero when they sort
// equal, positive when it belongs after. It reads the items through the list by position.
using TIntListSortCompare = int (*)(TIntList* List, int Index1, int Index2);

class TIntList : public TPersistent {
public:
    TIntList();
    ~TIntList() override;
    TIntList(const TIntList&) = delete;
    TIntList& operator=(const TIntList&) = delete;

    // Appends on an unsorted list (duplicates never checked); on a sorted list inserts in order
    // and applies Duplicates. Returns the position where the value was inserted or found.
    int Add(Int64 S)
    {
        if (!FSorted && FCount < FCapacity) {
            FList[FCount] = S;
            ++FChanges;
            return FCount++;
        }
        return AddSlow(S);
    }
    // Add for each of Count values in turn, with the capacity growing exactly as it would.
    void AddValues(const Int64* Values, int Count);
    // Raises "Cannont insert to sorted list" on a sorted list, before looking at Index;
    // 0 <= Index <= Count, and Insert(Count, S) appends.
    void Insert(int Index, Int64 S);
    // Removes the item at Index; the capacity stays.
    void Delete(int Index);
    // Swaps two items; Index1 is checked first.
    void Exchange(int Index1, int Index2);
    Int64 Get(int Index) const
    {
        if (static_cast<unsigned>(Index) >= static_cast<unsigned>(FCount)) [[unlikely]]
            IndexError(Index);
        return FList[Index];
    }
    int Count() const { return FCount; }
    // The items in list order, for reading; valid until the next change.
    const Int64* Values() const { return FList; }
    int Capacity() const { return FCapacity; }
    // Frees the array when the list holds items; an empty list keeps its capacity.
    void Clear();
    // Replaces the items by Count values, in that order, whatever Sorted says (the caller
    // keeps a sorted list in order). The capacity grows as Add would grow it to PeakCount
    // items (at least Count) and never shrinks, as after the equivalent Adds and Deletes.
    void ReplaceValues(const Int64* Values, int Count, int PeakCount = 0);

    // Identifies this list for as long as it lives, never shared by another list (also one made
    // later at the same address); with Changes, a stamp that tells a cache built from the
    // list's contents whether it still holds.
    std::uint64_t Identity() const { return FIdentity; }
    // Counts every change of the items (and of their order).
    std::uint64_t Changes() const { return FChanges; }

    // Binary search that ignores Sorted. Absent: Index is the insertion position. Present:
    // with dupAccept Index is the first of the equal run, otherwise the first equal item probed.
    virtual bool Find(Int64 S, int& Index) const;
    // Position of S, -1 when absent (a linear scan from 0 unless the list is sorted).
    int IndexOf(Int64 S) const;
    // Ascending sort; does nothing on a sorted list or one of fewer than two items.
    virtual void Sort();
    // Not stable. Does nothing on a sorted list or one of fewer than two items.
    virtual void CustomSort(TIntListSortCompare Compare);

    bool Sorted() const { return FSorted; }
    // Switching on sorts (duplicates stay); switching off keeps the order.
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

    // Stored for the owner; the list itself never calls them.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
    const TNotifyEvent& OnChanging() const { return FOnChanging; }
    void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

    // Little-endian: a signed 32-bit count, then each item as 8 bytes, low half first.
    void SaveToStream(TStream* Stream) const;
    // Replaces an existing file; the file is closed even when writing fails.
    virtual void SaveToFile(const std::string& FileName) const;
    // Clears, then adds every stored value through Add, so a sorted list applies Duplicates.
    // On a read or duplicate error the values added so far stay.
    virtual void LoadFromStream(TStream* Stream);
    // A file that cannot be opened raises before the list is touched.
    virtual void LoadFromFile(const std::string& FileName);

private:
    PIntItemList FList = nullptr;
    int FCount = 0;
    int FCapacity = 0;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;
    std::uint64_t FIdentity;
    std::uint64_t FChanges = 0;

    [[noreturn]] static void Error(const std::string& Msg, int Data);
    [[noreturn]] static void IndexError(int Index);
    int AddSlow(Int64 S);
    // The capacity that growth from the current one reaches for Count items.
    int GrownCapacity(int Count) const;
    void Grow();
    void SetCapacity(int NewCapacity);
    void InsertItem(int Index, Int64 S);
    void ExchangeItems(int Index1, int Index2);
    void QuickSort(int L, int R, TIntListSortCompare Compare);
    static int IntListCompare(TIntList* List, int Index1, int Index2);
};

/*
 * Keeps 64-bit integers in one realloc-managed block and moves them to and from streams in a fixed
 * byte order. A single value that misses the inline fast path of Add goes through InsertItem,
 * which grows a full block first; bulk appends and replacements work out the final capacity and
 * copy once. Find is the binary search behind sorted insertion and sorted lookup, so both depend
 * on ascending order. Code that alters items also advances FChanges, which lets a cache notice
 * that it is stale. Loading goes back through Add, so stored values meet the same order and
 * duplicate rules as new ones.
 */
#include "controls/lumIntegerList.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/Exceptions.h"

namespace {

const char* const SListIndexError = "List index Error";
const char* const SSortedListError = "Cannont insert to sorted list";
const char* const SDuplicateInt = "Cannot add integer because it already exists";

// The stream format is little-endian whatever the host's byte order.
void PutInt32(Byte* P, std::int32_t V)
{
    // Shifting the unsigned form gives the two's complement bytes of negative values too; 258
    // becomes 2, 1, 0, 0.
    const auto U = static_cast<std::uint32_t>(V);
    for (int I = 0; I < 4; ++I)
        P[I] = static_cast<Byte>(U >> (8 * I));
}

std::int32_t GetInt32(const Byte* P)
{
    std::uint32_t U = 0;
    for (int I = 0; I < 4; ++I)
        U |= static_cast<std::uint32_t>(P[I]) << (8 * I);
    return static_cast<std::int32_t>(U);
}

void PutInt64(Byte* P, Int64 V)
{
    const auto U = static_cast<std::uint64_t>(V);
    for (int I = 0; I < 8; ++I)
        P[I] = static_cast<Byte>(U >> (8 * I));
}

Int64 GetInt64(const Byte* P)
{
    // Each byte is widened to 64 bits before its shift, because shifting a promoted int by 32 or
    // more is undefined.
    std::uint64_t U = 0;
    for (int I = 0; I < 8; ++I)
        U |= static_cast<std::uint64_t>(P[I]) << (8 * I);
    return static_cast<Int64>(U);
}

// Lists may live on different threads; only the identity counter is shared between them.
std::atomic<std::uint64_t> NextIdentity{1};

} // namespace

// Relaxed order is enough: the atomic increment alone makes the numbers distinct, and no other
// data is published through it.
TIntList::TIntList() : FIdentity(NextIdentity.fetch_add(1, std::memory_order_relaxed)) {}

TIntList::~TIntList()
{
    FCount = 0;
    SetCapacity(0);
}

void TIntList::Error(const std::string& Msg, int Data)
{
    throw EStringListError(Msg, Data);
}

void TIntList::IndexError(int Index)
{
    Error(SListIndexError, Index);
}

namespace {

// Small lists grow by fixed steps and large ones by a quarter, giving 0, 4, 8, 12, 28, 44, 60, 76,
// 95 and so on. Grow and GrownCapacity share this function so that bulk and single additions
// arrive at the same capacities.
int GrowthStep(int Capacity)
{
    if (Capacity > 64)
        return Capacity / 4;
    if (Capacity > 8)
        return 16;
    return 4;
}

} // namespace

void TIntList::Grow()
{
    const int Delta = GrowthStep(FCapacity);
    // Only reachable with about 16 GB of items; refuse rather than overflow the capacity.
    if (FCapacity > INT_MAX - Delta)
        throw std::bad_alloc();
    SetCapacity(FCapacity + Delta);
}

int TIntList::GrownCapacity(int Count) const
{
    // Repeats the growth steps on a local number, so the caller reallocates once at most. From
    // capacity 12, a Count of 30 passes 28 and stops at 44.
    int Capacity = FCapacity;
    while (Capacity < Count) {
        const int Delta = GrowthStep(Capacity);
        if (Capacity > INT_MAX - Delta)
            throw std::bad_alloc();
        Capacity += Delta;
    }
    return Capacity;
}

void TIntList::SetCapacity(int NewCapacity)
{
    // Zero is handled apart because realloc with size 0 does not portably free the block and
    // return null.
    if (NewCapacity <= 0) {
        std::free(FList);
        FList = nullptr;
        FCapacity = 0;
        return;
    }
    // The result stays in P until it is checked: on failure realloc leaves the old block
    // allocated, and FList and FCapacity still describe it.
    void* P = std::realloc(FList, static_cast<size_t>(NewCapacity) * sizeof(Int64));
    if (!P)
        throw std::bad_alloc();
    FList = static_cast<PIntItemList>(P);
    FCapacity = NewCapacity;
}

// Does no checks of its own: callers pass 0 <= Index <= FCount and, on a sorted list, a position
// that keeps the order.
void TIntList::InsertItem(int Index, Int64 S)
{
    if (FCount == FCapacity)
        Grow();
    if (Index < FCount)
        std::memmove(FList + Index + 1, FList + Index, static_cast<size_t>(FCount - Index) * sizeof(Int64));
    FList[Index] = S;
    ++FCount;
    ++FChanges;
}

void TIntList::ExchangeItems(int Index1, int Index2)
{
    const Int64 Temp = FList[Index1];
    FList[Index1] = FList[Index2];
    FList[Index2] = Temp;
    ++FChanges;
}

// Handles what the inline Add does not: a sorted list, or an unsorted one that is full.
int TIntList::AddSlow(Int64 S)
{
    int Result = FCount;
    // Find overwrites Result even when it returns false, so an absent value goes to its ordered
    // position; an unsorted list keeps FCount and appends.
    if (FSorted && Find(S, Result)) {
        if (FDuplicates == dupIgnore)
            return Result;
        if (FDuplicates == dupError)
            Error(SDuplicateInt, 0);
        // dupAccept: Find gave the first of the equal run, so the new value goes in front.
    }
    InsertItem(Result, S);
    return Result;
}

void TIntList::AddValues(const Int64* Values, int Count)
{
    if (Count <= 0)
        return;
    // Values may lie in this list's own array, which growing moves and a sorted insertion
    // shifts.
    std::vector<Int64> Copy;
    if (FList && Values >= FList && Values < FList + FCount) {
        Copy.assign(Values, Values + Count);
        Values = Copy.data();
    }
    if (FSorted) {
        for (int I = 0; I < Count; ++I)
            Add(Values[I]);
        return;
    }
    // Tested by subtraction, before FCount + Count is formed, since that sum could overflow int.
    if (Count > INT_MAX - FCount)
        throw std::bad_alloc();
    const int Capacity = GrownCapacity(FCount + Count);
    if (Capacity != FCapacity)
        SetCapacity(Capacity);
    std::memcpy(FList + FCount, Values, static_cast<size_t>(Count) * sizeof(Int64));
    FCount += Count;
    // One step covers the whole batch, whereas the sorted path above counts each value actually
    // inserted.
    ++FChanges;
}

void TIntList::ReplaceValues(const Int64* Values, int Count, int PeakCount)
{
    std::vector<Int64> Copy;
    // The test spans the whole capacity, not just the live items, because the copy below writes
    // from the start of the block and memcpy must not overlap its source.
    if (FList && Count > 0 && Values >= FList && Values < FList + FCapacity) {
        Copy.assign(Values, Values + Count);
        Values = Copy.data();
    }
    const int Capacity = GrownCapacity(std::max(Count, PeakCount));
    if (Capacity != FCapacity)
        SetCapacity(Capacity);
    if (Count > 0)
        std::memcpy(FList, Values, static_cast<size_t>(Count) * sizeof(Int64));
    // A negative Count empties the list, just as zero does.
    FCount = std::max(Count, 0);
    ++FChanges;
}

void TIntList::Insert(int Index, Int64 S)
{
    if (FSorted)
        Error(SSortedListError, 0);
    if (Index < 0 || Index > FCount)
        Error(SListIndexError, Index);
    InsertItem(Index, S);
}

void TIntList::Delete(int Index)
{
    if (Index < 0 || Index >= FCount)
        Error(SListIndexError, Index);
    // With the count lowered first, FCount - Index is the number of items behind the gap: deleting
    // index 1 of 5 moves 3.
    --FCount;
    if (Index < FCount)
        std::memmove(FList + Index, FList + Index + 1, static_cast<size_t>(FCount - Index) * sizeof(Int64));
    ++FChanges;
}

void TIntList::Exchange(int Index1, int Index2)
{
    if (Index1 < 0 || Index1 >= FCount)
        Error(SListIndexError, Index1);
    if (Index2 < 0 || Index2 >= FCount)
        Error(SListIndexError, Index2);
    ExchangeItems(Index1, Index2);
}

void TIntList::Clear()
{
    if (FCount != 0) {
        FCount = 0;
        SetCapacity(0);
        ++FChanges;
    }
}

bool TIntList::Find(Int64 S, int& Index) const
{
    bool Result = false;
    int L = 0;
    int H = FCount - 1;
    while (L <= H) {
        // The midpoint is taken unsigned, so L + H cannot overflow into a negative index.
        const int I = static_cast<int>((static_cast<unsigned>(L) + static_cast<unsigned>(H)) >> 1);
        if (FList[I] < S) {
            L = I + 1;
        } else {
            H = I - 1;
            if (FList[I] == S) {
                Result = true;
                if (FDuplicates != dupAccept)
                    L = I;
            }
        }
    }
    Index = L;
    return Result;
}

int TIntList::IndexOf(Int64 S) const
{
    if (!FSorted) {
        const Int64* const P = FList;
        const int N = FCount;
        for (int I = 0; I < N; ++I)
            if (P[I] == S)
                return I;
        return -1;
    }
    int Index;
    return Find(S, Index) ? Index : -1;
}

void TIntList::Sort()
{
    CustomSort(IntListCompare);
}

void TIntList::CustomSort(TIntListSortCompare Compare)
{
    if (!FSorted && FCount > 1)
        QuickSort(0, FCount - 1, Compare);
}

// Recurses into the left part and loops on the right one. Compare must be consistent, as the scans
// have no bounds check and rely on the pivot or on items already exchanged to stop them.
void TIntList::QuickSort(int L, int R, TIntListSortCompare Compare)
{
    int I;
    do {
        I = L;
        int J = R;
        // P is a position, not a value: the exchanges below keep it on the pivot item.
        int P = static_cast<int>((static_cast<unsigned>(L) + static_cast<unsigned>(R)) >> 1);
        do {
            while (Compare(this, I, P) < 0)
                ++I;
            while (Compare(this, J, P) > 0)
                --J;
            if (I <= J) {
                ExchangeItems(I, J);
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J)
            QuickSort(L, J, Compare);
        L = I;
    } while (I < R);
}

int TIntList::IntListCompare(TIntList* List, int Index1, int Index2)
{
    // Compared rather than subtracted, because a 64-bit difference can overflow or lose its sign
    // when narrowed to int.
    const Int64 A = List->FList[Index1];
    const Int64 B = List->FList[Index2];
    if (A > B)
        return 1;
    if (A < B)
        return -1;
    return 0;
}

void TIntList::SetSorted(bool Value)
{
    if (Value == FSorted)
        return;
    // Sort before storing true: CustomSort skips a list that already counts as sorted.
    if (Value)
        Sort();
    FSorted = Value;
}

void TIntList::SaveToStream(TStream* Stream) const
{
    Byte Buf[8];
    // The count goes first so that loading knows how many items follow; three items take 4 + 24 =
    // 28 bytes.
    PutInt32(Buf, FCount);
    Stream->WriteBuffer(Buf, 4);
    for (int I = 0; I < FCount; ++I) {
        PutInt64(Buf, FList[I]);
        Stream->WriteBuffer(Buf, 8);
    }
}

void TIntList::SaveToFile(const std::string& FileName) const
{
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(&Stream);
}

void TIntList::LoadFromStream(TStream* Stream)
{
    // Emptied before the first read, so a stream too short for the count leaves an empty list.
    Clear();
    Byte Buf[8];
    Stream->ReadBuffer(Buf, 4);
    const std::int32_t N = GetInt32(Buf);
    // A zero or negative count adds nothing.
    for (std::int32_t K = 0; K < N; ++K) {
        // A stream that ends inside an item is an error like a short count, not a value.
        Stream->ReadBuffer(Buf, 8);
        Add(GetInt64(Buf));
    }
}

void TIntList::LoadFromFile(const std::string& FileName)
{
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&Stream);
}

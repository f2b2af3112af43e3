/*
 * Puts TIntList, a list of 64-bit integers, through its editing, sorting, searching, stream and
 * file calls and compares the whole contents after them. The helpers turn a list into a plain
 * vector and back, and build stream bytes without using the list, so an error in saving cannot
 * hide a matching one in loading. Error checks compare both the message and the number carried by
 * the exception, and where a call must have no effect they also compare the items before and
 * after. Each test makes its own lists. Where a test wants a duplicates rule or sorted order to
 * apply to the values, it sets them before filling, because they act as values are added.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "controls/lumIntegerList.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace {

using Values = std::vector<Int64>;

// These texts are compared whole with what the exception carries, so they must match the list's
// own messages character for character.
const std::string IndexError = "List index Error";
const std::string SortedError = "Cannont insert to sorted list";
const std::string DuplicateError = "Cannot add integer because it already exists";

constexpr Int64 Min64 = std::numeric_limits<Int64>::min();
constexpr Int64 Max64 = std::numeric_limits<Int64>::max();

// Copies the items out through Get, so the result stays valid when the list later grows, shrinks
// or is reordered.
Values Items(const TIntList& L)
{
    Values V;
    for (int I = 0; I < L.Count(); ++I)
        V.push_back(L.Get(I));
    return V;
}

// Adds to what is already there and does not clear first. On a sorted list each value goes through
// placement and the duplicates rule, so the list can end up shorter than V or the call can raise.
void Fill(TIntList& L, const Values& V)
{
    for (Int64 X : V)
        L.Add(X);
}

// Op must raise the list error with Msg and Data.
void ExpectRaises(const std::function<void()>& Op, const std::string& Msg, long long Data)
{
    // ADD_FAILURE does not throw, so a missing error is recorded and the test goes on. Exceptions
    // of other types are not caught here and fail the test that called.
    try {
        Op();
        ADD_FAILURE() << "no error, expected \"" << Msg << "\"";
    } catch (const EStringListError& E) {
        EXPECT_EQ(E.Message(), Msg);
        EXPECT_EQ(E.Data(), Data);
    }
}

// As ExpectRaises, and the list must be left as it was.
void ExpectListError(TIntList& L, const std::function<void()>& Op, const std::string& Msg, long long Data)
{
    // The copy has to be taken before Op runs. It catches an operation that moves items or changes
    // the count and only then raises.
    const Values Before = Items(L);
    ExpectRaises(Op, Msg, Data);
    EXPECT_EQ(Items(L), Before);
}

// Writing leaves the position at the end, so it is set back to 0; otherwise a load would find no
// bytes at all.
TMemoryStream StreamOf(const std::vector<Byte>& Bytes)
{
    TMemoryStream S;
    S.Write(Bytes.data(), static_cast<long>(Bytes.size()));
    S.SetPosition(0);
    return S;
}

// Copies the whole buffer from its start, wherever the stream position is.
std::vector<Byte> BytesOf(TMemoryStream& S)
{
    return std::vector<Byte>(S.Memory(), S.Memory() + S.Size());
}

// The stream image of a count and items, built independently of the list.
std::vector<Byte> Image(std::int32_t N, const Values& V)
{
    // Shifting unsigned values gives the low byte first on any machine and is well defined for
    // negative numbers. N is separate from the size of V so that a test can announce more items
    // than follow: Image(2, {}) is just the bytes 2, 0, 0, 0.
    std::vector<Byte> B;
    for (int I = 0; I < 4; ++I)
        B.push_back(static_cast<Byte>(static_cast<std::uint32_t>(N) >> (8 * I)));
    for (Int64 X : V)
        for (int I = 0; I < 8; ++I)
            B.push_back(static_cast<Byte>(static_cast<std::uint64_t>(X) >> (8 * I)));
    return B;
}

// Gives 1 when the first item is smaller, which moves the larger one forward. It compares instead
// of subtracting, since a difference such as Max64 - Min64 would overflow. The arguments are
// positions, so the items are read from the list while it is being sorted.
int Descending(TIntList* List, int Index1, int Index2)
{
    const Int64 A = List->Get(Index1);
    const Int64 B = List->Get(Index2);
    return A < B ? 1 : A > B ? -1 : 0;
}

} // namespace

TEST(IntList, NewListIsEmptyAndNeverFiresItsEvents)
{
    TIntList L;
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.Capacity(), 0);
    EXPECT_FALSE(L.Sorted());
    EXPECT_EQ(L.Duplicates(), dupIgnore);
    EXPECT_FALSE(L.OnChange());
    EXPECT_FALSE(L.OnChanging());

    // The handlers are stored, as the last check shows, yet none of the calls between may run
    // them. Insert and Exchange come before SetSorted because Insert raises on a sorted list.
    int Fired = 0;
    L.SetOnChange([&](TObject*) { ++Fired; });
    L.SetOnChanging([&](TObject*) { ++Fired; });
    L.Add(1);
    L.Insert(0, 2);
    L.Exchange(0, 1);
    L.SetSorted(true);
    L.Delete(0);
    L.Clear();
    EXPECT_EQ(Fired, 0);
    EXPECT_TRUE(L.OnChange());
}

TEST(IntList, EmptyList)
{
    TIntList L;
    // 99 is a value that Find must overwrite: even when nothing is found it reports the place
    // where the item would go, here 0.
    int Index = 99;
    EXPECT_FALSE(L.Find(5, Index));
    EXPECT_EQ(Index, 0);
    EXPECT_EQ(L.IndexOf(5), -1);
    ExpectListError(L, [&] { L.Get(0); }, IndexError, 0);
    ExpectListError(L, [&] { L.Delete(0); }, IndexError, 0);
    // Insert accepts an index equal to Count, so 0 is valid on an empty list although Get(0) is
    // not.
    L.Insert(0, 7);
    EXPECT_EQ(Items(L), Values({7}));
}

TEST(IntList, IndexErrorsLeaveTheListUnchanged)
{
    TIntList L;
    Fill(L, {10, 20, 30});
    struct Case {
        const char* Name;
        std::function<void()> Op;
        long long Data;
    };
    // The operations work on one shared list, which is possible because each of them fails and
    // leaves it alone. With three items, Insert accepts 0 to 3 and first fails at 4, while the
    // others already fail at 3. Exchange checks its first index first, so (5, -1) reports 5.
    const std::vector<Case> Cases = {
        {"Get(-1)", [&] { L.Get(-1); }, -1},
        {"Get(Count)", [&] { L.Get(3); }, 3},
        {"Delete(-1)", [&] { L.Delete(-1); }, -1},
        {"Delete(Count)", [&] { L.Delete(3); }, 3},
        {"Insert(-1)", [&] { L.Insert(-1, 5); }, -1},
        {"Insert(Count+1)", [&] { L.Insert(4, 5); }, 4},
        {"Exchange bad first", [&] { L.Exchange(3, 0); }, 3},
        {"Exchange bad second", [&] { L.Exchange(0, -1); }, -1},
        {"Exchange both bad, first reported", [&] { L.Exchange(5, -1); }, 5},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        ExpectListError(L, C.Op, IndexError, C.Data);
    }
}

TEST(IntList, InsertShiftsTheTailAndDeleteClosesTheGap)
{
    TIntList L;
    Fill(L, {1, 2, 3});
    // Covers the end, the front and the middle: 1 2 3 becomes 1 2 3 4, then 0 1 2 3 4, then 0 1 9
    // 2 3 4. The deletions follow the same pattern, and each index counts in the list as the
    // previous call left it.
    L.Insert(3, 4);
    L.Insert(0, 0);
    L.Insert(2, 9);
    EXPECT_EQ(Items(L), Values({0, 1, 9, 2, 3, 4}));
    L.Delete(2);
    L.Delete(4);
    L.Delete(0);
    EXPECT_EQ(Items(L), Values({1, 2, 3}));
    L.Exchange(0, 2);
    // Exchanging an item with itself must leave it as it is.
    L.Exchange(1, 1);
    EXPECT_EQ(Items(L), Values({3, 2, 1}));
}

TEST(IntList, InsertIntoSortedListFailsBeforeTheIndexIsChecked)
{
    TIntList L;
    L.SetSorted(true);
    Fill(L, {1, 2});
    // 0 and 2 would be valid positions and -1 and 99 would not, yet all four give the same error
    // with data 0. That shows the sorted check comes first.
    for (int Index : {-1, 0, 2, 99}) {
        SCOPED_TRACE(Index);
        ExpectListError(L, [&] { L.Insert(Index, 5); }, SortedError, 0);
    }
}

TEST(IntList, UnsortedAddAppendsDuplicatesWhateverTheMode)
{
    for (TDuplicates D : {dupIgnore, dupAccept, dupError}) {
        TIntList L;
        L.SetDuplicates(D);
        Fill(L, {3, 1, 3});
        // Add returns the position of the new item, 3, and not that of the equal item at 1, which
        // is the one IndexOf finds.
        EXPECT_EQ(L.Add(1), 3);
        EXPECT_EQ(Items(L), Values({3, 1, 3, 1}));
        EXPECT_EQ(L.IndexOf(1), 1);
        EXPECT_EQ(L.IndexOf(2), -1);
    }
}

TEST(IntList, SortedAddKeepsOrderAndAppliesDuplicates)
{
    const Values Start = {9, 1, 5, 5, 5, 7};
    const Values Sorted = {1, 5, 5, 5, 7, 9};

    TIntList Ignore;
    Ignore.SetSorted(true);
    Fill(Ignore, Start);  // the start values already pass through the ignore rule
    EXPECT_EQ(Items(Ignore), Values({1, 5, 7, 9}));
    // An ignored duplicate returns the position of the item already present, and the count stays
    // at 4. A caller cannot tell from the result alone whether something was added.
    EXPECT_EQ(Ignore.Add(7), 2);
    EXPECT_EQ(Ignore.Count(), 4);
    EXPECT_EQ(Ignore.Add(6), 2);
    EXPECT_EQ(Ignore.Add(-3), 0);
    EXPECT_EQ(Ignore.Add(10), 6);
    EXPECT_EQ(Items(Ignore), Values({-3, 1, 5, 6, 7, 9, 10}));

    TIntList Accept;
    Accept.SetDuplicates(dupAccept);
    Accept.SetSorted(true);
    Fill(Accept, Start);
    EXPECT_EQ(Items(Accept), Sorted);
    EXPECT_EQ(Accept.Add(5), 1);  // in front of the run of equal items
    // The list now holds 1 5 5 5 5 7 9, and the new 9 goes in front of the old one at index 6.
    EXPECT_EQ(Accept.Add(9), 6);
    EXPECT_EQ(Items(Accept), Values({1, 5, 5, 5, 5, 7, 9, 9}));

    TIntList Error;
    Error.SetDuplicates(dupError);
    Error.SetSorted(true);
    Fill(Error, {9, 1, 5, 7});
    ExpectListError(Error, [&] { Error.Add(5); }, DuplicateError, 0);
    ExpectListError(Error, [&] { Error.Add(1); }, DuplicateError, 0);
    // After two refused values the list still accepts a new one and places it between 5 and 7.
    EXPECT_EQ(Error.Add(6), 2);
}

TEST(IntList, FindOnARunOfEqualItems)
{
    TIntList L;
    L.SetDuplicates(dupAccept);
    L.SetSorted(true);
    // The run of 4s takes indexes 1 to 7 and the 8 is at index 8. With dupAccept, Find must go
    // back to the first of the run. For absent values it gives the insertion position: 8 for 5, 9
    // (one past the end) for 9, and 0 for 0.
    Fill(L, {1, 4, 4, 4, 4, 4, 4, 4, 8});
    int Index = -1;
    EXPECT_TRUE(L.Find(4, Index));
    EXPECT_EQ(Index, 1);
    EXPECT_EQ(L.IndexOf(4), 1);
    EXPECT_FALSE(L.Find(5, Index));
    EXPECT_EQ(Index, 8);
    EXPECT_FALSE(L.Find(9, Index));
    EXPECT_EQ(Index, 9);
    EXPECT_FALSE(L.Find(0, Index));
    EXPECT_EQ(Index, 0);

    // Without dupAccept the search stops at whichever equal item it probes first.
    L.SetDuplicates(dupIgnore);
    EXPECT_TRUE(L.Find(4, Index));
    // The search starts with the range 0 to 8 and probes the middle, 4, which already holds a 4.
    // IndexOf gives the same answer because on a sorted list it relies on the same search.
    EXPECT_EQ(Index, 4);
    EXPECT_EQ(L.IndexOf(4), 4);
    EXPECT_EQ(L.IndexOf(8), 8);
    EXPECT_EQ(L.IndexOf(5), -1);
}

TEST(IntList, SwitchingSorted)
{
    TIntList L;
    L.SetDuplicates(dupError);
    Fill(L, {3, 1, 2, 1, 3});
    L.SetSorted(true);
    EXPECT_TRUE(L.Sorted());
    EXPECT_EQ(Items(L), Values({1, 1, 2, 3, 3}));  // duplicates stay, even with dupError

    // CustomSort leaves a sorted list alone.
    L.CustomSort(Descending);
    EXPECT_EQ(Items(L), Values({1, 1, 2, 3, 3}));

    // Turning sorting off keeps the present order. It only changes what follows: Add appends
    // again, and CustomSort takes effect.
    L.SetSorted(false);
    EXPECT_EQ(Items(L), Values({1, 1, 2, 3, 3}));
    L.Add(0);
    EXPECT_EQ(Items(L), Values({1, 1, 2, 3, 3, 0}));
    L.CustomSort(Descending);
    EXPECT_EQ(Items(L), Values({3, 3, 2, 1, 1, 0}));
}

TEST(IntList, OrderIsSigned64Bit)
{
    // Low halves compare unsigned, high halves signed: 0x1'00000000 > 0xFFFFFFFF, -1 < 0.
    const Values V = {2147483648LL, -1, 0x100000000LL, 0, 2147483647LL, Max64, 0xFFFFFFFFLL,
                      Min64, -2147483648LL, -0x100000000LL};
    Values Expected = V;
    std::sort(Expected.begin(), Expected.end());
    ASSERT_EQ(Expected.front(), Min64);

    TIntList Sorted;
    Fill(Sorted, V);
    Sorted.Sort();
    EXPECT_EQ(Items(Sorted), Expected);

    // Reaches the same order by placing values one at a time, so the search behind Add is checked
    // as well as the sort.
    TIntList Added;
    Added.SetSorted(true);
    Fill(Added, V);
    EXPECT_EQ(Items(Added), Expected);
    // The two values are 0x80000000 and 0x7FFFFFFF. They are neighbours in this order only if the
    // low half is compared as unsigned; a signed comparison would put the first one below the
    // second.
    EXPECT_EQ(Added.IndexOf(2147483648LL), Added.IndexOf(2147483647LL) + 1);
    // Equality looks at all 64 bits: the low halves alone would match here.
    EXPECT_EQ(Added.IndexOf(0x100000000LL + 2147483647LL), -1);
}

TEST(IntList, ExchangeKeepsAll64Bits)
{
    TIntList L;
    Fill(L, {0x123456789ABCDEF0LL, -0x0FEDCBA987654321LL});
    // The values differ in both halves and in sign, so moving only 32 bits would show.
    L.Exchange(0, 1);
    EXPECT_EQ(Items(L), Values({-0x0FEDCBA987654321LL, 0x123456789ABCDEF0LL}));
}

TEST(IntList, GrowthSequenceAndClear)
{
    TIntList L;
    std::vector<int> Seen;
    for (int I = 0; I < 200; ++I) {
        L.Insert(I / 2, I);  // growth through the middle insert must keep the values
        if (Seen.empty() || Seen.back() != L.Capacity())
            Seen.push_back(L.Capacity());
    }
    // Each capacity is noted once, when it first appears. The steps are 4 up to 12, then 16 up to
    // 76, then a quarter of the capacity rounded down: 76 + 19 = 95, 95 + 23 = 118. Changing the
    // growth rule changes this list and the capacities expected in later tests.
    EXPECT_EQ(Seen, std::vector<int>({4, 8, 12, 28, 44, 60, 76, 95, 118, 147, 183, 228}));
    Values Expected;
    for (int I = 0; I < 200; ++I)
        Expected.insert(Expected.begin() + I / 2, I);
    EXPECT_EQ(Items(L), Expected);

    // Clearing a list that has items gives its memory back, so the capacity drops to 0.
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.Capacity(), 0);
    L.Clear();
    EXPECT_EQ(L.Capacity(), 0);

    // Delete never shrinks, and Clear on an empty list keeps the capacity that is left.
    Fill(L, {1, 2, 3, 4, 5});
    L.Delete(0);
    L.Delete(0);
    EXPECT_EQ(L.Capacity(), 8);
    // Removes the last three items one by one, so that Clear meets a list that is already empty
    // but still has capacity 8.
    for (int I = 0; I < 3; ++I)
        L.Delete(0);
    L.Clear();
    EXPECT_EQ(L.Capacity(), 8);
    L.Add(6);
    EXPECT_EQ(Items(L), Values({6}));
}

TEST(IntList, StreamBytesAreLittleEndian)
{
    TIntList L;
    TMemoryStream Empty;
    // An empty list still writes its four-byte count, so a load can tell it from a stream with
    // nothing in it.
    L.SaveToStream(&Empty);
    EXPECT_EQ(BytesOf(Empty), std::vector<Byte>({0, 0, 0, 0}));

    // The -2 shows that the sign fills all upper bytes, and the last value has eight different
    // bytes, so any swap within an item is visible.
    Fill(L, {1, -2, 0x0102030405060708LL});
    TMemoryStream S;
    L.SaveToStream(&S);
    EXPECT_EQ(BytesOf(S), std::vector<Byte>({3, 0, 0, 0,
                                             1, 0, 0, 0, 0, 0, 0, 0,
                                             0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(IntList, LoadFromStream)
{
    const Values V = {5, Min64, -1, 0x7FFFFFFF00000001LL, 5, Max64, 0};

    TIntList Unsorted;
    Fill(Unsorted, {42, 43});
    TMemoryStream S = StreamOf(Image(static_cast<std::int32_t>(V.size()), V));
    Unsorted.LoadFromStream(&S);
    EXPECT_EQ(Items(Unsorted), V);  // replaces the old items, keeps stream order

    TIntList Sorted;
    Sorted.SetSorted(true);
    // The first load read the stream to its end, so it has to be rewound for the second.
    S.SetPosition(0);
    Sorted.LoadFromStream(&S);
    // Loading into a sorted list places each value as Add does, so the second 5 is ignored and
    // seven stored values become six items.
    EXPECT_EQ(Items(Sorted), Values({Min64, -1, 0, 5, 0x7FFFFFFF00000001LL, Max64}));

    // Round trip through SaveToStream.
    TMemoryStream Out;
    Unsorted.SaveToStream(&Out);
    Out.SetPosition(0);
    TIntList Back;
    Back.LoadFromStream(&Out);
    EXPECT_EQ(Items(Back), V);

    // A count of zero or below is taken as no items and raises nothing. Back still holds values on
    // the first pass, so this also shows that they are removed.
    for (std::int32_t N : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(N);
        TMemoryStream Zero = StreamOf(Image(N, {}));
        Back.LoadFromStream(&Zero);
        EXPECT_EQ(Back.Count(), 0);
    }
}

TEST(IntList, LoadErrorsKeepTheValuesAddedSoFar)
{
    TIntList L;
    L.SetDuplicates(dupError);
    L.SetSorted(true);
    TMemoryStream Dup = StreamOf(Image(4, {7, 3, 7, 1}));
    // 7 and 3 are added, the second 7 raises, and the 1 after it is not added. ExpectRaises is
    // used because the list does change here.
    ExpectRaises([&] { L.LoadFromStream(&Dup); }, DuplicateError, 0);
    EXPECT_EQ(Items(L), Values({3, 7}));

    struct Case {
        const char* Name;
        std::vector<Byte> Bytes;
        Values Kept;
    };
    std::vector<Byte> Truncated = Image(3, {10, 20, 30});
    // The full image is 4 + 3 * 8 = 28 bytes. Cutting 3 leaves two whole items and 5 bytes of the
    // third, which must not become an item.
    Truncated.resize(Truncated.size() - 3);
    const std::vector<Case> Cases = {
        {"no count", {}, {}},
        {"short count", {1, 0, 0}, {}},
        {"count without items", Image(2, {}), {}},
        {"item cut short", Truncated, {10, 20}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TIntList U;
        // The 99 is missing from every expected result: the old items are gone even when the count
        // itself cannot be read.
        Fill(U, {99});
        TMemoryStream S = StreamOf(C.Bytes);
        EXPECT_THROW(U.LoadFromStream(&S), EReadError);
        EXPECT_EQ(Items(U), C.Kept);
    }
}

TEST(IntList, Files)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const std::string Name = QDir(Dir.path()).filePath("list.bin").toStdString();

    // A longer existing file is replaced, not overwritten in place.
    {
        // The block closes the file, which gets the 100 bytes to disk before the list is saved
        // over them. If they were not cut off, the size below would be 100 and not 28.
        QFile F(QString::fromStdString(Name));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(QByteArray(100, 'x'));
    }
    TIntList L;
    Fill(L, {3, -0x100000000LL, 1});
    L.SaveToFile(Name);
    EXPECT_EQ(QFile(QString::fromStdString(Name)).size(), 4 + 8 * 3);

    TIntList Back;
    Back.LoadFromFile(Name);
    EXPECT_EQ(Items(Back), Items(L));

    TIntList Empty;
    Empty.SaveToFile(Name);
    EXPECT_EQ(QFile(QString::fromStdString(Name)).size(), 4);

    const std::string Missing = QDir(Dir.path()).filePath("missing.bin").toStdString();
    // A file that cannot be opened leaves the items untouched, unlike a stream that ends too
    // early, where the old items are already gone.
    EXPECT_THROW(Back.LoadFromFile(Missing), EFOpenError);
    EXPECT_EQ(Items(Back), Items(L));
    // The directories do not exist, so creating the file fails before any item is written.
    EXPECT_THROW(L.SaveToFile(QDir(Dir.path()).filePath("no/such/dir.bin").toStdString()), EFCreateError);
    // A device that is always full: the failing write itself raises, not a later close.
    if (QFile::exists("/dev/full")) {
        // Where the device does not exist, this check is skipped.
        EXPECT_THROW(L.SaveToFile("/dev/full"), EWriteError);
    }
}

TEST(IntList, QuickSortOnManyValues)
{
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 Rng(20240607);
    struct Case {
        const char* Name;
        std::function<Int64(int)> Value;
    };
    // The shapes are hard on a quicksort in different ways: long runs of equal items, input
    // already in order or reversed, and a rise followed by a fall. The last one climbs from 0 to
    // 2499 and then goes from 2500 down to 1.
    const std::vector<Case> Cases = {
        {"full range", [&](int) { return static_cast<Int64>(Rng()); }},
        {"many duplicates", [&](int) { return static_cast<Int64>(Rng() % 7) - 3; }},
        {"all equal", [](int) { return Int64{42}; }},
        {"ascending", [](int I) { return Int64{I}; }},
        {"descending", [](int I) { return Int64{-I}; }},
        {"organ pipe", [](int I) { return Int64{I < 2500 ? I : 5000 - I}; }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TIntList L;
        Values V;
        for (int I = 0; I < 5000; ++I) {
            V.push_back(C.Value(I));
            // Takes the value from V and does not call Value again, since a second call would draw
            // another random number and the two would no longer match.
            L.Add(V.back());
        }
        L.Sort();
        std::sort(V.begin(), V.end());  // sorted and the same multiset
        EXPECT_EQ(Items(L), V);

        // This works only because Sort orders the items without switching the list to sorted, a
        // state in which CustomSort does nothing. Reversing V is enough for the expected order, as
        // equal integers cannot be told apart.
        L.CustomSort(Descending);
        std::reverse(V.begin(), V.end());
        EXPECT_EQ(Items(L), V);
    }
}

TEST(IntList, AddValuesIsAddForEachValue)
{
    // From several starting sizes, across growth steps: the same items and the same capacity.
    for (const int Start : {0, 3, 4, 60, 95}) {
        // Starts of 4, 60 and 95 fill the capacity exactly, so the first added value must grow the
        // list, while 3 leaves one free place. The counts reach from no growth at all to several
        // steps.
        for (const int N : {1, 5, 17, 300}) {
            TIntList Bulk, One;
            Values Add;
            for (int I = 0; I < N; ++I)
                Add.push_back(static_cast<Int64>(I) << 33);
            for (int I = 0; I < Start; ++I) {
                Bulk.Add(-I);
                One.Add(-I);
            }
            Bulk.AddValues(Add.data(), N);
            Fill(One, Add);
            EXPECT_EQ(Items(Bulk), Items(One)) << Start << " + " << N;
            EXPECT_EQ(Bulk.Capacity(), One.Capacity()) << Start << " + " << N;
        }
    }
    // A sorted list places each value and applies Duplicates.
    TIntList S;
    S.SetSorted(true);
    Fill(S, {5, 1});
    const Values More{3, 5, 0, 3};
    // 3 goes between 1 and 5, the 5 is ignored, 0 goes to the front, and the last 3 is ignored
    // because the first one is already in.
    S.AddValues(More.data(), 4);
    EXPECT_EQ(Items(S), Values({0, 1, 3, 5}));
    // Values out of the list itself, which growing moves.
    TIntList L;
    Fill(L, {1, 2, 3, 4});
    // Four items fill capacity 4 exactly, so this call has to grow while its source is the list's
    // own storage.
    L.AddValues(L.Values(), 4);
    EXPECT_EQ(Items(L), Values({1, 2, 3, 4, 1, 2, 3, 4}));
    // On a sorted list too, where each insertion also shifts the values not yet added.
    for (const int Spare : {0, 8}) {
        TIntList D;
        D.SetSorted(true);
        D.SetDuplicates(dupAccept);
        Fill(D, {1, 2, 3, 4});
        // Adding and deleting the 9s leaves room for 12 items, so the eight final items fit
        // without growth and only the shifting is tested. With no spare room the storage also has
        // to grow. After the first insertion the list is 1 1 2 3 4, and reading the second value
        // from its old place would give 1 again instead of 2.
        for (int I = 0; I < Spare; ++I)
            D.Add(9);
        for (int I = 0; I < Spare; ++I)
            D.Delete(D.Count() - 1);
        D.AddValues(D.Values(), 4);
        EXPECT_EQ(Items(D), Values({1, 1, 2, 2, 3, 3, 4, 4})) << Spare << " spare";
    }
}

TEST(IntList, ReplaceValuesKeepsOrGrowsTheCapacityAsTheLongestListWould)
{
    TIntList L;
    Fill(L, {1, 2, 3, 4, 5});
    const Values Two{9, Min64};
    L.ReplaceValues(Two.data(), 2);
    EXPECT_EQ(Items(L), Two);
    EXPECT_EQ(L.Capacity(), 8);
    // On the way the list was 30 items long: the capacity grew as Add grows it.
    L.ReplaceValues(Two.data(), 2, 30);
    // Growth for 30 items goes from 8 through 12 and 28 to 44, the first capacity that is large
    // enough, although only two items are stored.
    EXPECT_EQ(L.Capacity(), 44);
    // A null pointer is accepted with a count of 0. The capacity stays, whereas Clear on a list
    // with items would release it.
    L.ReplaceValues(nullptr, 0);
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.Capacity(), 44);
}

TEST(IntList, GetChecksTheIndexOnceAndIndexOfScansFromTheStart)
{
    TIntList L;
    Fill(L, {7, Max64, 7});
    ExpectRaises([&] { L.Get(-1); }, IndexError, -1);
    ExpectRaises([&] { L.Get(3); }, IndexError, 3);
    // The rejected index comes back unchanged in the error, even at the lowest int.
    ExpectRaises([&] { L.Get(std::numeric_limits<int>::min()); }, IndexError, std::numeric_limits<int>::min());
    EXPECT_EQ(L.Get(1), Max64);
    EXPECT_EQ(L.IndexOf(7), 0);
    EXPECT_EQ(L.IndexOf(Max64), 1);
    EXPECT_EQ(L.IndexOf(8), -1);
}

TEST(IntList, EveryChangeIsCountedAndEveryListHasItsOwnIdentity)
{
    TIntList L;
    const Values Two{1, 2};
    // The rows run in order on one list, and each relies on the items left by those before it.
    // SortedAdd turns sorting on for good, so Insert has to stay above it or it would raise.
    const std::pair<const char*, std::function<void()>> Changes[] = {
        {"Add", [&] { L.Add(3); }},
        {"AddValues", [&] { L.AddValues(Two.data(), 2); }},
        {"Insert", [&] { L.Insert(0, 4); }},
        {"Exchange", [&] { L.Exchange(0, 1); }},
        {"Delete", [&] { L.Delete(0); }},
        {"Sort", [&] { L.Sort(); }},
        {"SortedAdd", [&] { L.SetSorted(true); L.Add(0); }},
        {"ReplaceValues", [&] { L.ReplaceValues(Two.data(), 2); }},
        {"Clear", [&] { L.Clear(); }},
    };
    for (const auto& [Name, Change] : Changes) {
        const std::uint64_t Before = L.Changes();
        Change();
        // Only a rise is required, not a rise by one, so a call may count several steps.
        EXPECT_GT(L.Changes(), Before) << Name;
    }
    // Reading changes nothing.
    Fill(L, {1, 2});
    // Taken after the fill, because its additions count as changes too.
    const std::uint64_t Before = L.Changes();
    int Index;
    (void)L.Get(0);
    (void)L.IndexOf(2);
    (void)L.Find(2, Index);
    EXPECT_EQ(L.Changes(), Before);

    TIntList Other;
    EXPECT_NE(Other.Identity(), L.Identity());
}

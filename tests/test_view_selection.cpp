// SelectAll and the drop of selected items against the plain per-position algorithms written
// out below, on random lists with repeated values, selected values that are gone from Items,
// both directions of SelectAll, both sides of the insertion mark and targets at the ends; and
// the selection tests of painting and pressing after the host changes Selection itself.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "controls/lumIntegerList.h"
#include "platform/Exceptions.h"
#include "support/TestView.h"

namespace {

using Values = std::vector<Int64>;

Values Read(const TIntList& L)
{
    Values V;
    for (int I = 0; I < L.Count(); ++I)
        V.push_back(L.Get(I));
    return V;
}

void Fill(TIntList& L, const Values& V)
{
    for (const Int64 X : V)
        L.Add(X);
}

// --- The reference: one position at a time, on a list of the same kind ----------------------

void ReferenceSelectAll(const TIntList& Items, TIntList& Selection, bool Inverted)
{
    for (int p = 0; p < Items.Count(); ++p) {
        const Int64 v = Items.Get(p);
        const int k = Selection.IndexOf(v);
        if (k == -1)
            Selection.Add(v);
        else if (Inverted)
            Selection.Delete(k);
    }
}

// Deletes every selected item from the end backwards, then inserts what was taken out at the
// target in the order of Selection; a selected value that was not taken out adds nothing, and
// copies that no entry claimed follow in display order.
void ReferenceDrop(TIntList& Items, const TIntList& Selection, int Target, bool AtEnd)
{
    if (Target == -1)
        return;
    if (AtEnd)
        ++Target;
    int Removed = 0;
    Values Taken;
    for (int q = Items.Count() - 1; q >= 0; --q) {
        const Int64 v = Items.Get(q);
        if (Selection.IndexOf(v) != -1) {
            Items.Delete(q);
            Taken.insert(Taken.begin(), v);
            if (q < Target)
                ++Removed;
        }
    }
    Target -= Removed;
    Values Order;
    for (int i = 0; i < Selection.Count(); ++i) {
        const Int64 v = Selection.Get(i);
        for (auto It = Taken.begin(); It != Taken.end(); ++It)
            if (*It == v) {
                Taken.erase(It);
                Order.push_back(v);
                break;
            }
    }
    Order.insert(Order.end(), Taken.begin(), Taken.end());
    for (size_t i = 0; i < Order.size(); ++i)
        Items.Insert(Target + static_cast<int>(i), Order[i]);
}

// --- Random cases ----------------------------------------------------------------------------

struct TCase {
    Values Items;
    Values Selection;
    std::string Describe() const
    {
        std::string S = "items";
        for (const Int64 V : Items)
            S += " " + std::to_string(V);
        S += " / selection";
        for (const Int64 V : Selection)
            S += " " + std::to_string(V);
        return S;
    }
};

// Values come from a small pool, so that they repeat in Items and in Selection; the pool is
// dense (small integers), sparse (far apart, through the hash table), or holds the extremes.
TCase RandomCase(std::mt19937_64& Rng, int Round)
{
    std::uniform_int_distribution<int> Size(0, Round % 10 == 0 ? 400 : 14);
    const int NI = Size(Rng);
    const int Pool = std::max(1, NI / 2 + static_cast<int>(Rng() % 6));
    auto Value = [&](int I) -> Int64 {
        switch (Round % 3) {
        case 0:
            return I;
        case 1:
            return static_cast<Int64>(static_cast<std::uint64_t>(I) * 0x9E3779B97F4A7C15ull);
        default:
            return I % 3 == 0 ? LLONG_MIN + I : LLONG_MAX - I;
        }
    };
    TCase C;
    for (int I = 0; I < NI; ++I)
        C.Items.push_back(Value(static_cast<int>(Rng() % Pool)));
    // Entries from the pool (some of them gone from Items, some repeated) and values never
    // in Items at all.
    const int NS = static_cast<int>(Rng() % (NI + 4));
    for (int I = 0; I < NS; ++I)
        C.Selection.push_back(Rng() % 5 == 0 ? Value(Pool + static_cast<int>(Rng() % 3)) : Value(static_cast<int>(Rng() % Pool)));
    return C;
}

constexpr int Rounds = 600;

TEST(SelectionDifferential, SelectAllMatchesThePerPositionPass)
{
    std::mt19937_64 Rng(11);
    for (int Round = 0; Round < Rounds; ++Round) {
        const TCase C = RandomCase(Rng, Round);
        const bool Inverted = Round % 2 == 1;
        const bool SortedSelection = Round % 17 == 5;

        TIntList RefItems, RefSel;
        Fill(RefItems, C.Items);
        Fill(RefSel, C.Selection);
        RefSel.SetSorted(SortedSelection);
        ReferenceSelectAll(RefItems, RefSel, Inverted);

        TTestView V;
        Fill(*V.Items, C.Items);
        Fill(*V.Selection, C.Selection);
        V.Selection->SetSorted(SortedSelection);
        V.FSelected = 3;
        std::vector<int> Events;
        V.SetOnSelecting([&](TObject*, int Count) { Events.push_back(Count); });
        V.SelectAll(Inverted);

        SCOPED_TRACE(C.Describe() + (Inverted ? " inverted" : ""));
        ASSERT_EQ(Read(*V.Selection), Read(RefSel));
        EXPECT_EQ(V.Selection->Capacity(), RefSel.Capacity());
        EXPECT_EQ(Read(*V.Items), C.Items);
        EXPECT_EQ(Events, std::vector<int>{RefSel.Count()});
        EXPECT_EQ(V.Selected(), -1);
    }
}

TEST(SelectionDifferential, DropMatchesTheDeleteAndInsertPass)
{
    std::mt19937_64 Rng(12);
    for (int Round = 0; Round < Rounds; ++Round) {
        const TCase C = RandomCase(Rng, Round);
        if (C.Items.empty())
            continue;
        const int N = static_cast<int>(C.Items.size());
        const int Pick = static_cast<int>(Rng() % 4);
        const int Target = Pick == 0 ? 0 : Pick == 1 ? N - 1 : static_cast<int>(Rng() % N);
        const bool AtEnd = Rng() % 2 == 0;

        TIntList RefItems, RefSel;
        Fill(RefItems, C.Items);
        Fill(RefSel, C.Selection);
        ReferenceDrop(RefItems, RefSel, Target, AtEnd);

        TTestView V;
        Fill(*V.Items, C.Items);
        Fill(*V.Selection, C.Selection);
        V.FSelected = 1;
        V.HotIdx = 2;
        V.FMouseAtEnd = AtEnd;
        std::vector<int> Events;
        V.SetOnSelecting([&](TObject*, int Count) { Events.push_back(Count); });
        V.MoveSelectedItems(Target);

        SCOPED_TRACE(C.Describe() + " target " + std::to_string(Target) + (AtEnd ? " after" : " before"));
        ASSERT_EQ(Read(*V.Items), Read(RefItems));
        EXPECT_EQ(V.Items->Capacity(), RefItems.Capacity());
        EXPECT_EQ(Read(*V.Selection), C.Selection);
        EXPECT_TRUE(Events.empty());
        EXPECT_TRUE(V.Modified());
        EXPECT_EQ(V.Selected(), 1);
        EXPECT_EQ(V.HotIdx, 2);
    }
}

TEST(SelectionDifferential, SubtleCasesByHand)
{
    struct TRow {
        const char* Name;
        Values Items, Selection;
        bool Inverted;
        Values Expected;
    };
    const TRow Rows[] = {
        // The second copy meets the entry that the first copy added.
        {"InvertedRepeatAddsThenDeletes", {5, 5}, {}, true, {}},
        {"InvertedThreeCopiesKeepOne", {5, 5, 5}, {}, true, {5}},
        {"InvertedDeletesTheFirstEntries", {7}, {7, 3, 7}, true, {3, 7}},
        {"InvertedSurvivorsInOrderOfTheirLastPosition", {1, 2, 1, 1, 2, 2, 2, 3}, {9}, true, {9, 1, 3}},
        {"NormalKeepsStaleEntriesInFront", {1, 2, 1, 3}, {8, 2}, false, {8, 2, 1, 3}},
    };
    for (const TRow& R : Rows) {
        TTestView V;
        Fill(*V.Items, R.Items);
        Fill(*V.Selection, R.Selection);
        V.SelectAll(R.Inverted);
        EXPECT_EQ(Read(*V.Selection), R.Expected) << R.Name;
    }
}

TEST(SelectionDifferential, DropOnASortedListRaisesWithTheListWhole)
{
    TTestView V;
    Fill(*V.Items, {1, 2, 3, 4});
    V.Items->SetSorted(true);
    Fill(*V.Selection, {3});
    try {
        V.MoveSelectedItems(0);
        FAIL() << "no error";
    } catch (const EStringListError& E) {
        EXPECT_STREQ(E.what(), "Cannont insert to sorted list");
    }
    EXPECT_EQ(Read(*V.Items), (Values{1, 2, 3, 4}));
}

// --- The selection tests after the host changes Selection ------------------------------------

class HostChangesSelection : public testing::Test {
protected:
    void SetUp() override
    {
        V.SetClient(480, 300);
        V.SetCellWidth(100);
        V.SetCellHeight(100);
        V.SetMultipleSelection(true);
        V.BeginUpdate();
        V.Fill(300);
        V.EndUpdate();
        V.SetOnCellPaint([this](TObject*, TCanvas*, TRect, int, int Idx, TsvItemState State) {
            States[Idx] = State;
        });
        V.SelectAll(false);
    }
    std::map<int, TsvItemState> Paint()
    {
        States.clear();
        V.PaintTo(Bmp);
        return States;
    }
    TTestView V;
    TBitmap Bmp;
    std::map<int, TsvItemState> States;
};

TEST_F(HostChangesSelection, PaintFollowsEveryChangeOfTheList)
{
    EXPECT_EQ(Paint()[2], svSelected);
    V.Selection->Delete(V.Selection->IndexOf(2));
    EXPECT_EQ(Paint()[2], svNormal);
    V.Selection->Add(2);
    EXPECT_EQ(Paint()[2], svSelected);
    // Exchanging two entries changes no membership but still counts as a change.
    V.Selection->Exchange(0, 1);
    EXPECT_EQ(Paint()[0], svSelected);
    V.Selection->Clear();
    for (int I = 100; I < 300; ++I)
        V.Selection->Add(I);
    EXPECT_EQ(Paint()[3], svNormal);
    // A new list in place of the old, even at the same address, is a list of its own.
    V.Selection = std::make_unique<TIntList>();
    for (int I = 0; I < 200; ++I)
        V.Selection->Add(I);
    EXPECT_EQ(Paint()[3], svSelected);
    V.Selection.reset(new TIntList);
    EXPECT_EQ(Paint()[3], svNormal);
}

TEST_F(HostChangesSelection, APressFollowsTheListToo)
{
    Paint();
    // The host unselects cell 1 after the paint: a plain press there selects only it.
    V.Selection->Delete(V.Selection->IndexOf(1));
    const TRect R = V.GetItemRect(-1, 1);
    V.MouseDown(mbLeft, TShiftState(ssLeft), R.Left + 5, R.Top + 5);
    EXPECT_EQ(Read(*V.Selection), Values{1});
    // A press on a selected cell keeps a large selection, as before.
    V.SelectAll(false);
    Paint();
    V.MouseDown(mbLeft, TShiftState(ssLeft), R.Left + 5, R.Top + 5);
    EXPECT_EQ(V.Selection->Count(), 300);
}

} // namespace

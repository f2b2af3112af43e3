// The culling history: every kind of change undone and redone back to the exact state, one
// step for a tick across 1,000 pictures, the limit of 100 steps, removals that hand their
// records back, and the filter that keeps a picture shown until it is applied again.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "app/Culling.h"

namespace {
struct TPictures : TCatalogue {
    explicit TPictures(int Count)
    {
        Paths = { "/p/" };
        for (int I = 0; I < Count; ++I) {
            auto R = std::make_unique<TThumbData>();
            R->Name = "img" + std::to_string(I) + ".jpg";
            R->Size = 1000 - I;
            R->Image = std::make_unique<TMemoryStream>();
            Items.push_back(std::move(R));
        }
    }
    std::vector<TThumbData*> Records() const
    {
        std::vector<TThumbData*> V;
        for (const auto& R : Items)
            V.push_back(R.get());
        return V;
    }
};

// What the user can see of the catalogue and the grid.
struct TState {
    std::vector<TThumbData*> Records;
    std::vector<std::string> Names;
    std::vector<int> Ticks, Stars;
    std::vector<Int64> Order, Shown;
    TFilter Filter;
    bool operator==(const TState&) const = default;
};

TState StateOf(const TPictures& C, const TCulling& U)
{
    TState S{ C.Records(), {}, {}, {}, U.Order(), U.Shown(), U.Filter() };
    for (const auto& R : C.Items) {
        S.Names.push_back(R->Name);
        S.Ticks.push_back(R->Checked);
        S.Stars.push_back(R->Rating);
    }
    return S;
}

std::vector<Int64> Range(Int64 From, Int64 To)
{
    std::vector<Int64> V(static_cast<std::size_t>(To - From));
    std::iota(V.begin(), V.end(), From);
    return V;
}
} // namespace

TEST(Undo, EveryKindOfChangeGoesBackAndForthExactly)
{
    TPictures C(8);
    TCulling U(C);
    std::vector<std::vector<Int64>> Remaps;
    U.OnRemap = [&](const std::vector<Int64>& Map) { Remaps.push_back(Map); };
    std::vector<TState> States{ StateOf(C, U) };
    const auto Step = [&](const char* What, auto Change) {
        Change();
        EXPECT_NE(StateOf(C, U), States.back()) << What << " changed nothing";
        States.push_back(StateOf(C, U));
    };
    Step("ticks", [&] { U.SetTicks({ 1, 3, 5 }, true); });
    Step("rating", [&] { U.SetRating(3, 4); });
    Step("name", [&] { U.SetName(2, "renamed.jpg"); });
    Step("sort", [&] { U.Sort(TSortKey::Size, false); }); // sizes fall with the index: reversed
    Step("drag", [&] {
        std::vector<Int64> View = U.Shown();
        std::rotate(View.begin(), View.begin() + 1, View.begin() + 4);
        U.Sync(View.data(), static_cast<int>(View.size()));
    });
    Step("filter", [&] { U.ApplyFilter({ TFilterKind::Ticked, 0 }); });
    Step("untick while filtered", [&] { U.SetTicks({ 3 }, false); });
    Step("removal", [&] { U.Remove({ 5, 1 }); });
    Step("filter off", [&] { U.ApplyFilter({}); });
    Step("sort by name", [&] { U.Sort(TSortKey::Name, true); });

    ASSERT_EQ(U.UndoCount(), States.size() - 1);
    EXPECT_EQ(U.Shown().size(), 6u);
    for (std::size_t K = States.size() - 1; K > 0; --K) {
        ASSERT_TRUE(U.Undo());
        EXPECT_EQ(StateOf(C, U), States[K - 1]) << "after undoing step " << K;
    }
    EXPECT_FALSE(U.Undo());
    for (std::size_t K = 1; K < States.size(); ++K) {
        ASSERT_TRUE(U.Redo());
        EXPECT_EQ(StateOf(C, U), States[K]) << "after redoing step " << K;
    }
    EXPECT_FALSE(U.Redo());
    // The removal, its undo and its redo renumbered the rest: 0 stays, 1 goes, 2 becomes 1.
    ASSERT_EQ(Remaps.size(), 3u);
    EXPECT_EQ(Remaps[0], (std::vector<Int64>{ 0, -1, 1, 2, 3, -1, 4, 5 }));
    EXPECT_EQ(Remaps[1], (std::vector<Int64>{ 0, 2, 3, 4, 6, 7 }));
    EXPECT_EQ(Remaps[2], Remaps[0]);
}

TEST(Undo, OneTickAcrossAThousandPicturesIsOneStep)
{
    TPictures C(1200);
    TCulling U(C);
    C.Items[7]->Checked = true; // already ticked: undo leaves it ticked
    U.SetTicks(Range(0, 1000), true);
    EXPECT_EQ(U.UndoCount(), 1u);
    EXPECT_EQ(std::count_if(C.Items.begin(), C.Items.end(), [](const auto& R) { return R->Checked; }), 1000);
    ASSERT_TRUE(U.Undo());
    EXPECT_EQ(std::count_if(C.Items.begin(), C.Items.end(), [](const auto& R) { return R->Checked; }), 1);
    EXPECT_TRUE(C.Items[7]->Checked);
    EXPECT_FALSE(U.Undo());
    // A click that changes nothing is no step.
    U.SetTicks({ 7 }, true);
    U.SetRating(0, 0);
    U.SetName(0, C.Items[0]->Name);
    U.Sort(TSortKey::Added, false);
    U.ApplyFilter({});
    EXPECT_EQ(U.UndoCount(), 0u);
    EXPECT_EQ(U.RedoCount(), 1u);
}

TEST(Undo, KeepsTheLatestHundredStepsAndANewChangeEndsTheRedo)
{
    TPictures C(3);
    TCulling U(C);
    for (int K = 0; K < 150; ++K)
        U.SetRating(0, K % 5 + 1 == C.Items[0]->Rating ? 0 : K % 5 + 1);
    EXPECT_EQ(U.UndoCount(), TCulling::HistoryLimit);
    const int Latest = C.Items[0]->Rating;
    for (std::size_t K = 0; K < TCulling::HistoryLimit; ++K)
        ASSERT_TRUE(U.Undo());
    EXPECT_FALSE(U.Undo());
    EXPECT_NE(C.Items[0]->Rating, 0); // the first 50 changes can no longer be undone
    ASSERT_TRUE(U.Redo());
    U.SetTicks({ 2 }, true);
    EXPECT_EQ(U.RedoCount(), 0u);
    EXPECT_FALSE(U.Redo());
    EXPECT_NE(C.Items[0]->Rating, Latest);
}

TEST(Undo, ARemovalHandsTheSameRecordsBackAndFreesThemOnlyOnceItCannotBeUndone)
{
    TPictures C(5);
    const std::vector<TThumbData*> Before = C.Records();
    {
        TCulling U(C);
        U.ApplyFilter({ TFilterKind::Unticked, 0 });
        U.Remove({ 3, 0 });
        EXPECT_EQ(C.Records(), (std::vector<TThumbData*>{ Before[1], Before[2], Before[4] }));
        EXPECT_EQ(U.Order(), Range(0, 3));
        EXPECT_EQ(U.Shown(), Range(0, 3));
        ASSERT_TRUE(U.Undo());
        EXPECT_EQ(C.Records(), Before);
        EXPECT_EQ(U.Order(), Range(0, 5));
        EXPECT_EQ(U.Shown(), Range(0, 5));
        // Undone, then ended by a new change: the records are the catalogue's again.
        U.SetTicks({ 1 }, true);
        U.Remove({ 4 });
        // Pictures imported after a removal keep their place at the end when it is undone.
        C.Items.push_back(std::make_unique<TThumbData>());
        TThumbData* New = C.Items.back().get();
        std::vector<Int64> View = U.Shown();
        View.push_back(4);
        U.Sync(View.data(), static_cast<int>(View.size()));
        ASSERT_TRUE(U.Undo());
        EXPECT_EQ(C.Items.back().get(), New);
        EXPECT_EQ(C.Items[4].get(), Before[4]);
        EXPECT_EQ(U.Order(), Range(0, 6));
        ASSERT_TRUE(U.Redo());
        EXPECT_EQ(C.Items.size(), 5u);
        // Still removed when the history ends: its destructor frees the record (the sanitizer
        // build reports a leak or a double free).
    }
}

TEST(Filter, APictureThatStopsMatchingStaysShownUntilTheFilterIsAppliedAgain)
{
    TPictures C(6);
    TCulling U(C);
    U.SetTicks({ 1, 2, 4 }, true);
    U.ApplyFilter({ TFilterKind::Ticked, 0 });
    EXPECT_EQ(U.Shown(), (std::vector<Int64>{ 1, 2, 4 }));
    U.SetTicks({ 2 }, false);
    EXPECT_EQ(U.Shown(), (std::vector<Int64>{ 1, 2, 4 }));
    U.ApplyFilter({ TFilterKind::Ticked, 0 });
    EXPECT_EQ(U.Shown(), (std::vector<Int64>{ 1, 4 }));
    // A drag among the shown pictures: the hidden ones keep their places in the order.
    std::vector<Int64> View{ 4, 1 };
    U.Sync(View.data(), 2);
    EXPECT_EQ(U.Order(), (std::vector<Int64>{ 0, 4, 2, 3, 1, 5 }));
    U.ApplyFilter({});
    EXPECT_EQ(U.Shown(), U.Order());
    // Rated filters reach the stars.
    U.SetRating(5, 3);
    U.SetRating(0, 2);
    U.ApplyFilter({ TFilterKind::RatedAtLeast, 3 });
    EXPECT_EQ(U.Shown(), (std::vector<Int64>{ 5 }));
    U.ApplyFilter({ TFilterKind::Unticked, 0 });
    EXPECT_EQ(U.Shown(), (std::vector<Int64>{ 0, 2, 3, 5 }));
}

TEST(OrderChange, KeepsOnlyThePicturesThatMoved)
{
    const std::vector<Int64> Before = Range(0, 1000);
    struct {
        const char* What;
        std::vector<Int64> After;
        std::size_t Moved;
    } Cases[] = {
        { "nothing", Before, 0 },
        { "three dragged to the end", {}, 3 },
        { "one to the front", {}, 1 },
        { "reversed", std::vector<Int64>(Before.rbegin(), Before.rend()), 999 },
    };
    Cases[1].After = Before;
    for (Int64 V : { 10, 500, 20 })
        Cases[1].After.erase(std::find(Cases[1].After.begin(), Cases[1].After.end(), V));
    Cases[1].After.insert(Cases[1].After.end(), { 10, 500, 20 });
    Cases[2].After = Before;
    std::rotate(Cases[2].After.begin(), Cases[2].After.begin() + 999, Cases[2].After.end());
    for (const auto& K : Cases)
        for (bool LongestRun : { true, false }) {
            const TOrderChange Change = DiffOrder(Before, K.After, 1000, LongestRun);
            if (LongestRun) {
                EXPECT_EQ(Change.Before.size(), K.Moved) << K.What;
            }
            std::vector<Int64> List = Before;
            ApplyOrderChange(List, Change, true, 1000);
            EXPECT_EQ(List, K.After) << K.What << LongestRun;
            ApplyOrderChange(List, Change, false, 1000);
            EXPECT_EQ(List, Before) << K.What << LongestRun;
        }
}

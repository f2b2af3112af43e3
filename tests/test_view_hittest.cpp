// Hit testing of the item view: the cell under a point with the owner's veto, values versus
// positions, the insertion point of an item drag, and the rubber band.
#include <gtest/gtest.h>

#include "support/TestView.h"

namespace {

// Fixed spacing, 150-pixel cells 10 apart with a 10-pixel margin, three columns, no scrolling.
class Grid : public testing::Test {
protected:
    void Layout(int N, Int64 First = 0)
    {
        V.SetClient(500, 400);
        V.Fill(N, First);
        V.CalcView(false);
        ASSERT_EQ(V.ViewColumns, 3);
        ASSERT_EQ(V.FCellXOffset, 10);
        ASSERT_FALSE(V.vsbVisible);
    }
    std::vector<Int64> Selected() const
    {
        std::vector<Int64> S;
        for (int I = 0; I < V.Selection->Count(); ++I)
            S.push_back(V.Selection->Get(I));
        return S;
    }
    TTestView V;
};

struct HitCase {
    TPoint Pt;
    int Pos;
    int SelX;
    int SelY;
};

TEST_F(Grid, PointsOnEdgesAndInGaps)
{
    Layout(6);
    const HitCase Cases[] = {
        {{10, 10}, 0, 0, 150},    // top-left corner
        {{160, 160}, 0, 150, 0},  // right and bottom edge lines count
        {{165, 100}, -1, 0, 0},   // gap between columns
        {{170, 100}, 1, 0, 0},    // left edge of the second column
        {{100, 165}, -1, 0, 0},   // gap between rows
        {{100, 170}, 3, 0, 0},    // top edge of the second row
        {{5, 50}, -1, 0, 0},      // left margin
        {{100, 5}, -1, 0, 0},     // top margin
        {{495, 50}, -1, 0, 0},    // right of the last column
        {{100, 340}, -1, 0, 0},   // below the content
    };
    for (const HitCase& C : Cases) {
        V.SelX = V.SelY = -99;
        EXPECT_EQ(V.ItemAtXY(C.Pt, false), C.Pos) << C.Pt.X << "," << C.Pt.Y;
        if (C.Pos == 0) {
            EXPECT_EQ(V.SelX, C.SelX);
            EXPECT_EQ(V.SelY, C.SelY);
        }
    }
}

TEST_F(Grid, EmptyPlaceOfAPartlyFilledRowIsNoHitAndNeverReachesTheOwner)
{
    Layout(4);
    int Asked = 0;
    V.SetOnCellHit([&](TObject*, TCanvas*, int, int, int, bool&) { ++Asked; });
    EXPECT_EQ(V.ItemAtXY(Point(400, 250), true), -1); // where position 5 would lie
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(V.ItemAtXY(Point(50, 250), true), 3);
    EXPECT_EQ(Asked, 1);
}

TEST_F(Grid, OwnerVetoMakesAMissButKeepsTheCellPoint)
{
    Layout(6, 100);
    struct Call {
        int Idx, x, y;
    } Got{};
    V.SetOnCellHit([&](TObject* S, TCanvas* C, int Idx, int x, int y, bool& Sel) {
        EXPECT_EQ(S, &V);
        EXPECT_EQ(C, &V.FMainBmp->Canvas());
        EXPECT_TRUE(Sel);
        Got = {Idx, x, y};
        Sel = false;
    });
    EXPECT_EQ(V.ItemAtXY(Point(200, 120), true), -1);
    EXPECT_EQ(V.IdxAtXY(Point(200, 120), true), -1);
    EXPECT_EQ(Got.Idx, 101) << "the owner gets the value, not the position";
    EXPECT_EQ(Got.x, 30);
    EXPECT_EQ(Got.y, 40);
    EXPECT_EQ(V.SelX, 30);
    EXPECT_EQ(V.SelY, 40);
    // Without HitTest, and with the whole cell counting, the owner has no say.
    EXPECT_EQ(V.ItemAtXY(Point(200, 120), false), 1);
    EXPECT_EQ(V.GetItemAtXY(Point(200, 120)), 1);
    V.SetCellSelect(false);
    EXPECT_EQ(V.GetItemAtXY(Point(200, 120)), -1);
}

TEST_F(Grid, IdxAtXYGivesTheValue)
{
    V.SetClient(500, 400);
    for (Int64 X : {7, 3, 9})
        V.Items->Add(X);
    V.CalcView(false);
    EXPECT_EQ(V.IdxAtXY(Point(200, 50), false), 3);
    EXPECT_EQ(V.ItemAtXY(Point(200, 50), false), 1);
    EXPECT_EQ(V.IdxAtXY(Point(165, 50), false), -1);
}

TEST(ViewHitTest, ScrollingAndTheHeaderShiftThePoint)
{
    TTestView V;
    V.SetClient(500, 400);
    V.SetHeaderVisible(true);
    V.Fill(30);
    V.CalcView(false);
    ASSERT_TRUE(V.vsbVisible);
    EXPECT_EQ(V.ItemAtXY(Point(20, 22 + 10), false), 0);
    EXPECT_EQ(V.ItemAtXY(Point(20, 10), false), -1) << "the header band is above the content";
    V.sbVert->SetPosition(160);
    EXPECT_EQ(V.ItemAtXY(Point(20, 22 + 10), false), V.ViewColumns) << "one row further down";
}

TEST(ViewHitTest, AutoSpacingCellWiderThanItsSlotStaysInItsColumn)
{
    TTestView V;
    V.SetClient(100, 600);
    V.SetCellAutoAdj(true);
    V.Fill(3);
    V.CalcView(false);
    ASSERT_EQ(V.ViewColumns, 1);
    ASSERT_EQ(V.FCellSpaceX, -25);
    // The cell spans -25 .. 125 in a 100-pixel slot; its right part is still position 0.
    EXPECT_EQ(V.ItemAtXY(Point(110, 20), false), 0);
    EXPECT_EQ(V.ItemAtXY(Point(110, 180), false), 1);
}

TEST(ViewHitTest, ListColumnUnderThePoint)
{
    TTestView V;
    V.SetClient(400, 300);
    V.SetColumns("100,200");
    V.SetCellOffset(3);
    V.SetCellSpace(0);
    V.SetCellHeight(17);
    V.SetUseAsList(true);
    V.Fill(5);
    V.CalcView(false);
    const std::pair<int, int> Cases[] = {{50, 0}, {102, 0}, {103, 1}, {302, 1}};
    for (const auto& [X, Col] : Cases) {
        EXPECT_EQ(V.ItemAtXY(Point(X, 20), false), 1) << X;
        EXPECT_EQ(V.FHintColumn, Col) << X;
    }
    V.ItemAtXY(Point(1, 20), false);
    EXPECT_EQ(V.FHintColumn, -1) << "no cell, no column";
    // A row wider than its columns: beyond the last column's edge there is no column.
    V.SetCellWidth(350);
    V.CalcView(false);
    EXPECT_EQ(V.ItemAtXY(Point(320, 20), false), 1);
    EXPECT_EQ(V.FHintColumn, -1);
}

struct CloseCase {
    int X, Y;
    int Pos;
    bool AtEnd;
};

TEST_F(Grid, InsertionPointOfAnItemDrag)
{
    Layout(5);
    const CloseCase Cases[] = {
        {180, 50, 1, false}, // left half of a cell
        {270, 50, 1, true},  // right half
        {325, 50, 1, true},  // the gap to its right
        {0, 50, 0, false},   // left of the first column
        {600, 50, 2, true},  // right of the last column
        {420, 250, 4, true}, // empty place of the partly filled last row
        {50, 380, 4, true},  // row band below the content
        {50, 165, -1, false}, // gap between rows
        {50, 5, -1, false},   // top margin
    };
    for (const CloseCase& C : Cases) {
        EXPECT_EQ(V.ItemCloseToXY(C.X, C.Y), C.Pos) << C.X << "," << C.Y;
        EXPECT_EQ(V.FMouseItem, C.Pos);
        EXPECT_EQ(V.FMouseAtEnd, C.AtEnd) << C.X << "," << C.Y;
    }
}

struct BandCase {
    TPoint From, To;
    std::vector<Int64> Selection;
};

TEST_F(Grid, RubberBandSelectsTheCellsItMeets)
{
    Layout(6, 100);
    int Reported = -1;
    V.SetOnSelecting([&](TObject*, int Count) { Reported = Count; });
    // Selection space: the first row's top is y = 0 and columns start at x = 10.
    const BandCase Cases[] = {
        {{20, 20}, {200, 50}, {100, 101}},
        {{200, 50}, {20, 20}, {100, 101}},         // corners in any order
        {{480, 300}, {150, 140}, {100, 101, 102, 103, 104, 105}},
        {{20, 150}, {200, 155}, {}},               // touches the bottom edge only
        {{20, 149}, {200, 155}, {100, 101}},
        {{20, 20}, {200, 20}, {}},                 // zero height
    };
    for (const BandCase& C : Cases) {
        V.SelStart = C.From;
        V.SelEnd = C.To;
        V.RubberBandSelect();
        EXPECT_EQ(Selected(), C.Selection) << C.From.X << "," << C.From.Y << " " << C.To.X << "," << C.To.Y;
        EXPECT_EQ(Reported, static_cast<int>(C.Selection.size()));
    }
    EXPECT_EQ(V.SelRect, Rect(20, 20, 200, 20));
}

TEST_F(Grid, BandOverNothingLeavesIdxItem)
{
    Layout(6);
    V.SelStart = Point(170, 160);
    V.SelEnd = Point(480, 300);
    V.RubberBandSelect();
    EXPECT_EQ(V.IdxItem, 4);
    V.SelStart = Point(161, 10);
    V.SelEnd = Point(169, 300); // inside the column gap
    V.RubberBandSelect();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(V.IdxItem, 4);
}

TEST_F(Grid, OwnerDecidesPerCellWhenCellSelectIsOff)
{
    Layout(6, 100);
    std::vector<TRect> Asked;
    V.SetOnCellSelect([&](TObject*, TCanvas*, TRect Cell, int Idx, bool& Sel) {
        Asked.push_back(Cell);
        Sel = Idx % 2 == 1;
    });
    V.SelStart = Point(0, 0);
    V.SelEnd = Point(480, 300);
    V.RubberBandSelect();
    EXPECT_TRUE(Asked.empty()) << "with CellSelect on the whole cell counts";
    EXPECT_EQ(Selected().size(), 6u);

    V.SetCellSelect(false);
    V.RubberBandSelect();
    EXPECT_EQ(Selected(), (std::vector<Int64>{101, 103, 105}));
    EXPECT_EQ(V.IdxItem, 1);
    ASSERT_EQ(Asked.size(), 6u);
    EXPECT_EQ(Asked[4], Rect(170, 160, 320, 310)) << "cells in selection space";
}

TEST(ViewHitTest, BandFarDownAListSelectsOnlyItsRows)
{
    TTestView V;
    V.SetClient(520, 400);
    V.Fill(3000);
    V.CalcView(false);
    ASSERT_EQ(V.ViewColumns, 3);
    V.IdxItem = -1;
    // Row 700 spans y = 112000 .. 112150 in selection space.
    V.SelStart = Point(20, 112000 + 5);
    V.SelEnd = Point(200, 112000 + 10);
    V.RubberBandSelect();
    ASSERT_EQ(V.Selection->Count(), 2);
    EXPECT_EQ(V.Selection->Get(0), 2100);
    EXPECT_EQ(V.Selection->Get(1), 2101);
    EXPECT_EQ(V.IdxItem, 2100);
}

// A margin larger than a cell must not cut the scan short: every row the band covers counts.
TEST(ViewHitTest, BandReachesItsLastRowWhateverTheMargin)
{
    TTestView V;
    V.SetClient(400, 400);
    V.SetColumns("200");
    V.SetCellOffset(50);
    V.SetCellSpace(0);
    V.SetCellHeight(20);
    V.SetUseAsList(true);
    V.Fill(10);
    V.CalcView(false);
    // Rows 0 .. 3 span y 0 .. 80 in selection space; the band ends inside row 3.
    V.SelStart = Point(60, 5);
    V.SelEnd = Point(100, 75);
    V.RubberBandSelect();
    EXPECT_EQ(V.Selection->Count(), 4);
}

TEST(ViewHitTest, EmptyViewMissesEverywhere)
{
    TTestView V;
    V.SetClient(500, 400);
    V.CalcView(false);
    V.Selection->Add(5);
    EXPECT_EQ(V.ItemAtXY(Point(20, 20), false), -1);
    EXPECT_EQ(V.IdxAtXY(Point(20, 20), true), -1);
    V.SelStart = Point(0, 0);
    V.SelEnd = Point(300, 300);
    V.RubberBandSelect();
    EXPECT_EQ(V.Selection->Count(), 1) << "an empty view leaves the selection alone";
}

} // namespace

// The item view's mouse handling, driven by Qt mouse events on a shown view: click selection
// in every shift state, the rubber band's automatic scroll, item drops, column resizing and
// header clicks, drag-to-scroll inertia, hot tracking and the pointer leaving.
#include <gtest/gtest.h>

#include "platform/System.h"
#include "support/ViewInput.h"

namespace {

// A grid of 10 cells in 4 columns (values 100 .. 109); (5, 5) is the empty left margin.
constexpr int Empty = -1;

struct TStep {
    int Cell;
    Qt::KeyboardModifiers Mods = {};
    Qt::MouseButton Button = Qt::LeftButton;
};

struct TPressCase {
    const char* Name;
    bool Multi;
    std::vector<TStep> Before; // clicks that set the stage
    TStep Press;
    bool Double;               // the press is the second press of a double click
    std::vector<Int64> Selection;
    int Selected;
    std::vector<int> Selecting; // OnSelecting counts reported by the press
    std::vector<std::string> Told; // owner events of the press, without coordinates
    bool Band;
};

class PressSelection : public ::testing::TestWithParam<TPressCase> {};

TEST_P(PressSelection, SelectsAndReportsAsTheShiftStateSays)
{
    const TPressCase& C = GetParam();
    TViewInput T(10);
    T.V->SetMultipleSelection(C.Multi);
    auto PointOf = [&](int Cell) { return Cell == Empty ? Point(5, 5) : T.Cell(Cell); };
    for (const TStep& S : C.Before)
        T.Click(PointOf(S.Cell), S.Mods, S.Button);
    T.Forget();

    if (C.Double)
        T.DoublePress(PointOf(C.Press.Cell));
    else
        T.Press(PointOf(C.Press.Cell), C.Press.Mods, C.Press.Button);

    EXPECT_EQ(T.Sel(), C.Selection);
    EXPECT_EQ(T.V->Selected(), C.Selected);
    EXPECT_EQ(T.V->FLastIndex, C.Selected);
    EXPECT_EQ(T.Selecting, C.Selecting);
    std::vector<std::string> Told;
    for (const std::string& L : T.Log)
        Told.push_back(L.substr(0, L.find(' ', 5)));
    EXPECT_EQ(Told, C.Told);
    EXPECT_EQ(T.V->Selecting, C.Band);
}

const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

INSTANTIATE_TEST_SUITE_P(
    Cases, PressSelection,
    ::testing::Values(
        TPressCase{"SinglePressOnEmptySpaceClearsAndStartsNoBand", false, {{3}}, {Empty}, false, {}, -1, {0}, {"down 0"}, false},
        TPressCase{"MultiPressOnEmptySpaceStartsABandFromNothing", true, {{3}, {5, Ctrl}}, {Empty, Ctrl}, false, {}, -1, {0}, {"down 0"}, true},
        TPressCase{"ShiftClickWithNothingFocusedSpansFromTheFirstCell", true, {}, {5, Shift}, false, {100, 101, 102, 103, 104, 105}, 5, {6}, {"down 0"}, false},
        TPressCase{"ShiftClickSpansFromThePreviousClickInPositionOrder", true, {{6}}, {3, Shift}, false, {103, 104, 105, 106}, 3, {4}, {"down 0"}, false},
        TPressCase{"CtrlClickOnASelectedCellRemovesOnlyIt", true, {{1}, {2, Ctrl}, {3, Ctrl}}, {2, Ctrl}, false, {101, 103}, 2, {2}, {"down 0"}, false},
        TPressCase{"CtrlClickAddsAnUnselectedCell", true, {{1}}, {3, Ctrl}, false, {101, 103}, 3, {2}, {"down 0"}, false},
        TPressCase{"PlainClickInsideAMultipleSelectionKeepsIt", true, {{1}, {3, Shift}}, {2}, false, {101, 102, 103}, 2, {3}, {"down 0"}, false},
        TPressCase{"PlainClickOutsideTheSelectionReplacesIt", true, {{1}, {3, Shift}}, {5}, false, {105}, 5, {1}, {"down 0"}, false},
        TPressCase{"ShiftCtrlWithoutItemDraggingOnlyMovesTheFocus", true, {{1}, {3, Ctrl}}, {6, Shift | Ctrl}, false, {101, 103}, 6, {2}, {"down 0"}, false},
        TPressCase{"SingleSelectionIgnoresModifiers", false, {{1}}, {3, Ctrl}, false, {103}, 3, {1}, {"down 0"}, false},
        TPressCase{"RightButtonSelects", true, {{1}}, {4, {}, Qt::RightButton}, false, {104}, 4, {1}, {"down 1"}, false},
        TPressCase{"MiddleButtonChangesNothingButIsReported", true, {{1}}, {4, {}, Qt::MiddleButton}, false, {101}, 1, {}, {"down 2"}, false},
        TPressCase{"SecondPressOfADoubleClickIsIgnored", true, {{1}}, {4}, true, {101}, 1, {}, {"dblclick", "up"}, false}),
    [](const ::testing::TestParamInfo<TPressCase>& I) { return std::string(I.param.Name); });

TEST(Press, PressOnAPartlyVisibleCellScrollsItInAndReportsThePointOnTheMovedContent)
{
    TViewInput T(10);
    // Row 2 spans content y 230 .. 329 in a client 300 high: the press scrolls by 31.
    const TPoint P = Point(T.Cell(8).X, 250);
    T.Press(P);
    EXPECT_EQ(T.V->VertScrollPos(), 31);
    EXPECT_EQ(T.Log, std::vector<std::string>{"down 0 " + std::to_string(P.X) + ",219"});
}

// Scrolled down, then made tall enough for everything: the hidden bar keeps no offset, so a
// press is reported where it happened and the host reads a scroll position of 0.
TEST(Press, AfterTheBarIsHiddenNothingIsScrolled)
{
    TViewInput T(10);
    T.V->sbVert->SetPosition(40);
    T.V->SetBounds(0, 0, 480, 400);
    T.Settle();
    ASSERT_FALSE(T.V->vsbVisible);
    EXPECT_EQ(T.V->VertScrollPos(), 0);
    const TPoint P = T.Cell(0);
    T.Press(P);
    EXPECT_EQ(T.Log, std::vector<std::string>{"down 0 " + std::to_string(P.X) + "," + std::to_string(P.Y)});
    T.Key(Qt::Key_PageDown);
    T.V->SetAtTop(-1, 4);
    EXPECT_EQ(T.V->VertScrollPos(), 0);
}

TEST(Press, PressOnAnEmptyViewOnlyTakesTheFocus)
{
    TViewInput T(0);
    T.V->SetMultipleSelection(true);
    T.Press(Point(5, 5));
    EXPECT_TRUE(T.V->hasFocus());
    EXPECT_TRUE(T.Log.empty());
    EXPECT_TRUE(T.Selecting.empty());
    EXPECT_FALSE(T.V->SelTimer->Enabled());
}

// A single-selection press on empty space runs the timer for one tick, which stops it.
TEST(Press, SingleSelectionTimerStopsAfterOneTick)
{
    TViewInput T(10);
    T.Press(Point(5, 5));
    ASSERT_TRUE(T.V->SelTimer->Enabled());
    T.Tick();
    EXPECT_FALSE(T.V->SelTimer->Enabled());
    EXPECT_TRUE(T.Sel().empty());
}

struct TBandCase {
    const char* Name;
    int StartPos;
    int MoveY;
    bool Shift;
    std::vector<int> Positions; // vertical position after each tick
    int Selected;               // cells in the selection at the end
};

class BandAutoScroll : public ::testing::TestWithParam<TBandCase> {};

// 100 cells in 4 columns: 25 rows, content 2760 high, client 300: the range ends at 2460.
TEST_P(BandAutoScroll, ScrollsBySquaredDistancePerTickAndStopsAtTheEnd)
{
    const TBandCase& C = GetParam();
    TViewInput T(100);
    T.V->SetMultipleSelection(true);
    T.V->sbVert->SetPosition(C.StartPos);
    T.V->Repaint();
    ASSERT_EQ(T.V->Range, 2460);
    const Qt::KeyboardModifiers Mods = C.Shift ? Qt::ShiftModifier : Qt::NoModifier;

    T.Press(Point(5, 5), Mods);
    // Far from the band's corner in x, inside the client; only y is outside.
    T.Move(Point(200, C.MoveY), Qt::LeftButton, Mods);
    ASSERT_TRUE(T.V->Selecting);
    T.Forget();

    std::vector<int> Positions;
    for (size_t I = 0; I < C.Positions.size(); ++I) {
        T.Tick();
        Positions.push_back(T.V->VertScrollPos());
        EXPECT_TRUE(T.V->SelTimer->Enabled());
    }
    EXPECT_EQ(Positions, C.Positions);
    // Every tick rebuilt the selection, also the ticks at the end of the range.
    EXPECT_EQ(T.Selecting.size(), C.Positions.size());
    EXPECT_EQ(T.V->Selection->Count(), C.Selected);

    T.Release(Point(200, C.MoveY), Mods);
    EXPECT_FALSE(T.V->Selecting);
    EXPECT_FALSE(T.V->SelTimer->Enabled());
    EXPECT_EQ(T.V->Selection->Count(), C.Selected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandAutoScroll,
    ::testing::Values(
        // 20 pixels below the client: 400 per tick; the last two columns lie right of x 200.
        TBandCase{"TwentyBelow", 0, 320, false, {400, 800, 1200, 1600, 2000, 2400, 2460, 2460}, 50},
        TBandCase{"TwentyBelowWithShift", 0, 320, true, {800, 1600, 2400, 2460, 2460}, 50},
        // 10 above: 100 per tick upward, down to 0; the band reaches from row 2 to the top.
        TBandCase{"TenAbove", 250, -10, false, {150, 50, 0, 0}, 6}),
    [](const ::testing::TestParamInfo<TBandCase>& I) { return std::string(I.param.Name); });

TEST(Band, AMoveWithoutTheLeftButtonEndsTheBandAndKeepsTheSelection)
{
    TViewInput T(10);
    T.V->SetMultipleSelection(true);
    T.Press(Point(5, 5));
    T.Move(Point(300, 200), Qt::LeftButton);
    EXPECT_EQ(T.Sel(), (std::vector<Int64>{100, 101, 102, 104, 105, 106}));
    T.Move(Point(300, 200));
    EXPECT_FALSE(T.V->Selecting);
    T.Tick();
    EXPECT_FALSE(T.V->SelTimer->Enabled());
    EXPECT_EQ(T.V->Selection->Count(), 6);
}

struct TDropCase {
    const char* Name;
    std::vector<Int64> Items;
    std::vector<int> SelectInOrder; // positions: a click, then Ctrl-clicks
    int DropCell;
    int DropDx; // from the cell's left edge: 20 is its left half, 80 its right half
    std::vector<Int64> After;
    bool Modified;
};

class ItemDrop : public ::testing::TestWithParam<TDropCase> {};

TEST_P(ItemDrop, MovesTheSelectedItemsInTheirSelectionOrder)
{
    const TDropCase& C = GetParam();
    TViewInput T(0);
    T.V->SetMultipleSelection(true);
    T.V->SetItemDragging(true);
    for (Int64 V : C.Items)
        T.V->Items->Add(V);
    T.V->CalcView(false);
    T.Settle();
    for (size_t I = 0; I < C.SelectInOrder.size(); ++I)
        T.Click(T.Cell(C.SelectInOrder[I]), I == 0 ? Qt::NoModifier : Qt::ControlModifier);
    const int FocusedBefore = T.V->Selected();
    const std::vector<Int64> SelectionBefore = T.Sel();
    T.Forget();

    const Qt::KeyboardModifiers Drag = Qt::ShiftModifier | Qt::ControlModifier;
    T.Press(T.Cell(C.SelectInOrder[0]), Drag); // picks the selection up: nothing else happens
    EXPECT_TRUE(T.Log.empty());
    EXPECT_TRUE(T.Selecting.empty());
    const TPoint At = T.CellAt(C.DropCell, C.DropDx);
    T.Move(At, Qt::LeftButton, Drag);
    EXPECT_TRUE(T.V->FItemArrange);
    T.Release(At, Drag);

    EXPECT_EQ(T.ItemValues(), C.After);
    EXPECT_EQ(T.V->Modified(), C.Modified);
    EXPECT_EQ(T.Sel(), SelectionBefore);
    EXPECT_EQ(T.V->Selected(), FocusedBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemDrop,
    ::testing::Values(
        TDropCase{"SevenTwoFiveBeforeTheFirst", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 2, 5}, 0, 20, {7, 2, 5, 0, 1, 3, 4, 6, 8, 9}, true},
        TDropCase{"BeforeTheLastOfTheDraggedKeepsTheOrder", {'A', 'B', 'C', 'D', 'E'}, {1, 2}, 2, 20, {'A', 'B', 'C', 'D', 'E'}, true},
        TDropCase{"OnTheRightHalfGoesAfterTheCell", {'A', 'B', 'C', 'D', 'E'}, {1, 2}, 4, 80, {'A', 'D', 'E', 'B', 'C'}, true},
        TDropCase{"SelectionOrderNotDisplayOrder", {'A', 'B', 'C', 'D', 'E'}, {2, 1}, 0, 20, {'C', 'B', 'A', 'D', 'E'}, true},
        TDropCase{"InTheGapBetweenCellsDropsNothing", {'A', 'B', 'C', 'D', 'E'}, {1, 2}, 0, 105, {'A', 'B', 'C', 'D', 'E'}, false}),
    [](const ::testing::TestParamInfo<TDropCase>& I) { return std::string(I.param.Name); });

// A list with a header: columns 150 and 87, rows 20 high, the header 22 high.
void MakeList(TViewInput& T)
{
    T.V->SetColumns("150,87");
    T.V->SetUseAsList(true);
    T.V->SetCellHeight(20);
    T.V->SetCellSpace(2);
    T.V->SetHeaderVisible(true);
    T.V->CalcView(false);
    T.Settle();
}

struct TResizeCase {
    int Dx;
    const char* Columns;
    int CellWidth;
};

class ColumnResize : public ::testing::TestWithParam<TResizeCase> {};

TEST_P(ColumnResize, DraggingTheRightEdgeSetsTheWidthButNeverBelowTwo)
{
    const TResizeCase& C = GetParam();
    TViewInput T(5);
    MakeList(T);
    // Column 0 ends at x 10 + 150.
    T.Move(Point(158, 10));
    EXPECT_EQ(T.V->Cursor(), crHSplit);
    EXPECT_EQ(T.V->FDragColumn, 0);
    T.Press(Point(158, 10));
    T.Move(Point(158 + C.Dx, 10), Qt::LeftButton);
    EXPECT_EQ(T.V->Columns(), C.Columns);
    EXPECT_EQ(T.V->CellWidth(), C.CellWidth);
    T.Release(Point(158 + C.Dx, 10));
    EXPECT_FALSE(T.V->FDragging);
    EXPECT_EQ(T.V->FDragColumn, -1);
    EXPECT_TRUE(T.Sel().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnResize,
                         ::testing::Values(TResizeCase{30, "180, 87", 267}, TResizeCase{-100, "50, 87", 137},
                                           TResizeCase{-148, "2, 87", 89}, TResizeCase{-149, "2, 87", 89},
                                           TResizeCase{-500, "2, 87", 89}));

TEST(Header, HoverFindsTheHotColumnAndEdgesAndAPressOnItClicksIt)
{
    TViewInput T(5);
    MakeList(T);
    std::vector<int> Clicked;
    T.V->SetOnHeaderClick([&](TObject*, int Column) { Clicked.push_back(Column); });

    T.Move(Point(200, 10)); // inside column 1, far from every edge
    EXPECT_EQ(T.V->FHeaderHot, 1);
    EXPECT_EQ(T.V->FHeaderState, svHot);
    EXPECT_EQ(T.V->Cursor(), crDefault);
    T.Move(Point(163, 10)); // just right of column 0's edge: the edge, and column 1 is hot
    EXPECT_EQ(T.V->FDragColumn, 0);
    EXPECT_EQ(T.V->FHeaderHot, 1);
    EXPECT_EQ(T.V->Cursor(), crHSplit);

    T.Move(Point(200, 10));
    T.Forget();
    T.Press(Point(200, 10));
    EXPECT_EQ(Clicked, std::vector<int>{1});
    EXPECT_EQ(T.V->FHeaderState, svSelected);
    EXPECT_TRUE(T.Log.empty()); // no OnMouseDown for the header
    EXPECT_TRUE(T.Selecting.empty());
    T.Move(Point(60, 10), Qt::LeftButton); // held: ignored
    EXPECT_EQ(T.V->FHeaderHot, 1);
    EXPECT_EQ(T.V->FHeaderState, svSelected);
    T.Release(Point(60, 10));
    EXPECT_EQ(T.V->FHeaderState, svSelected); // until the next free move
    T.Move(Point(60, 10));
    EXPECT_EQ(T.V->FHeaderHot, 0);
    EXPECT_EQ(T.V->FHeaderState, svHot);

    // Below the header the hot column goes and the rows are hot-tracked.
    T.Move(Point(60, 22 + 10 + 22 + 5));
    EXPECT_EQ(T.V->FHeaderHot, -1);
    EXPECT_EQ(T.V->HotIdx, 1);
}

struct TFlickCase {
    const char* Name;
    Cardinal DownTick;
    Cardinal UpTick;
    int Dy; // pointer movement; dragging up scrolls the content up (position grows)
    std::vector<int> Steps; // position change at every tick until the timer stops
};

class DragToScroll : public ::testing::TestWithParam<TFlickCase> {};

TEST_P(DragToScroll, AQuickFlickCarriesOnAndSlowsDown)
{
    const TFlickCase& C = GetParam();
    TViewInput T(100);
    T.V->ScrollMode = true;
    T.V->sbVert->SetPosition(1000);
    Cardinal Now = C.DownTick;
    SetTickCountSource([&] { return Now; });

    T.Press(Point(200, 250));
    T.Move(Point(200, 250 + C.Dy), Qt::LeftButton);
    EXPECT_EQ(T.V->VertScrollPos(), 1000 - C.Dy);
    EXPECT_TRUE(T.Sel().empty());
    Now = C.UpTick;
    T.Release(Point(200, 250 + C.Dy));
    SetTickCountSource({});
    EXPECT_TRUE(T.Log.empty()); // drag-to-scroll tells the owner nothing

    std::vector<int> Steps;
    while (T.V->SelTimer->Enabled() && Steps.size() < 50) {
        const int Before = T.V->VertScrollPos();
        T.Tick();
        Steps.push_back(std::abs(T.V->VertScrollPos() - Before));
        if (C.Dy > 0) { // dragged down: the inertia goes on upward
            EXPECT_LE(T.V->VertScrollPos(), Before);
        }
    }
    EXPECT_EQ(Steps, C.Steps);
}

const std::vector<int> Flick60 = {60, 50, 41, 33, 26, 20, 15, 11, 7, 4, 2, 1};

INSTANTIATE_TEST_SUITE_P(
    Cases, DragToScroll,
    ::testing::Values(TFlickCase{"UpwardFlick", 1000, 1100, -60, Flick60},
                      TFlickCase{"DownwardFlick", 1000, 1174, 60, Flick60},
                      TFlickCase{"SlowDragStopsAtRelease", 1000, 1175, -60, {}},
                      TFlickCase{"NoMovementScrollsNothing", 1000, 1050, 0, {0}},
                      TFlickCase{"WrappedTickCounter", 4294967290u, 50, -60, Flick60}),
    [](const ::testing::TestParamInfo<TFlickCase>& I) { return std::string(I.param.Name); });

TEST(Flick, ANewPressStopsTheInertia)
{
    TViewInput T(100);
    T.V->ScrollMode = true;
    SetTickCountSource([] { return Cardinal(5000); });
    T.Press(Point(200, 250));
    T.Move(Point(200, 190), Qt::LeftButton);
    T.Release(Point(200, 190));
    ASSERT_TRUE(T.V->SelTimer->Enabled());
    T.Tick();
    T.Press(Point(200, 250));
    SetTickCountSource({});
    EXPECT_FALSE(T.V->SelTimer->Enabled());
}

TEST(HotTracking, FollowsThePointerAndEndsWhenItLeaves)
{
    TViewInput T(10);
    std::vector<TPoint> Moves;
    T.V->SetOnMouseMove([&](TObject*, TShiftState, int X, int Y) { Moves.push_back(Point(X, Y)); });
    T.Move(T.Cell(2));
    EXPECT_EQ(T.V->HotIdx, 2);
    T.Move(Point(5, 5));
    EXPECT_EQ(T.V->HotIdx, -1);
    T.Move(T.Cell(5));
    EXPECT_EQ(T.V->HotIdx, 5);
    T.Leave();
    EXPECT_EQ(T.V->HotIdx, -1);
    EXPECT_EQ(Moves.size(), 3u);

    T.V->SetHotTracking(false);
    T.Move(T.Cell(6));
    EXPECT_EQ(T.V->HotIdx, -1);
    EXPECT_EQ(Moves.size(), 4u); // still reported
}

} // namespace

// The item view's model and layout: properties and their side effects, the column list, the
// tint tables, the grid and list layouts with their scroll bars, the wheel and scrolling a cell
// into view.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/System.h"
#include "support/TestView.h"

namespace {

// Read once at start-up, so the expected widths below follow the platform's bar width. Only the
// grid test pins it, to 17 pixels; the worked numbers in these comments use that value.
const int W = GetSystemMetrics(SM_CXVSCROLL);

// --- Model -------------------------------------------------------------------------------------

TEST(ViewModel, StartsWithTheDocumentedValues)
{
    TTestView V;
    EXPECT_EQ(V.Width(), 185);
    EXPECT_EQ(V.Height(), 82);
    EXPECT_EQ(V.CellWidth(), 150);
    EXPECT_EQ(V.CellHeight(), 150);
    EXPECT_EQ(V.CellOffset(), 10);
    EXPECT_EQ(V.CellSpace(), 10);
    EXPECT_EQ(V.HeaderHeight(), 22);
    EXPECT_TRUE(V.HotTracking());
    EXPECT_TRUE(V.CellSelect());
    EXPECT_EQ(V.Color(), clWindow);
    EXPECT_EQ(V.ColorLines(), clSilver);
    // ColorSel holds a resolved RGB value from the start, whereas Color keeps the symbolic
    // clWindow. The expected value therefore goes through ColorToRGB.
    EXPECT_EQ(V.ColorSel(), ColorToRGB(clHighlight));
    EXPECT_EQ(V.BorderStyle(), bsSingle);
    EXPECT_EQ(V.WindowEdgeWidth(), 2) << "a single border is a sunken client edge";
    EXPECT_EQ(V.Selected(), -1);
    EXPECT_EQ(V.HotIdx, -1);
    EXPECT_EQ(V.ViewIdx, -1);
    // A fresh view starts IdxItem at 0, but Clear sets it to -1, so the two states are not
    // interchangeable.
    EXPECT_EQ(V.IdxItem, 0);
    EXPECT_EQ(V.FLastIndex, 0);
    EXPECT_EQ(V.FDragColumn, -1);
    EXPECT_TRUE(V.ShowHint());
    EXPECT_FALSE(V.ParentFont());
    EXPECT_FALSE(V.SelTimer->Enabled());
    EXPECT_EQ(V.SelTimer->Interval(), 15);
    EXPECT_FALSE(V.pnlVert->Visible());
    EXPECT_FALSE(V.pnlHorz->Visible());
    EXPECT_FALSE(V.pnlDummy->Visible());
    EXPECT_EQ(V.pnlVert->Width(), W);
    EXPECT_EQ(V.pnlHorz->Height(), GetSystemMetrics(SM_CXHSCROLL));
    EXPECT_EQ(V.FMainBmp->PixelFormat(), pf24bit);
}

// ReadBack differs from Text wherever parsing normalises the input: the getter joins the parsed
// widths with a comma and one space.
struct ColumnsCase {
    const char* Text;
    std::vector<int> Widths;
    const char* ReadBack;
};

// An empty text gives no columns, and a trailing comma adds none, but a leading or doubled comma
// yields a column of width 0. Line breaks separate like commas, with \r\n counting as one break. A
// piece that is not a whole number in int range becomes 0 instead of being cut short: "12abc"
// gives 0, not 12.
TEST(ViewModel, ColumnsParseAndFormat)
{
    const ColumnsCase Cases[] = {
        {"", {}, ""},
        {"150,150", {150, 150}, "150, 150"},
        {"40 ,x, 7", {40, 0, 7}, "40, 0, 7"},
        {"80,", {80}, "80"},
        {",80", {0, 80}, "0, 80"},
        {"5,,6", {5, 0, 6}, "5, 0, 6"},
        {" -3 ,\t+4", {-3, 4}, "-3, 4"},
        {"1\r\n2\n3", {1, 2, 3}, "1, 2, 3"},
        {"12abc,99999999999", {0, 0}, "0, 0"},
        {"+-3,++4,-+5,+", {0, 0, 0, 0}, "0, 0, 0, 0"}, // one sign at most
    };
    for (const ColumnsCase& C : Cases) {
        TTestView V;
        // 77 is neither the default width of 150 nor the sum of any case, so a SetColumns that
        // touched the cell width would show up.
        V.SetCellWidth(77);
        V.SetColumns(C.Text);
        EXPECT_EQ(V.FColumns, C.Widths) << C.Text;
        int Sum = 0;
        for (int X : C.Widths)
            Sum += X;
        // The sum takes the widths as parsed, negative ones included: "-3, 4" makes a list width
        // of 1.
        EXPECT_EQ(V.FListWidth, Sum) << C.Text;
        EXPECT_EQ(V.Columns(), C.ReadBack) << C.Text;
        EXPECT_EQ(V.CellWidth(), 77) << "writing Columns leaves the cell width";
    }
}

TEST(ViewModel, ColumnSizeAndListMode)
{
    TTestView V;
    V.SetColumns("40,60");
    EXPECT_EQ(V.GetColumnSize(-1), -1);
    EXPECT_EQ(V.GetColumnSize(0), 40);
    EXPECT_EQ(V.GetColumnSize(1), 60);
    EXPECT_EQ(V.GetColumnSize(2), -1);
    // Switching list mode on sets the cell width to the sum of the columns, here 40 + 60. Writing
    // Columns alone does not.
    V.SetUseAsList(true);
    EXPECT_EQ(V.CellWidth(), 100);

    // With no columns the sum is 0, and it still replaces the default width of 150. Leaving list
    // mode restores nothing: the 55 written in between stays.
    TTestView Empty;
    Empty.SetUseAsList(true);
    EXPECT_EQ(Empty.CellWidth(), 0);
    Empty.SetCellWidth(55);
    Empty.SetUseAsList(false);
    EXPECT_EQ(Empty.CellWidth(), 55);
}

// Each table maps a channel value v to v + ((c - v) >> 3), where c is the selection colour's byte
// for that channel. The shift rounds down, also for negative differences: red 128 toward 51 gives
// -77 >> 3 = -10, hence 118, where a division truncating toward zero would give 119.
TEST(ViewModel, TintTablesMoveOneEighthTowardTheSelectionColour)
{
    TTestView V;
    // TColor keeps red in the lowest byte, so 0xFF9933 means red 0x33, green 0x99 and blue 0xFF.
    V.SetColorSel(0xFF9933);
    EXPECT_EQ(V.ColorSel(), 0xFF9933);
    const int In[] = {0, 128, 255};
    const int R[] = {6, 118, 229}, G[] = {19, 131, 242}, B[] = {31, 143, 255};
    for (int K = 0; K < 3; ++K) {
        EXPECT_EQ(V.Ra[In[K]], R[K]);
        EXPECT_EQ(V.Ga[In[K]], G[K]);
        EXPECT_EQ(V.Ba[In[K]], B[K]);
    }
    // The colour's own bytes are fixed points.
    EXPECT_EQ(V.Ra[0x33], 0x33);
    EXPECT_EQ(V.Ga[0x99], 0x99);
    EXPECT_EQ(V.Ba[0xFF], 0xFF);
}

TEST(ViewModel, SystemSelectionColourIsResolvedWhenWritten)
{
    // The system colour outlives this test, so it is saved here and put back at the end. The
    // checks in between are EXPECTs because a failing ASSERT would return early and skip the
    // restore.
    const TColor Saved = ColorToRGB(clHighlight);
    SetSysColor(COLOR_HIGHLIGHT, 0x102030);
    TTestView V;
    V.SetColorSel(clHighlight);
    SetSysColor(COLOR_HIGHLIGHT, 0x405060);
    EXPECT_EQ(V.ColorSel(), 0x102030);
    // The tint tables were built from the resolved colour too: red 0x30 is 48, and an eighth of
    // the way from 0 is 6.
    EXPECT_EQ(V.Ra[0], 0x30 >> 3);
    SetSysColor(COLOR_HIGHLIGHT, Saved);
}

// Every recreation of the window asks for the creation parameters again.
class TRecreateCounter : public TTestView {
public:
    int Recreated = 0;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        ++Recreated;
        TTestView::CreateParams(Params);
    }
};

TEST(ViewModel, BorderStyleRecreatesTheWindowOnlyWhenItChanges)
{
    TRecreateCounter V;
    V.SetBounds(0, 0, 100, 80);
    EXPECT_EQ(V.ClientWidth(), 96) << "a single border is a sunken edge";
    // Counting starts here, so any window creation caused by the set-up above is left out.
    V.Recreated = 0;
    V.SetBorderStyle(bsSingle);
    EXPECT_EQ(V.Recreated, 0);
    V.SetBorderStyle(bsNone);
    EXPECT_EQ(V.Recreated, 1);
    EXPECT_EQ(V.ClientWidth(), 100);
    EXPECT_EQ(V.ClientHeight(), 80);
    V.SetBorderStyle(bsNone);
    EXPECT_EQ(V.Recreated, 1);
    // Without the 3-D look a single border is a plain one-pixel line.
    V.SetBorderStyle(bsSingle);
    // The sunken edge takes 2 pixels a side and leaves 96 of 100; the flat line takes 1 a side and
    // leaves 98.
    V.SetCtl3D(false);
    EXPECT_EQ(V.ClientWidth(), 98);
}

// FUpdating is a flag, not a counter: one EndUpdate cancels any number of BeginUpdate calls. Code
// that brackets a call which has its own brackets is no longer updating once that call returns.
TEST(ViewModel, UpdateBracketsDoNotNest)
{
    TTestView V;
    V.BeginUpdate();
    V.BeginUpdate();
    EXPECT_TRUE(V.FUpdating);
    V.EndUpdate();
    EXPECT_FALSE(V.FUpdating);
}

TEST(ViewModel, ClearResetsPositionsAndLaysOutEvenWhenEmpty)
{
    TTestView V;
    V.SetClient(337, 494);
    V.Fill(10);
    V.CalcView(false);
    V.sbVert->SetPosition(300);
    V.Selection->Add(3);
    // These fields are written directly to give each a value that Clear must visibly reset,
    // without running any setter's side effects.
    V.IdxItem = 2;
    V.FSelected = 4;
    V.HotIdx = 5;
    V.FModified = true;
    V.Clear();
    EXPECT_EQ(V.Items->Count(), 0);
    EXPECT_EQ(V.Selection->Count(), 0);
    EXPECT_EQ(V.VertScrollPos(), 0);
    EXPECT_EQ(V.IdxItem, -1);
    EXPECT_EQ(V.Selected(), -1);
    EXPECT_EQ(V.HotIdx, -1);
    EXPECT_FALSE(V.Modified());
    EXPECT_EQ(V.sbVert->PageSize(), 0);
    EXPECT_FALSE(V.pnlVert->Visible());
    EXPECT_EQ(V.FCtrlSize, 0);

    // The view is already empty here, so this shows that Clear resets its state even when there
    // are no items to remove.
    V.IdxItem = 7;
    V.Clear();
    EXPECT_EQ(V.IdxItem, -1);
}

// --- Grid layout -------------------------------------------------------------------------------

struct Placement {
    bool Auto;
    bool Center;
    int Left;
};

// Cells repeat every 150 + 10 = 160 pixels, so ten rows plus the top offset of 10 make 1610. With
// 17-pixel bars the expected left edges are 10, 93 and 85: CenterView centres in the whole client
// of 337, CellAutoAdj in the 320 left beside the bar.
TEST(ViewLayout, GridOfTenItemsIn337x494)
{
    // One column: (337 - 20 - W) div 160.
    const Placement Cases[] = {{false, false, 10}, {false, true, (337 - 150) / 2}, {true, false, ((337 - W) - 150) / 2}};
    for (const Placement& P : Cases) {
        TTestView V;
        V.SetClient(337, 494);
        V.SetCellAutoAdj(P.Auto);
        V.SetCenterView(P.Center);
        V.Fill(10);
        V.CalcView(false);
        SCOPED_TRACE(P.Left);
        EXPECT_TRUE(V.VtScrollbar());
        EXPECT_TRUE(V.vsbVisible);
        EXPECT_TRUE(V.pnlVert->Visible());
        EXPECT_FALSE(V.hsbVisible);
        EXPECT_FALSE(V.pnlDummy->Visible());
        EXPECT_EQ(V.FCtrlSize, W);
        EXPECT_EQ(V.ViewColumns, 1);
        EXPECT_EQ(V.ImgWidth, 160);
        EXPECT_EQ(V.ImgHeight, 160);
        EXPECT_EQ(V.Range, 1610 - 494);
        EXPECT_EQ(V.sbVert->Min(), 0);
        EXPECT_EQ(V.sbVert->Max(), 1610);
        // The page is one more than the visible height because the bar's last position is Max -
        // PageSize + 1: 1610 - 495 + 1 = 1116, which is Range.
        EXPECT_EQ(V.sbVert->PageSize(), 495);
        EXPECT_EQ(V.sbVert->SmallChange(), 160);
        EXPECT_EQ(V.sbVert->LargeChange(), 494);
        EXPECT_EQ(V.sbVert->MaxPosition(), V.Range) << "the bar reaches exactly Range";
        EXPECT_EQ(V.CellColSize, 337 - W);
        // Rows start at 10, 170, 330 and 490, so the fourth begins just inside the client of 494
        // and counts although only a sliver shows.
        EXPECT_EQ(V.ViewRows, 4);
        EXPECT_EQ(V.GetItemRect(-1, 0).Left, P.Left);
        EXPECT_EQ(V.GetItemRect(-1, 0).Top, 10);
    }
    EXPECT_EQ(W, 17) << "the figures above match the worked example only with 17-pixel bars";
}

TEST(ViewLayout, ContentThatFitsShowsNoBarAndIgnoresTheWheel)
{
    TTestView V;
    V.SetClient(337, 494);
    // Three rows need 3 * 160 + 10 = 490 of the 494 pixels, so this is the largest count that fits
    // in one column.
    V.Fill(3);
    V.CalcView(false);
    EXPECT_FALSE(V.vsbVisible);
    EXPECT_FALSE(V.pnlVert->Visible());
    EXPECT_EQ(V.FCtrlSize, 0);
    EXPECT_EQ(V.ViewColumns, 1);
    // The wheel message still counts as handled when there is nothing to scroll.
    EXPECT_TRUE(V.DoMouseWheel(TShiftState(), -120, Point(5, 5)));
    EXPECT_EQ(V.VertScrollPos(), 0);
}

TEST(ViewLayout, ClientNarrowerThanOneCellStillHasOneColumn)
{
    // (100 - 20) div 160 is 0, which the layout must raise to 1 so that later divisions by the
    // column count work. Either way of centring gives (100 - 150) / 2 = -25.
    for (const bool Auto : {false, true}) {
        TTestView V;
        V.SetClient(100, 400);
        V.SetCellAutoAdj(Auto);
        V.SetCenterView(!Auto);
        V.Fill(2);
        V.CalcView(false);
        EXPECT_EQ(V.ViewColumns, 1);
        // Half the shortfall of 50 pixels on the left.
        EXPECT_EQ(V.GetItemRect(-1, 0).Left, -25) << Auto;
    }
}

TEST(ViewLayout, ItemRectIsRowAndColumnOfThePosition)
{
    TTestView V;
    V.SetClient(520, 300);
    V.Fill(12);
    V.CalcView(false);
    ASSERT_EQ(V.ViewColumns, 3);
    // Position 7 in three columns is row 2, column 1. Right is Left + 150, but Bottom is Top +
    // 149, one less than the cell height.
    const TRect R = V.GetItemRect(0, 7);
    EXPECT_EQ(R, Rect(10 + 160, 10 + 2 * 160, 10 + 160 + 150, 10 + 2 * 160 + 149));
    // Positions beyond the last item give where such a cell would lie.
    EXPECT_EQ(V.GetItemRect(0, 13).Top, 10 + 4 * 160);
}

TEST(ViewLayout, EmptyViewKeepsItsPositionAndProducesNoRectangle)
{
    TTestView V;
    V.SetClient(337, 494);
    V.Fill(10);
    V.CalcView(false);
    V.sbVert->SetPosition(200);
    // Emptying Items directly leaves the scroll position alone, unlike Clear on the view, which
    // sets it to 0.
    V.Items->Clear();
    V.CalcView(false);
    EXPECT_FALSE(V.pnlVert->Visible());
    EXPECT_EQ(V.GetItemRect(-1, 3), TRect{});
    // A nonzero value is planted so that the reset to 0 can be seen even though nothing scrolls.
    V.YAdjOff = 9;
    V.SetInView(-1, 3);
    EXPECT_EQ(V.YAdjOff, 0);
    EXPECT_EQ(V.VertScrollPos(), 200);
    V.YAdjOff = 9;
    V.SetAtTop(-1, 3);
    EXPECT_EQ(V.YAdjOff, 0);
    EXPECT_EQ(V.VertScrollPos(), 200);
    V.UpdateView();
    EXPECT_EQ(V.VertScrollPos(), 200);
}

// CalcView has not run, so the column count is still 0. Hit tests answer -1, and a cell's
// rectangle falls back to the first row, with its top at CellOffset.
TEST(ViewLayout, ItemsFilledBeforeAnyLayoutAreNotDividedByZero)
{
    TTestView V;
    V.SetClient(337, 494);
    V.Fill(5);
    EXPECT_EQ(V.ItemAtXY(Point(20, 20), false), -1);
    EXPECT_EQ(V.ItemCloseToXY(20, 20), -1);
    EXPECT_EQ(V.GetItemRect(-1, 1).Top, 10);
    V.SetInView(-1, 1);
    EXPECT_EQ(V.YAdjOff, 0);
}

// --- List layout -------------------------------------------------------------------------------

struct ListCase {
    int ClientW;
    int Rows;
    bool Center;
    bool Vert;
    bool Horz;
    int FirstLeft;
};

// The bars depend on each other. At width 313 a row of 306 fits, but 100 rows bring in the
// vertical bar, which leaves 296 and so forces the horizontal one as well. Centring gives (313 -
// 300) / 2 = 6 while the row fits and falls back to CellOffset when it does not.
TEST(ViewLayout, ListModeBars)
{
    // List width 300, CellOffset 3, CellSpace 0: a row needs 306 pixels.
    const ListCase Cases[] = {
        {313, 5, false, false, false, 3},
        {313, 5, true, false, false, 6},
        {313, 100, true, true, true, 3},
        {250, 5, true, false, true, 3},
        {250, 100, false, true, true, 3},
    };
    for (const ListCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.ClientW << " x " << C.Rows << " rows, centred " << C.Center);
        TTestView V;
        V.SetClient(C.ClientW, 300);
        V.SetColumns("100, 200");
        V.SetCellOffset(3);
        V.SetCellSpace(0);
        V.SetCellHeight(17);
        V.SetCenterView(C.Center);
        V.SetUseAsList(true);
        V.Fill(C.Rows);
        V.CalcView(false);
        EXPECT_EQ(V.ViewColumns, 1);
        EXPECT_EQ(V.vsbVisible, C.Vert);
        EXPECT_EQ(V.hsbVisible, C.Horz);
        EXPECT_EQ(V.pnlHorz->Visible(), C.Horz);
        // The corner panel fills the square where both bars meet, so it shows only when both do.
        EXPECT_EQ(V.pnlDummy->Visible(), C.Vert && C.Horz);
        EXPECT_EQ(V.GetItemRect(-1, 0).Left, C.FirstLeft);
        if (C.Horz) {
            // For width 313 with both bars this is 296, giving a page of 297, a large change of 9
            // and a scroll range of 10.
            const int cw = C.ClientW - (C.Vert ? W : 0);
            EXPECT_EQ(V.sbHorz->width(), cw) << "the bar spans the client beside the corner";
            EXPECT_EQ(V.sbHorz->Max(), 306);
            EXPECT_EQ(V.sbHorz->PageSize(), cw + 1);
            EXPECT_EQ(V.sbHorz->SmallChange(), 1);
            EXPECT_EQ(V.sbHorz->LargeChange(), 306 - (cw + 1));
            EXPECT_EQ(V.maxXScroll, 306 - cw);
            EXPECT_EQ(V.sbHorz->MaxPosition(), V.maxXScroll);
        }
        // The visible height is the client height less CellOffset plus CellSpace. In the grid
        // tests those two are both 10 and cancel out. With 100 rows and both bars, 1703 - 280
        // leaves a range of 1423.
        if (C.Vert) {
            // The horizontal bar's strip is taken from the visible height.
            const int avail = 300 - 3 + 0 - (C.Horz ? GetSystemMetrics(SM_CXHSCROLL) : 0);
            EXPECT_EQ(V.Range, C.Rows * 17 + 3 - avail);
        }
    }
}

TEST(ViewLayout, HeaderTakesItsHeightFromTheVisibleArea)
{
    TTestView V;
    V.SetClient(337, 494);
    V.SetHeaderVisible(true);
    V.Fill(10);
    V.CalcView(false);
    // The header shortens the visible part, not the content: 1610 - 472 = 1138.
    EXPECT_EQ(V.Range, 1610 - (494 - 22));
    EXPECT_EQ(V.sbVert->PageSize(), 494 - 22 + 1);
}

// --- Scrolling ---------------------------------------------------------------------------------

class ScrolledGrid : public testing::Test {
protected:
    // Every test starts from a fresh view at position 0, with one column, a row step of 160 and a
    // Range of 1116.
    void SetUp() override
    {
        V.SetClient(337, 494);
        V.Fill(10);
        V.CalcView(false);
    }
    TTestView V;
};

// Only the sign of the delta counts, so -360 and -1 both move one row of 160 down. A delta of 0
// moves nothing and is reported as not handled.
TEST_F(ScrolledGrid, WheelMovesOneRowPerMessageWhateverTheDelta)
{
    EXPECT_TRUE(V.DoMouseWheel(TShiftState(), -360, Point(5, 5)));
    EXPECT_EQ(V.VertScrollPos(), 160);
    EXPECT_TRUE(V.DoMouseWheel(TShiftState(), -1, Point(5, 5)));
    EXPECT_EQ(V.VertScrollPos(), 320);
    EXPECT_TRUE(V.DoMouseWheel(TShiftState(), 720, Point(5, 5)));
    EXPECT_EQ(V.VertScrollPos(), 160);
    EXPECT_FALSE(V.DoMouseWheel(TShiftState(), 0, Point(5, 5)));
    EXPECT_EQ(V.VertScrollPos(), 160);
    // Twenty rows would be 3200 pixels, well past either end, so both loops finish on the clamped
    // limits.
    for (int I = 0; I < 20; ++I)
        V.DoMouseWheel(TShiftState(), -120, Point(5, 5));
    EXPECT_EQ(V.VertScrollPos(), V.Range);
    for (int I = 0; I < 20; ++I)
        V.DoMouseWheel(TShiftState(), 120, Point(5, 5));
    EXPECT_EQ(V.VertScrollPos(), 0);
}

// A negative first argument moves toward the end and a positive one toward the start; the second
// is a distance in pixels, clamped to 0 .. Range.
TEST_F(ScrolledGrid, ScrollMovesByValueWithinTheRange)
{
    EXPECT_EQ(V.Scroll(-1, 100), 1);
    EXPECT_EQ(V.VertScrollPos(), 100);
    V.Scroll(-1, 5000);
    EXPECT_EQ(V.VertScrollPos(), V.Range);
    V.Scroll(1, 5000);
    EXPECT_EQ(V.VertScrollPos(), 0);
}

struct InViewCase {
    int StartPos;
    int Idx;
    int EndPos;
};

// Cell 5 ends at 10 + 800 + 149 = 959, so from above it the view moves to 467, leaving two pixels
// under the cell. Cell 2 starts at 330 and is approached from below, so the view stops at 320.
// Cell 12 would need 1587 and is held at 1116.
TEST_F(ScrolledGrid, SetInViewScrollsAsLittleAsPossible)
{
    const InViewCase Cases[] = {
        {0, 1, 0},                          // fully visible already
        {0, 5, 10 + 5 * 160 + 149 - 494 + 2}, // from below: last row at avail - 2
        {600, 2, 10 + 2 * 160 - 10},          // from above: CellSpace below the top
        {600, 9, 10 + 9 * 160 + 149 - 494 + 2},
        {600, 12, V.Range},                   // beyond the last item: clamped by the bar
    };
    for (const InViewCase& C : Cases) {
        V.sbVert->SetPosition(C.StartPos);
        V.SetInView(-1, C.Idx);
        EXPECT_EQ(V.VertScrollPos(), C.EndPos) << C.Idx;
        // YAdjOff is the old position minus the new one. Added to a client y from before the
        // scroll, it gives where the same content lies now.
        EXPECT_EQ(V.YAdjOff, C.StartPos - C.EndPos) << C.Idx;
    }
    // An index of -1 scrolls nothing but still clears the offset left by the previous call.
    V.SetInView(-1, -1);
    EXPECT_EQ(V.YAdjOff, 0);
}

TEST_F(ScrolledGrid, SetInViewWithHeaderShowsTheWholeCell)
{
    V.SetHeaderVisible(true);
    V.CalcView(false);
    // From below: the content sits a header lower, so the cell's last row ends where it
    // would without the header, two pixels above the bottom edge.
    V.sbVert->SetPosition(479);
    // The start of 479 is past the 467 that would do without a header, but short of the 489 needed
    // with one. A calculation that ignored the header would not scroll here.
    V.SetInView(-1, 5);
    // Item rectangles are in content coordinates, so the checks subtract the scroll position and
    // add the header's 22 to get client coordinates.
    const TRect R = V.GetItemRect(-1, 5);
    EXPECT_EQ(R.Bottom - V.VertScrollPos() + 22, 494 - 2);
    EXPECT_EQ(V.YAdjOff, 479 - V.VertScrollPos());
    // From above: the first row lands below the header.
    V.sbVert->SetPosition(600);
    V.SetInView(-1, 2);
    EXPECT_GE(V.GetItemRect(-1, 2).Top - V.VertScrollPos() + 22, 22);
}

TEST_F(ScrolledGrid, SetAtTopBringsTheRowToTheTop)
{
    // Row 3 starts at content y 490, and the view stops at 480, which keeps the gap of 10 above
    // it.
    V.SetAtTop(-1, 3);
    EXPECT_EQ(V.VertScrollPos(), 480);
    EXPECT_EQ(V.YAdjOff, -480);
    // Row 9 would need 1440, which is past Range, so the last row cannot reach the top.
    V.SetAtTop(-1, 9);
    EXPECT_EQ(V.VertScrollPos(), V.Range);
    V.SetAtTop(-1, -1);
    EXPECT_EQ(V.YAdjOff, 0);
    EXPECT_EQ(V.VertScrollPos(), V.Range);
}

TEST_F(ScrolledGrid, SetAtTopWithHeader)
{
    V.SetHeaderVisible(true);
    V.SetAtTop(-1, 3);
    // The row's top lands right under the header.
    EXPECT_EQ(V.VertScrollPos(), 10 + 480 + 22 - 10 - 10 - 22);
}

TEST_F(ScrolledGrid, ShrinkingContentKeepsThePositionWithinTheNewRange)
{
    V.sbVert->SetPosition(V.Range);
    // Items is emptied directly because Clear on the view would set the position to 0 and leave
    // nothing to clamp. The old position of 1116 must then drop to the new range of 316.
    V.Items->Clear();
    V.Fill(5);
    V.CalcView(false);
    EXPECT_EQ(V.Range, 5 * 160 + 10 - 494);
    EXPECT_EQ(V.VertScrollPos(), V.Range);
}

TEST_F(ScrolledGrid, ResizeLaysOutAndReports)
{
    int Resized = 0;
    V.SetOnResize([&](TObject* S) {
        EXPECT_EQ(S, &V);
        ++Resized;
    });
    V.SetBounds(0, 0, 700, 494);
    V.Resize();
    // One report in total: SetBounds on this unshown view does not fire the event, only the
    // explicit Resize call does.
    EXPECT_EQ(Resized, 1);
    // Four columns, even after taking off 4 pixels of border and a 17-pixel bar: 659 div 160 is
    // still 4.
    EXPECT_EQ(V.ViewColumns, (700 - 20) / 160);
}

TEST_F(ScrolledGrid, BarReportsRepaintOnlyOnAChangeOfPosition)
{
    int Painted = 0;
    V.SetOnCellPaint([&](TObject*, TCanvas*, TRect, int, int, TsvItemState) { ++Painted; });
    V.show();
    // Delivers the paints caused by showing the view, so that they are not counted as the bar's
    // once Painted is reset.
    QApplication::processEvents();
    V.IsEditing = true;
    int Pos = 200;
    Painted = 0;
    V.sbVert->Scroll(scTrack, Pos);
    QApplication::processEvents();
    EXPECT_GT(Painted, 0);
    EXPECT_FALSE(V.IsEditing) << "scrolling ends the host's edit";
    EXPECT_EQ(V.FScrollValOld, 0);
    EXPECT_EQ(V.FScrollValNew, 200);
    Painted = 0;
    // The end-of-scroll report carries the position already reached, so it must not cause another
    // paint.
    V.sbVert->Scroll(scEndScroll, Pos);
    QApplication::processEvents();
    EXPECT_EQ(Painted, 0);
}

TEST(ViewLayout, LoadingDefersTheLayoutToTheFirstResizeAfterwards)
{
    TTestView V;
    V.SetClient(337, 494);
    V.Fill(10);
    V.SetLoading(true);
    V.WindowPosChanged();
    // A column count of 0 shows that no layout has run: while loading, a size change is ignored.
    EXPECT_EQ(V.ViewColumns, 0);
    V.SetLoading(false);
    V.WindowPosChanged();
    EXPECT_EQ(V.ViewColumns, 1);
    EXPECT_TRUE(V.vsbVisible);
}

} // namespace

// Painting of the item view: which cells reach the owner and in which state, the view's own
// overlays (insertion marker, grid lines, rubber band, header, resize line), the background
// while updating, the transparent background and the block copy to the window.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/TestView.h"

namespace {

struct PaintCall {
    TRect Cell;
    int IdxA;
    int Idx;
    TsvItemState State;
};

// Records every OnCellPaint call of the next paint.
struct Recorder {
    explicit Recorder(TTestView& V)
    {
        V.SetOnCellPaint([this](TObject*, TCanvas*, TRect Cell, int IdxA, int Idx, TsvItemState State) {
            Calls.push_back({Cell, IdxA, Idx, State});
        });
    }
    std::vector<PaintCall> Calls;
};

TColor Px(TBitmap& B, int X, int Y) { return B.Canvas().Pixel(X, Y); }

TEST(ViewPaint, OnlyTheVisibleRowsOfAScrolledGridArePainted)
{
    TTestView V;
    V.SetClient(360, 494);
    V.Fill(20, 1000);
    V.CalcView(false);
    ASSERT_EQ(V.ViewColumns, 2);
    V.sbVert->SetPosition(330);
    Recorder R(V);
    TBitmap B;
    V.PaintTo(B);

    // Row 2 is the first with a pixel below the client top: 10 - 330 + 2 * 160 = 0.
    ASSERT_FALSE(R.Calls.empty());
    EXPECT_EQ(R.Calls[0].IdxA, 4);
    EXPECT_EQ(R.Calls[0].Idx, 1004);
    EXPECT_EQ(R.Calls[0].Cell, Rect(10, 0, 160, 150));
    EXPECT_EQ(R.Calls[1].Cell, Rect(170, 0, 320, 150));
    EXPECT_EQ(V.ViewIdx, 4);
    EXPECT_EQ(V.ScrollOffset, 330 - 10);
    // Rows at 0, 160, 320 and 480; the next would start below the control.
    ASSERT_EQ(R.Calls.size(), 8u);
    EXPECT_EQ(R.Calls.back().IdxA, 11);
    EXPECT_EQ(R.Calls.back().Cell.Top, 480);
}

TEST(ViewPaint, PositionBeyondRangeIsLoweredAtPaintTime)
{
    TTestView V;
    V.SetClient(360, 494);
    V.Fill(20);
    V.CalcView(false);
    V.sbVert->SetPosition(900);
    V.Range = 500; // as after the content shrank, before the next layout
    TBitmap B;
    V.PaintTo(B);
    EXPECT_EQ(V.VertScrollPos(), 500);
}

TEST(ViewPaint, StatesHandedToTheOwner)
{
    struct Case {
        bool Editing;
        std::vector<TsvItemState> States;
    };
    const Case Cases[] = {
        {false, {svNormal, svSelected, svHot, svSelected, svNormal, svNormal}},
        // The edited cell (the focused one) is plain even when selected.
        {true, {svNormal, svSelected, svHot, svNormal, svNormal, svNormal}},
    };
    for (const Case& C : Cases) {
        TTestView V;
        V.SetClient(500, 400);
        V.Fill(6, 50);
        V.CalcView(false);
        for (Int64 X : {51, 52, 53})
            V.Selection->Add(X);
        V.HotIdx = 2; // hot and selected: hot
        V.FSelected = 3;
        V.IsEditing = C.Editing;
        Recorder R(V);
        TBitmap B;
        V.PaintTo(B);
        ASSERT_EQ(R.Calls.size(), 6u);
        for (size_t I = 0; I < 6; ++I)
            EXPECT_EQ(R.Calls[I].State, C.States[I]) << "position " << I << ", editing " << C.Editing;
    }
}

TEST(ViewPaint, WhileUpdatingOnlyTheBackgroundIsShown)
{
    TTestView V;
    V.SetClient(300, 200);
    V.SetColor(clWhite);
    V.Fill(6);
    V.CalcView(false);
    V.ViewIdx = 7;
    V.HotIdx = 0;
    V.Selecting = true;
    V.SelStart = Point(0, 0);
    V.SelEnd = Point(100, 100);
    Recorder R(V);
    V.BeginUpdate();
    TBitmap B;
    V.PaintTo(B);
    EXPECT_TRUE(R.Calls.empty());
    EXPECT_EQ(V.ViewIdx, 7);
    for (const TPoint P : {Point(0, 0), Point(50, 50), Point(300 - 17 - 1, 199)})
        EXPECT_EQ(Px(B, P.X, P.Y), clWhite);
}

TEST(ViewPaint, BlockCopyLeavesTheBarStripAlone)
{
    TTestView V;
    V.SetClient(360, 494);
    V.SetColor(clWhite);
    V.Fill(20);
    V.CalcView(false);
    ASSERT_EQ(V.FCtrlSize, 17);
    TBitmap B;
    B.SetSize(360, 494);
    B.Canvas().Brush.Color = clFuchsia;
    B.Canvas().FillRect(Rect(0, 0, 360, 494));
    V.PaintInto(B.DC());
    EXPECT_EQ(V.FMainBmp->Width(), 360 - 17);
    EXPECT_EQ(Px(B, 360 - 18, 5), clWhite);
    EXPECT_EQ(Px(B, 360 - 17, 5), clFuchsia);
}

TEST(ViewPaint, EmptyOrZeroSizedViewPaintsNoCells)
{
    TTestView V;
    V.SetClient(300, 200);
    V.SetColor(clWhite);
    V.CalcView(false);
    Recorder R(V);
    TBitmap B;
    V.PaintTo(B);
    EXPECT_EQ(Px(B, 150, 100), clWhite);
    EXPECT_TRUE(R.Calls.empty());

    V.Fill(3);
    V.CalcView(false);
    V.SetBounds(0, 0, 0, 0);
    B.SetSize(10, 10);
    V.PaintInto(B.DC());
    EXPECT_TRUE(R.Calls.empty());
}

TEST(ViewPaint, InsertionMarkerOfAnItemDrag)
{
    struct Case {
        bool AtEnd;
        int X; // left column of the 2-pixel line
    };
    // Cell 1 spans 170 .. 320; the marker sits in the middle of the gap on either side.
    const Case Cases[] = {{true, 320 + 5 - 1}, {false, 170 - 5 + 1 - 1}};
    for (const Case& C : Cases) {
        TTestView V;
        V.SetClient(500, 400);
        V.SetColor(clWhite);
        V.Fill(6);
        V.CalcView(false);
        V.FItemArrange = true;
        V.FMouseItem = 1;
        V.FMouseAtEnd = C.AtEnd;
        TBitmap B;
        V.PaintTo(B);
        EXPECT_EQ(Px(B, C.X, 50), clBlack) << C.AtEnd;
        EXPECT_EQ(Px(B, C.X + 1, 50), clBlack) << C.AtEnd;
        EXPECT_EQ(Px(B, C.X - 1, 50), clWhite) << C.AtEnd;
        EXPECT_EQ(Px(B, C.X + 2, 50), clWhite) << C.AtEnd;
        EXPECT_EQ(V.FMainBmp->Canvas().Pen.Width, 1);

        // Not while a rubber band is being dragged.
        V.Selecting = true;
        V.PaintTo(B);
        EXPECT_EQ(Px(B, C.X, 50), clWhite);
    }
}

// List mode: columns 100 and 200, a 3-pixel margin, rows 17 high with no gaps.
class List : public testing::Test {
protected:
    void Layout(int ClientW, int Rows)
    {
        V.SetClient(ClientW, 300);
        V.SetColor(clWhite);
        V.SetColumns("100,200");
        V.SetCellOffset(3);
        V.SetCellSpace(0);
        V.SetCellHeight(17);
        V.SetColorLines(clRed);
        V.SetColorSel(0xFF9933);
        V.SetUseAsList(true);
        V.Fill(Rows);
        V.CalcView(false);
    }
    TTestView V;
};

TEST_F(List, GridLinesAtTheRightEdgeOfEveryColumn)
{
    Layout(400, 5);
    V.SetPaintGrid(true);
    TBitmap B;
    V.PaintTo(B);
    for (const int X : {103, 303}) {
        EXPECT_EQ(Px(B, X, 0), clRed) << X;
        EXPECT_EQ(Px(B, X, 299), clRed) << X;
    }
    EXPECT_EQ(Px(B, 104, 50), clWhite);

    V.SetColumns("300");
    V.PaintTo(B);
    EXPECT_EQ(Px(B, 303, 50), clWhite) << "a single column has no grid line";
}

TEST_F(List, ScrolledListShowsItsColumnsFromTheBarPosition)
{
    Layout(200, 5);
    ASSERT_TRUE(V.hsbVisible);
    std::vector<int> Got;
    // Paint every pixel column in its own colour, so the copy offset can be read back.
    V.SetOnListPaint([&](TObject*, TCanvas* C, TRect Cell, int, int, TsvItemState, const std::vector<int>& Columns) {
        Got = Columns;
        for (int X = Cell.Left; X < Cell.Right; ++X)
            for (int Y = Cell.Top; Y < Cell.Bottom; ++Y)
                C->SetPixel(X, Y, RGB(X & 0xFF, 0x40, 0x40));
    });
    V.sbHorz->SetPosition(40);
    V.Selecting = true;
    V.SelStart = Point(50, 0); // a band started at client x 10
    V.SelEnd = Point(120, 30);
    TBitmap B;
    V.PaintTo(B);
    EXPECT_EQ(Got, (std::vector<int>{100, 200}));
    EXPECT_EQ(V.FMainBmp->Width(), 300 + 2 * 3 + 1);
    EXPECT_EQ(V.FMainBmp->Height(), 300 - 17);
    EXPECT_EQ(V.ScrollOffsetX, 40);
    // Below the band: window column x shows bitmap column x + 40.
    EXPECT_EQ(Px(B, 0, 60), RGB(40, 0x40, 0x40));
    EXPECT_EQ(Px(B, 100, 60), RGB(140, 0x40, 0x40));
    // The band's frame is at bitmap x 50, window x 10.
    EXPECT_EQ(Px(B, 10, 20), 0xFF9933);
    EXPECT_EQ(Px(B, 9, 20), RGB(49, 0x40, 0x40));
    EXPECT_EQ(Px(B, 11, 20), RGB(V.Ra[51], V.Ga[0x40], V.Ba[0x40]));
}

TEST_F(List, HeaderAndColumnResizeLine)
{
    Layout(400, 5);
    V.SetHeaderVisible(true);
    V.SetPaintGrid(true);
    V.FHeaderHot = 1;
    V.FHeaderState = svHot;
    struct {
        TRect Header;
        int Offset = -9, Active = -9;
        TsvItemState State = svNormal;
        std::vector<int> Columns;
    } Got;
    V.SetOnHeaderPaint([&](TObject*, TCanvas* C, TRect Header, int Offset, int Active, TsvItemState State,
                           const std::vector<int>& Columns) {
        Got = {Header, Offset, Active, State, Columns};
        C->Brush.Color = clBlack;
        C->FillRect(Header);
    });
    Recorder R(V);
    TBitmap B;
    V.PaintTo(B);
    EXPECT_EQ(Got.Header, Rect(0, 0, 399, 22));
    EXPECT_EQ(Got.Offset, V.FCellXOffset);
    EXPECT_EQ(Got.Active, 1);
    EXPECT_EQ(Got.State, svHot);
    EXPECT_EQ(Got.Columns, (std::vector<int>{100, 200}));
    ASSERT_FALSE(R.Calls.empty());
    EXPECT_EQ(R.Calls[0].Cell.Top, 3 + 22) << "rows start below the header";
    EXPECT_EQ(Px(B, 103, 5), clBlack) << "the header covers the grid lines";
    EXPECT_EQ(Px(B, 103, 50), clRed);

    V.FDragging = true;
    V.FDragColumn = 1;
    V.PaintTo(B);
    EXPECT_EQ(Px(B, 303, 5), clRed) << "the resize line is drawn over the header";
    V.FDragColumn = -1;
    V.PaintTo(B);
    EXPECT_EQ(Px(B, 3, 5), clRed);
}

// A white grid with no cell painter, so that the rubber band's tint is all that shows.
class Band : public testing::Test {
protected:
    void SetUp() override
    {
        V.SetClient(400, 200);
        V.SetColor(clWhite);
        V.SetColorSel(0xFF9933);
        V.Fill(2);
        V.CalcView(false);
        V.Selecting = true;
    }
    TColor Tinted() const { return RGB(V.Ra[255], V.Ga[255], V.Ba[255]); }
    TTestView V;
};

TEST_F(Band, TintAndFrame)
{
    // Selection space y + 10 is bitmap y (no scroll: ScrollOffset is -CellOffset).
    V.SelStart = Point(120, 90);
    V.SelEnd = Point(20, 30);
    TBitmap B;
    V.PaintTo(B);
    EXPECT_EQ(Tinted(), RGB(229, 242, 255));
    EXPECT_EQ(Px(B, 20, 40), 0xFF9933);
    EXPECT_EQ(Px(B, 120, 100), 0xFF9933);
    EXPECT_EQ(Px(B, 21, 41), Tinted());
    EXPECT_EQ(Px(B, 119, 99), Tinted());
    EXPECT_EQ(Px(B, 19, 60), clWhite);
    EXPECT_EQ(Px(B, 121, 60), clWhite);
    EXPECT_EQ(Px(B, 60, 101), clWhite);
}

TEST_F(Band, ClippedToTheClientAndFramedAlongTheClippedEdges)
{
    V.SelStart = Point(-50, -100);
    V.SelEnd = Point(1000, 1000);
    TBitmap B;
    V.PaintTo(B);
    EXPECT_EQ(Px(B, 0, 0), 0xFF9933);
    EXPECT_EQ(Px(B, 398, 100), 0xFF9933) << "right edge at bitmap width - 2";
    EXPECT_EQ(Px(B, 399, 100), clWhite);
    EXPECT_EQ(Px(B, 100, 199), 0xFF9933);
    EXPECT_EQ(Px(B, 1, 1), Tinted());
    EXPECT_EQ(Px(B, 397, 198), Tinted());
}

// The band's frame leaves a hollow brush behind; the next paint hands the owner a solid brush
// in the background colour again, as at every paint.
TEST_F(Band, NextPaintStartsWithASolidBackgroundBrush)
{
    V.SelStart = Point(20, 30);
    V.SelEnd = Point(120, 90);
    TBrush Seen;
    V.SetOnCellPaint([&](TObject*, TCanvas* C, TRect, int, int, TsvItemState) { Seen = C->Brush; });
    TBitmap B;
    V.PaintTo(B);
    ASSERT_EQ(V.FMainBmp->Canvas().Brush.Style, bsClear);
    V.PaintTo(B);
    EXPECT_EQ(Seen.Style, bsSolid);
    EXPECT_EQ(Seen.Color, clWhite);
}

TEST_F(Band, WithoutAreaNothingIsDrawn)
{
    for (const TPoint End : {Point(20, 90), Point(120, 30)}) {
        V.SelStart = Point(20, 30);
        V.SelEnd = End;
        TBitmap B;
        V.PaintTo(B);
        EXPECT_EQ(Px(B, 20, 40), clWhite);
        EXPECT_EQ(Px(B, 20, 60), clWhite);
    }
    // Entirely above the client: nothing to tint, and no frame either.
    V.SelStart = Point(20, -100);
    V.SelEnd = Point(120, -50);
    TBitmap B;
    V.PaintTo(B);
    EXPECT_EQ(Px(B, 20, 0), clWhite);
}

// A parent that paints a red line at x = 50 of its client area on white.
class TStriped : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        Canvas().Brush.Color = clWhite;
        Canvas().FillRect(ClientRect());
        Canvas().Brush.Color = clRed;
        Canvas().FillRect(Rect(50, 0, 51, ClientHeight()));
    }
};

TEST(ViewPaint, TransparentViewShowsItsParentUnderItself)
{
    for (const TBorderStyle Border : {bsNone, bsSingle}) {
        TStriped Parent;
        Parent.SetBounds(0, 0, 400, 300);
        auto* V = new TTestView(&Parent);
        V->SetBorderStyle(Border);
        V->SetBounds(30, 20, 200, 150);
        V->SetColor(clBlue);
        V->SetTransparent(true);
        TBitmap B;
        V->PaintTo(B);
        const int X = 50 - 30 - V->WindowEdgeWidth();
        EXPECT_EQ(Px(B, X, 10), clRed) << V->WindowEdgeWidth();
        EXPECT_EQ(Px(B, X - 1, 10), clWhite);
        EXPECT_EQ(Px(B, X + 1, 10), clWhite);
    }
}

TEST(ViewPaint, OffscreenCanvasTakesTheViewsFont)
{
    TTestView V;
    V.SetClient(100, 100);
    TFont F;
    F.Name = "DejaVu Sans";
    F.Size = 20;
    V.SetFont(F);
    const int Before = V.TextWidth("Thumbnails");
    TBitmap B;
    V.PaintTo(B);
    EXPECT_EQ(V.FMainBmp->Canvas().Font, F);
    EXPECT_GT(V.TextWidth("Thumbnails"), Before);
}

TEST(ViewPaint, PrivatePaintMessagePaintsAtOnce)
{
    TTestView V;
    V.SetClient(300, 200);
    V.Fill(2);
    V.CalcView(false);
    Recorder R(V);
    V.show();
    QApplication::processEvents();
    R.Calls.clear();
    V.WndMessage(WM_VIEWPAINT);
    EXPECT_EQ(R.Calls.size(), 2u);
    R.Calls.clear();
    V.PostMessage(WM_VIEWPAINT);
    QApplication::sendPostedEvents(&V);
    EXPECT_EQ(R.Calls.size(), 2u);
}

} // namespace

// The canvas's pixel rules, which cell and panel painting depend on to the pixel.
#include <QImage>
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

namespace {

// A white bitmap of W x H.
struct Surface {
    TBitmap Bmp;
    // Size comes before the fill, and the fill is what makes "unmarked" mean white. The brush is
    // left solid and white afterwards, so a test whose shape must show has to set a pen or brush
    // colour of its own.
    Surface(int W, int H)
    {
        Bmp.SetSize(W, H);
        Bmp.Canvas().Brush.Color = clWhite;
        Bmp.Canvas().FillRect(Rect(0, 0, W, H));
    }
    TCanvas& C() { return Bmp.Canvas(); }
    // The set of non-white pixels as "x,y" strings in row order.
    std::vector<std::string> Marked()
    {
        // Rows are the outer loop, so expected lists must be written row by row: "4,1" comes
        // before "1,2". Pixels are read through the canvas itself, so a clip or a shifted origin
        // has to be restored first. A pixel outside the clip reads as -1, which is not clWhite and
        // would be listed as marked.
        std::vector<std::string> Out;
        for (int y = 0; y < Bmp.Height(); ++y)
            for (int x = 0; x < Bmp.Width(); ++x)
                if (C().Pixel(x, y) != clWhite)
                    Out.push_back(std::to_string(x) + "," + std::to_string(y));
        return Out;
    }
};

using Pixels = std::vector<std::string>;

} // namespace

// The end point stays unpainted but the pen still moves onto it, so a following LineTo starts by
// painting that pixel and joined segments leave no gap.
TEST(Canvas, LineToLeavesOutItsEndPoint)
{
    struct Case {
        TPoint From, To;
        Pixels Expected;
    };
    // The direction decides which end is left out: from (4,2) to (1,2) the pixels 4, 3 and 2 are
    // painted and 1 is not, although the list is in row order. A line of no length paints nothing
    // at all.
    const Case Cases[] = {
        {{1, 1}, {4, 1}, {"1,1", "2,1", "3,1"}},
        {{2, 0}, {2, 3}, {"2,0", "2,1", "2,2"}},
        {{4, 2}, {1, 2}, {"2,2", "3,2", "4,2"}},
        {{0, 0}, {3, 3}, {"0,0", "1,1", "2,2"}},
        {{2, 2}, {2, 2}, {}},
    };
    for (const Case& K : Cases) {
        Surface S(6, 5);
        S.C().Pen.Color = clBlack;
        S.C().MoveTo(K.From.X, K.From.Y);
        S.C().LineTo(K.To.X, K.To.Y);
        EXPECT_EQ(S.Marked(), K.Expected) << K.From.X << "," << K.From.Y << " -> " << K.To.X << "," << K.To.Y;
        EXPECT_EQ(S.C().PenPos(), K.To);
    }
}

TEST(Canvas, RectangleOutlineCoversLeftAndRightMinusOne)
{
    Surface S(6, 5);
    S.C().Pen.Color = clBlack;
    S.C().Brush.Style = bsClear;
    // Right and bottom are exclusive: 5 and 4 put the outline on column 4 and row 3. That is a
    // ring of ten pixels around (2,2) and (3,2), which the clear brush leaves alone.
    S.C().Rectangle(1, 1, 5, 4);
    EXPECT_EQ(S.Marked(), (Pixels{"1,1", "2,1", "3,1", "4,1", "1,2", "4,2", "1,3", "2,3", "3,3", "4,3"}));
}

TEST(Canvas, RectangleWithSolidBrushFillsInsideTheOutline)
{
    Surface S(5, 5);
    S.C().Pen.Color = clBlack;
    S.C().Brush.Color = clRed;
    // The outline lies on rows and columns 0 and 3, the red fill covers 1 to 2, and row and column
    // 4 stay untouched.
    S.C().Rectangle(0, 0, 4, 4);
    EXPECT_EQ(S.C().Pixel(0, 0), clBlack);
    EXPECT_EQ(S.C().Pixel(3, 3), clBlack);
    EXPECT_EQ(S.C().Pixel(1, 1), clRed);
    EXPECT_EQ(S.C().Pixel(2, 2), clRed);
    EXPECT_EQ(S.C().Pixel(4, 4), clWhite);
}

TEST(Canvas, FillRectExcludesRightAndBottomAndHonoursClip)
{
    Surface S(6, 6);
    S.C().Brush.Color = clBlue;
    // The rectangle is 3 - 1 = 2 pixels wide and 2 - 1 = 1 high.
    S.C().FillRect(Rect(1, 1, 3, 2));
    EXPECT_EQ(S.Marked(), (Pixels{"1,1", "2,1"}));

    Surface T(6, 6);
    // The returned number names the saved state and is what RestoreDC needs later to drop the
    // clip.
    const int Saved = T.C().SaveDC();
    T.C().IntersectClipRect(2, 0, 6, 6);
    T.C().Brush.Color = clBlue;
    // The fill asks for x 0 to 2 but the clip begins at x = 2, so one pixel remains.
    T.C().FillRect(Rect(0, 0, 3, 1));
    EXPECT_EQ(T.C().Pixel(1, 0), -1); // outside the clip nothing is read either
    T.C().RestoreDC(Saved);
    EXPECT_EQ(T.Marked(), (Pixels{"2,0"}));
}

TEST(Canvas, AClearBrushFillsNothingUntilItGetsAColour)
{
    Surface S(3, 1);
    S.C().Brush.Style = bsClear;
    S.C().FillRect(Rect(0, 0, 1, 1));
    // Setting a colour also turns the brush solid, so the order of the two assignments matters:
    // colour then bsClear gives a clear brush, bsClear then colour gives a solid one.
    S.C().Brush.Color = clRed;
    EXPECT_EQ(S.C().Brush.Style, bsSolid);
    S.C().FillRect(Rect(1, 0, 2, 1));
    // Style and Color act on each other, so a copied brush must act on its own members. If the
    // copy still referred to the original, giving it a colour would leave the copy's style clear.
    TBrush Copy = S.C().Brush;
    Copy.Style = bsClear;
    Copy.Color = clBlue; // the copy's own style changes, not the original's
    S.C().Brush.Style = bsClear;
    EXPECT_EQ(Copy.Style, bsSolid);
    EXPECT_EQ(S.C().Brush.Style, bsClear);
    EXPECT_EQ(S.Marked(), (Pixels{"1,0"}));
}

TEST(Canvas, ViewportOriginShiftsDrawingAndSaveRestoresIt)
{
    Surface S(6, 6);
    const int Saved = S.C().SaveDC();
    // From here logical (0,0) is bitmap pixel (2,3). The clip that follows is given in the same
    // shifted coordinates, so it covers just that one pixel.
    S.C().SetViewportOrg(Point(2, 3));
    S.C().IntersectClipRect(0, 0, 1, 1);
    S.C().SetPixel(0, 0, clBlack);
    S.C().SetPixel(1, 0, clBlack); // outside the clip
    // Both the origin and the clip come back, so the same logical (0,0) now lands on bitmap pixel
    // (0,0).
    S.C().RestoreDC(Saved);
    S.C().SetPixel(0, 0, clBlack);
    EXPECT_EQ(S.Marked(), (Pixels{"0,0", "2,3"}));
    EXPECT_EQ(S.C().Pixel(-1, 0), -1);
}

TEST(Canvas, DrawAndStretchDrawCopyPixels)
{
    TBitmap Column;
    Column.SetSize(1, 2);
    Column.Canvas().SetPixel(0, 0, clRed);
    Column.Canvas().SetPixel(0, 1, clBlue);
    Surface S(4, 4);
    // Two source rows are stretched over four and one column over three. Each source row fills two
    // target rows with its exact colour, with no blending at the border between them.
    S.C().StretchDraw(Rect(0, 0, 3, 4), Column);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(S.C().Pixel(x, 0), clRed);
        EXPECT_EQ(S.C().Pixel(x, 1), clRed);
        EXPECT_EQ(S.C().Pixel(x, 2), clBlue);
        EXPECT_EQ(S.C().Pixel(x, 3), clBlue);
    }
    EXPECT_EQ(S.C().Pixel(3, 0), clWhite);
    S.C().Draw(3, 3, Column); // clipped at the bitmap's edge
    EXPECT_EQ(S.C().Pixel(3, 3), clRed);
}

TEST(Canvas, SystemColoursResolveBeforeDrawing)
{
    Surface S(2, 1);
    // A system colour is a symbolic value, and the canvas has to store what ColorToRGB makes of
    // it. A resolved colour is not negative, so it cannot be confused with the -1 of an unreadable
    // pixel, and a plain RGB value passes unchanged.
    S.C().Brush.Color = clHighlight;
    S.C().FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(S.C().Pixel(0, 0), ColorToRGB(clHighlight));
    EXPECT_GE(ColorToRGB(clHighlight), 0);
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
}

TEST(Canvas, TextIsDrawnInsideItsRectangleWithEllipsis)
{
    Surface S(60, 20);
    // With a clear brush no text background is painted, so what Marked finds comes from the
    // glyphs, softened edges included.
    S.C().Brush.Style = bsClear;
    S.C().Font.Color = clBlack;
    TRect R = Rect(5, 0, 40, 20);
    S.C().DrawText("A long file name.jpg", R, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    int Inside = 0, Outside = 0;
    for (const std::string& P : S.Marked()) {
        // Each entry is "x,y", so the part before the comma is the column. Only columns are
        // checked, because the rectangle spans the full height of the bitmap.
        const int X = std::stoi(P.substr(0, P.find(',')));
        (X >= 5 && X < 40 ? Inside : Outside)++;
    }
    EXPECT_GT(Inside, 0);
    EXPECT_EQ(Outside, 0);
    EXPECT_GT(S.C().TextWidth("Wide"), S.C().TextWidth("i"));
}

TEST(Bitmap, ScanLineIsRangeChecked)
{
    TBitmap B;
    B.SetSize(3, 2);
    // The difference is positive, so rows lie top-down in memory. Valid indexes run from 0 to
    // Height - 1, which makes 2 the first one refused here.
    EXPECT_EQ(B.ScanLine(1) - B.ScanLine(0), 12); // rows padded to 4 bytes
    EXPECT_THROW(B.ScanLine(2), EInvalidGraphic);
    try {
        B.ScanLine(-1);
    } catch (const EInvalidGraphic& E) {
        EXPECT_STREQ(E.what(), "Scan line index out of range");
    }
    TBitmap C;
    C.Assign(B);
    EXPECT_EQ(C.Width(), 3);
    EXPECT_EQ(C.Height(), 2);
}

TEST(Canvas, CopyRectTakesABlockFromAnotherCanvasOrItself)
{
    // A 4 x 1 strip: red, green, blue, white.
    Surface Src(4, 1);
    const TColor Strip[] = {clRed, clLime, clBlue, clWhite};
    for (int x = 0; x < 4; ++x)
        Src.C().SetPixel(x, 0, Strip[x]);

    Surface Dst(4, 1);
    // Source columns 1 and 2, green and blue, land on columns 0 and 1. Column 2 lies outside the
    // target rectangle and keeps its white.
    Dst.C().CopyRect(Rect(0, 0, 2, 1), Src.C(), Rect(1, 0, 3, 1));
    EXPECT_EQ(Dst.C().Pixel(0, 0), clLime);
    EXPECT_EQ(Dst.C().Pixel(1, 0), clBlue);
    EXPECT_EQ(Dst.C().Pixel(2, 0), clWhite);

    Surface Wide(4, 1);
    Wide.C().CopyRect(Rect(0, 0, 4, 1), Src.C(), Rect(0, 0, 2, 1)); // doubled
    EXPECT_EQ(Wide.C().Pixel(1, 0), clRed);
    EXPECT_EQ(Wide.C().Pixel(2, 0), clLime);

    // Onto itself, overlapping: the block is read before it is written.
    Src.C().CopyRect(Rect(1, 0, 4, 1), Src.C(), Rect(0, 0, 3, 1));
    // The strip moves right by one within itself. Copying pixel by pixel in place from the left
    // would smear the red over the whole block instead of giving red, green, blue.
    EXPECT_EQ(Src.C().Pixel(1, 0), clRed);
    EXPECT_EQ(Src.C().Pixel(2, 0), clLime);
    EXPECT_EQ(Src.C().Pixel(3, 0), clBlue);

    // Beyond the source's edge the copy is black.
    Surface Edge(2, 1);
    // Source column 3 is the last one of the four and is white. Column 4 does not exist, and its
    // target pixel is overwritten with black rather than left white.
    Edge.C().CopyRect(Rect(0, 0, 2, 1), Dst.C(), Rect(3, 0, 5, 1));
    EXPECT_EQ(Edge.C().Pixel(0, 0), clWhite);
    EXPECT_EQ(Edge.C().Pixel(1, 0), clBlack);
}

// The 32-bit copies the controls paint from: exact at full size, averaged when smaller.
TEST(Bitmap, Rgb32CopiesKeepThePixelsAndAverageWhenReduced)
{
    TBitmap B;
    B.SetPixelFormat(pf24bit);
    B.SetSize(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // A pf24bit pixel takes three bytes, stored blue, green, red.
            Byte* P = B.ScanLine(y) + x * 3;
            P[0] = static_cast<Byte>(x * 40);  // blue
            P[1] = static_cast<Byte>(y * 100); // green
            P[2] = 200;                        // red
        }
    QImage Full;
    B.CopyToRgb32(Full);
    ASSERT_EQ(Full.format(), QImage::Format_RGB32);
    EXPECT_EQ(Full.pixel(3, 1), qRgb(200, 100, 120));
    QImage Half;
    // Halving both sides makes each target pixel the mean of a 2 x 2 block: for (0,0) blue is (0 +
    // 40) / 2 = 20 and green is (0 + 100) / 2 = 50.
    B.CopyToRgb32(Half, 2, 1);
    ASSERT_EQ(Half.size(), QSize(2, 1));
    EXPECT_EQ(Half.pixel(0, 0), qRgb(200, 50, 20));  // blue 0 and 40, green 0 and 100
    EXPECT_EQ(Half.pixel(1, 0), qRgb(200, 50, 100)); // blue 80 and 120
    QImage Larger;
    B.CopyToRgb32(Larger, 8, 4); // no enlarging here: the full-size copy
    EXPECT_EQ(Larger.size(), QSize(4, 2));
}

// Owner-drawn pieces of a cell: image-list images through their masks and the themed check box.
#include <QApplication>
#include <QStyle>
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/ImgList.h"
#include "platform/System.h"
#include "platform/Themes.h"

namespace {

void Fill(TBitmap& B, int W, int H, TColor C)
{
    B.SetSize(W, H);
    B.Canvas().Brush.Color = C;
    B.Canvas().FillRect(Rect(0, 0, W, H));
}

// A 16 x 16 red image whose mask lets only its left half through.
TImageList HalfMaskedList()
{
    TImageList L(16, 16);
    TBitmap Img, Mask;
    Fill(Img, 16, 16, clRed);
    Fill(Mask, 16, 16, clWhite);
    Mask.Canvas().Brush.Color = clBlack;
    Mask.Canvas().FillRect(Rect(0, 0, 8, 16));
    EXPECT_EQ(L.Add(Img, &Mask), 0);
    return L;
}

} // namespace

TEST(ImageList, DrawsThroughTheMaskAtThePoint)
{
    const TImageList L = HalfMaskedList();
    TBitmap Target;
    Fill(Target, 40, 30, clBlue);
    L.Draw(Target.Canvas(), 10, 5, 0);
    struct Case {
        int X, Y;
        TColor C;
    };
    for (const Case& C : {Case{10, 5, clRed}, Case{17, 20, clRed}, Case{18, 5, clBlue}, Case{25, 20, clBlue},
                          Case{9, 5, clBlue}, Case{10, 4, clBlue}, Case{10, 21, clBlue}})
        EXPECT_EQ(Target.Canvas().Pixel(C.X, C.Y), C.C) << C.X << "," << C.Y;
}

TEST(ImageList, RespectsTheViewportOriginTheClipAndTheEdges)
{
    const TImageList L = HalfMaskedList();
    TBitmap Target;
    Fill(Target, 40, 30, clBlue);
    TCanvas& C = Target.Canvas();
    C.SetViewportOrg(Point(20, 0));
    C.IntersectClipRect(0, 0, 4, 30); // device columns 20..23
    L.Draw(C, -2, 0, 0);              // device columns 18..25 pass the mask
    C.Handle()->Reset();
    for (int X = 16; X < 28; ++X)
        EXPECT_EQ(C.Pixel(X, 3), X >= 20 && X < 24 ? clRed : clBlue) << X;
    // Partly outside the bitmap, and an index out of range, draw what fits and nothing.
    L.Draw(C, 36, 26, 0);
    EXPECT_EQ(C.Pixel(39, 29), clRed);
    L.Draw(C, 0, 0, 1);
    L.Draw(C, 0, 0, -1);
    EXPECT_EQ(C.Pixel(0, 0), clBlue);
}

TEST(ImageList, WithoutAMaskEveryPixelDrawsAndSmallImagesArePadded)
{
    TImageList L(16, 16);
    TBitmap Small;
    Fill(Small, 4, 4, clYellow);
    L.Add(Small, nullptr);
    EXPECT_EQ(L.Count(), 1);
    TBitmap Target;
    Fill(Target, 20, 20, clBlue);
    L.Draw(Target.Canvas(), 0, 0, 0);
    EXPECT_EQ(Target.Canvas().Pixel(3, 3), clYellow);
    // The padding outside the given image stays transparent.
    EXPECT_EQ(Target.Canvas().Pixel(4, 4), clBlue);
}

TEST(ThemedCheckBox, CheckedAndUncheckedDifferAndStayInsideTheRectangle)
{
    const int W = GetSystemMetrics(SM_CXMENUCHECK), H = GetSystemMetrics(SM_CYMENUCHECK);
    // The metrics are the style's own check box, the size the drawing is made for.
    EXPECT_EQ(W, QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth));
    EXPECT_EQ(H, QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight));
    ASSERT_GT(W, 8);
    ASSERT_GT(H, 8);
    const TColor Bg = RGB(1, 2, 3);
    auto Draw = [&](bool Checked, TBitmap& B) {
        Fill(B, 40, 40, Bg);
        // Through a viewport origin, as the cell painter's canvas may have one.
        B.Canvas().SetViewportOrg(Point(5, 7));
        DrawThemedCheckBox(B.Canvas(), Rect(3, 2, 3 + W, 2 + H), Checked);
        B.Canvas().Handle()->Reset();
    };
    TBitmap On, Off;
    Draw(true, On);
    Draw(false, Off);
    const TRect Box = Rect(8, 9, 8 + W, 9 + H);
    int Differ = 0, Painted = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool Inside = PtInRect(Box, Point(x, y));
            const TColor A = On.Canvas().Pixel(x, y), B = Off.Canvas().Pixel(x, y);
            if (!Inside) {
                EXPECT_EQ(A, Bg) << x << "," << y;
                EXPECT_EQ(B, Bg) << x << "," << y;
                continue;
            }
            Differ += A != B;
            Painted += B != Bg;
        }
    EXPECT_GT(Differ, 4);
    EXPECT_GT(Painted, W * H / 4);
}

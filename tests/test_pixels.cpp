// Box averaging, bilinear resampling with sharpening, and the shading wash, on tiny bitmaps.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/Pixels.h"
#include "platform/Exceptions.h"

namespace {

TRGB24 Px(const TBitmap& B, int X, int Y)
{
    return reinterpret_cast<const TRGB24*>(B.ScanLine(Y))[X];
}

void Fill(TBitmap& B, int W, int H, const std::function<TRGB24(int, int)>& F)
{
    B.SetSize(W, H);
    B.SetPixelFormat(pf24bit);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            reinterpret_cast<TRGB24*>(B.ScanLine(y))[x] = F(x, y);
}

TRGB24 Gray(int V)
{
    return TRGB24{static_cast<Byte>(V), static_cast<Byte>(V), static_cast<Byte>(V)};
}

// The box average as the program computes it: a reciprocal of 2^24 - 1, then a 24-bit shift.
int BoxAverage(unsigned Sum, unsigned N)
{
    return static_cast<int>((Sum * (16777215u / N)) >> 24);
}

} // namespace

// ---- ShrinkBitmap ---------------------------------------------------------------------------

TEST(ShrinkBitmap, SourceNoLargerThanDestBecomesACopyAtTheSourceSize)
{
    TBitmap Src, Dest;
    Fill(Src, 5, 4, [](int x, int y) { return TRGB24{Byte(x), Byte(y), 7}; });
    for (auto [W, H] : {std::pair{10, 10}, std::pair{5, 4}, std::pair{5, 9}}) {
        Dest.SetSize(W, H);
        ShrinkBitmap(Src, Dest);
        ASSERT_EQ(Dest.Width(), 5);
        ASSERT_EQ(Dest.Height(), 4);
        EXPECT_EQ(Px(Dest, 4, 3).B, 4);
        EXPECT_EQ(Px(Dest, 4, 3).G, 3);
    }
}

TEST(ShrinkBitmap, ThreeHundredToOneHundredAveragesAlignedThreeByThreeBoxes)
{
    // Every 3 x 3 block has its own base value; a box off by one pixel would mix two bases.
    auto Base = [](int BX, int BY) { return ((BX * 7 + BY * 3) % 20) * 10; };
    TBitmap Src, Dest;
    Fill(Src, 300, 300, [&](int x, int y) {
        const int V = Base(x / 3, y / 3) + x % 3 + (y % 3) * 3;
        return TRGB24{Byte(V), Byte(V + 1), Byte(255 - V)};
    });
    Dest.SetSize(100, 100);
    ShrinkBitmap(Src, Dest);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const unsigned S = 9u * Base(x, y) + 36;
            const TRGB24 P = Px(Dest, x, y);
            ASSERT_EQ(P.B, BoxAverage(S, 9)) << x << "," << y;
            ASSERT_EQ(P.G, BoxAverage(S + 9, 9));
            ASSERT_EQ(P.R, BoxAverage(9u * 255 - S, 9));
        }
}

TEST(ShrinkBitmap, BoxesComeFromTheScaleRoundedToAFloat)
{
    // 5 to 3: the float scale 1.6666666 puts the third box end at trunc(4.9999998) = 4, so the
    // boxes are 1, 2 and 1 columns wide and column 4 is left out; exact boxes would be 1, 2, 2.
    TBitmap Src, Dest;
    Fill(Src, 5, 1, [](int x, int) { return Gray(x == 3 ? 100 : x == 4 ? 200 : 0); });
    Dest.SetSize(3, 1);
    ShrinkBitmap(Src, Dest);
    EXPECT_EQ(Px(Dest, 2, 0).G, BoxAverage(100, 1));
}

TEST(ShrinkBitmap, WhiteComesOutAs254ForEveryBoxSize)
{
    struct Case { int SW, SH, DW, DH; };
    // 10 x 10 to 10 x 9 has one-pixel boxes; 500 x 375 to 255 x 191 is the 4000 x 3000 photo at 1/8.
    for (const Case C : {Case{300, 300, 100, 100}, Case{2, 2, 1, 1}, Case{255, 8, 1, 1}, Case{10, 10, 10, 9},
                         Case{500, 375, 255, 191}, Case{3000, 10, 255, 1}}) {
        TBitmap Src, Dest;
        Fill(Src, C.SW, C.SH, [](int, int) { return Gray(255); });
        Dest.SetSize(C.DW, C.DH);
        ShrinkBitmap(Src, Dest);
        ASSERT_EQ(Dest.Width(), C.DW);
        for (int y = 0; y < C.DH; ++y)
            for (int x = 0; x < C.DW; ++x)
                ASSERT_EQ(Px(Dest, x, y).R, 254) << C.SW << "x" << C.SH << " at " << x << "," << y;
    }
}

TEST(ShrinkBitmap, EnlargedDirectionTakesTheSourcePixelUnderEachColumnOrRow)
{
    // Wider but lower: columns map to source column x * 4 / 8, rows average pairs.
    TBitmap Src, Dest;
    Fill(Src, 4, 6, [](int x, int y) { return TRGB24{Byte(x * 40 + y), 0, 0}; });
    Dest.SetSize(8, 3);
    ShrinkBitmap(Src, Dest);
    ASSERT_EQ(Dest.Width(), 8);
    ASSERT_EQ(Dest.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Px(Dest, x, y).B, BoxAverage(2u * ((x / 2) * 40) + 4 * y + 1, 2)) << x << "," << y;

    // Narrower but taller: the same, turned.
    Fill(Src, 6, 4, [](int x, int y) { return TRGB24{Byte(y * 40 + x), 0, 0}; });
    Dest.SetSize(3, 8);
    ShrinkBitmap(Src, Dest);
    ASSERT_EQ(Dest.Width(), 3);
    ASSERT_EQ(Dest.Height(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Px(Dest, x, y).B, BoxAverage(2u * ((y / 2) * 40) + 4 * x + 1, 2)) << x << "," << y;
}

// ---- BiResample -----------------------------------------------------------------------------

TEST(BiResample, HalvingUsesTheWidthDerivedStepForColumnsAndRows)
{
    // step = 199 * 32768 div 100 = 65208. Column 99 lies at source 197 + 296/32768, row 74 at
    // source 147 + 8496/32768. Blue marks source column 198, green source row 148.
    TBitmap Src, Dest;
    Fill(Src, 200, 150, [](int x, int y) { return TRGB24{Byte(x == 198 ? 255 : 0), Byte(y == 148 ? 255 : 0), 0}; });
    Dest.SetSize(100, 75);
    BiResample(Src, Dest, false);
    EXPECT_EQ(Px(Dest, 98, 0).B, 0);
    EXPECT_EQ(Px(Dest, 99, 0).B, 2);    // 255 * 296 >> 15
    EXPECT_EQ(Px(Dest, 99, 74).B, 2);   // 255 * (219 + 76) >> 15
    EXPECT_EQ(Px(Dest, 0, 73).G, 0);
    EXPECT_EQ(Px(Dest, 0, 74).G, 66);   // 255 * 8496 >> 15; a height-derived step would give 3
    EXPECT_EQ(Px(Dest, 99, 74).G, 66);
}

TEST(BiResample, SameSizeIsNotAnIdentityCopy)
{
    TBitmap Src, Dest;
    Fill(Src, 10, 10, [](int x, int) { return Gray(x * 20); });
    Dest.SetSize(10, 10);
    BiResample(Src, Dest, false);
    EXPECT_EQ(Px(Dest, 0, 0).B, 0);
    // Column 9 samples 8 + 3275/32768: (160 * 29493 + 180 * 3275) >> 15.
    EXPECT_EQ(Px(Dest, 9, 0).B, 161);
}

TEST(BiResample, OnePixelWideSourceRepeatsColumnZero)
{
    TBitmap Src, Dest;
    Fill(Src, 1, 3, [](int, int y) { return Gray(50 + y * 70); });
    Dest.SetSize(4, 3);
    BiResample(Src, Dest, true);
    // Step 0 for columns and rows alike: every pixel is source pixel (0, 0), sharpening included.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(Px(Dest, x, y).G, 50) << x << "," << y;
}

TEST(BiResample, TooTallDestinationRepeatsTheLastSourceRow)
{
    TBitmap Src, Dest;
    Fill(Src, 4, 2, [](int, int y) { return Gray(y == 0 ? 10 : 200); });
    Dest.SetSize(4, 8);
    BiResample(Src, Dest, false);
    EXPECT_EQ(Px(Dest, 0, 0).R, 10);
    EXPECT_EQ(Px(Dest, 0, 1).R, 152); // 10 + 190 * 24576 / 32768, truncated
    for (int y = 2; y < 8; ++y)
        EXPECT_EQ(Px(Dest, 2, y).R, 200) << y;
}

TEST(BiResample, SharpenTable)
{
    // A source one pixel larger than the destination each way gives a step of exactly one pixel,
    // so the interpolation copies the top-left of the source and only the sharpening shows.
    struct Case {
        const char* Name;
        std::vector<std::vector<int>> Grid;
        int X, Y, Expected;
    };
    const std::vector<Case> Cases = {
        {"centre 200, diagonals 100", {{100, 0, 100}, {0, 200, 0}, {100, 0, 100}}, 1, 1, 236},
        {"centre 10, diagonals 200 clamps to 0", {{200, 50, 200}, {50, 10, 50}, {200, 50, 200}}, 1, 1, 0},
        {"bright centre clamps to 255", {{0, 0, 0}, {0, 250, 0}, {0, 0, 0}}, 1, 1, 255},
        {"uniform stays uniform", {{77, 77, 77}, {77, 77, 77}, {77, 77, 77}}, 1, 1, 77},
        {"3 x 3 keeps its ring", {{100, 0, 100}, {0, 200, 0}, {100, 0, 100}}, 1, 0, 0},
        {"3 x 3 keeps its corner", {{100, 0, 100}, {0, 200, 0}, {100, 0, 100}}, 2, 2, 100},
        // (1, 2) reads its upper-right neighbour (2, 1) as already sharpened (236, not 200):
        // (1500 - 100 - 236 - 100 - 100) div 11.
        {"row above is read rewritten",
         {{100, 100, 100, 100}, {100, 100, 200, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}}, 1, 2, 87},
        {"row below is read as interpolated",
         {{100, 100, 100, 100}, {100, 100, 200, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}}, 2, 1, 236},
    };
    for (const Case& C : Cases) {
        const int N = static_cast<int>(C.Grid.size());
        TBitmap Src, Dest;
        Fill(Src, N + 1, N + 1, [&](int x, int y) { return Gray(x < N && y < N ? C.Grid[y][x] : 0); });
        Dest.SetSize(N, N);
        BiResample(Src, Dest, true);
        const TRGB24 P = Px(Dest, C.X, C.Y);
        EXPECT_EQ(P.B, C.Expected) << C.Name;
        EXPECT_EQ(P.G, C.Expected) << C.Name;
        EXPECT_EQ(P.R, C.Expected) << C.Name;
    }
}

TEST(BiResample, OneRowBitmapsAreRejectedByTheBitmap)
{
    TBitmap Src, Dest;
    Fill(Src, 4, 1, [](int, int) { return Gray(9); });
    Dest.SetSize(2, 2);
    EXPECT_THROW(BiResample(Src, Dest, false), EInvalidGraphic);
}

// ---- ShadeBitmap ----------------------------------------------------------------------------

TEST(ShadeBitmap, TenRowsBlackToWhiteGives56InRowFive)
{
    TBitmap B;
    Fill(B, 3, 10, [](int, int) { return Gray(0); });
    ShadeBitmap(B, 224, clBlack, clWhite);
    // m = 112, a = 143, row colour 128: 128 + floor(-128 * 143 / 256).
    EXPECT_EQ(Px(B, 1, 5).R, 56);
    EXPECT_EQ(Px(B, 1, 5).B, 56);
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(Px(B, 0, y).G, 0);
        EXPECT_EQ(Px(B, 2, y).G, 0);
    }
    EXPECT_EQ(Px(B, 1, 0).G, 0);
    EXPECT_EQ(Px(B, 1, 9).G, 0);
}

TEST(ShadeBitmap, RoundsTheStrengthHalfUpAndPutsC2AtTheTop)
{
    TBitmap B;
    Fill(B, 3, 10, [](int, int) { return Gray(0); });
    ShadeBitmap(B, 5, clBlack, clWhite);
    // Row 1: m = round(0.5) = 1, a = 254, row colour 255 + (-255 div 10) = 230, so black becomes
    // 230 + floor(-230 * 254 / 256) = 1. Truncating m (a = 255) or starting from C1 at the top
    // (row colour 25) would both give 0.
    EXPECT_EQ(Px(B, 1, 1).G, 1);
}

TEST(ShadeBitmap, ChannelsFollowTheColourBytes)
{
    TBitmap B;
    Fill(B, 3, 3, [](int, int) { return Gray(0); });
    ShadeBitmap(B, 255, RGB(200, 100, 0), RGB(200, 100, 0));
    // Row 1 of 3: m = 85, a = 170.
    const TRGB24 P = Px(B, 1, 1);
    EXPECT_EQ(P.R, 67);
    EXPECT_EQ(P.G, 33);
    EXPECT_EQ(P.B, 0);
}

TEST(ShadeBitmap, StrengthZeroStillMovesOneUnit)
{
    TBitmap B;
    Fill(B, 3, 3, [](int, int) { return Gray(255); });
    ShadeBitmap(B, 0, clBlack, clBlack);
    EXPECT_EQ(Px(B, 1, 1).G, 254);
}

TEST(ShadeBitmap, NarrowOrLowBitmapsAreUnchanged)
{
    for (auto [W, H] : {std::pair{2, 10}, std::pair{10, 2}, std::pair{1, 1}, std::pair{2, 2}, std::pair{10, 1}}) {
        TBitmap B;
        Fill(B, W, H, [](int, int) { return Gray(50); });
        ShadeBitmap(B, 224, clBlack, clWhite);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(Px(B, x, y).G, 50) << W << "x" << H;
    }
}

// The picture cell's pixels: where the thumbnail and its frame land, the half-transparent
// blend, the wash by state, the stars and the name strip.
#include <gtest/gtest.h>

#include "app/Pixels.h"
#include "support/MainWindow.h"
#include "platform/System.h"

namespace {
// Puts one record at a time through the form's own cell paint handler and reads the pixels back.
// SetThumbSize comes first, because AddRecord stamps its cache entry with the current size and
// Paint takes the target's size from the painter's cell bitmap; Px then reads whatever the last
// Paint left in Target.
struct TPaintWindow : TMainWindow {
    TBitmap Target;

    // A record whose decoded thumbnail at the current size is a uniform Grey of TW x TH
    // (the cache entry is made here, so nothing is decoded).
    int AddRecord(int StoredW, int StoredH, int TW, int TH, int Grey, const std::string& Name = "a.jpg")
    {
        auto* Rec = new TThumbData;
        Rec->Name = Name;
        Rec->ThumbWidth = static_cast<std::uint16_t>(StoredW);
        Rec->ThumbHeight = static_cast<std::uint16_t>(StoredH);
        // An empty stream is enough to count as having a thumbnail. With a null Image the cached
        // bitmap is not drawn, as the last test shows.
        Rec->Image.reset(new TMemoryStream);
        F->Catalogue.Items.emplace_back(Rec);
        const int Idx = static_cast<int>(F->Catalogue.Items.size()) - 1;
        auto* Entry = new TThumbCacheItem;
        Entry->ItemIndex = Idx;
        // The entry carries the size in force now, so a later SetThumbSize would leave it
        // describing another size.
        Entry->ThumbSize = F->CurThumbSize;
        Entry->LastUsed = Now();
        Entry->Bitmap.reset(new TBitmap);
        Entry->Bitmap->SetSize(TW, TH);
        Entry->Bitmap->Canvas().Brush.Color = RGB(Grey, Grey, Grey);
        Entry->Bitmap->Canvas().FillRect(Rect(0, 0, TW, TH));
        Entry->ByteSize = TW * TH * 3;
        F->Cache.ThumbCache.emplace_back(Entry);
        // Keeps the cache's running total equal to the sum of its entries, here at three bytes a
        // pixel.
        F->Cache.CacheSize += Entry->ByteSize;
        return Idx;
    }
    // Paints record Idx into a cell-sized target whose background is the uniform Grey.
    void Paint(int Idx, TsvItemState State, int Grey = 100)
    {
        Target.SetSize(F->Painter.CellBmp.Width(), F->Painter.CellBmp.Height());
        Target.Canvas().Brush.Color = RGB(Grey, Grey, Grey);
        // The background is laid afresh for each paint, since the normal state blends with what is
        // already there and a second paint would otherwise mix with the first.
        Target.Canvas().FillRect(Rect(0, 0, Target.Width(), Target.Height()));
        F->viewMainCellPaint(F->viewMain, &Target.Canvas(), Rect(0, 0, Target.Width(), Target.Height()), 0, Idx, State);
    }
    TColor Px(int X, int Y) { return Target.Canvas().Pixel(X, Y); }
    // Looks the colour up by the view's present focus, so the frame checks hold whether or not the
    // test window has it.
    TColor Frame(bool Selected) const { return F->Painter.CellBrdColor[F->viewMain->Focused()][Selected]; }
    // The middle pixel of star image Index.
    TColor StarMiddle(int Index)
    {
        // Drawn on white, yet compared with stars on grey or washed cells, so the sampled pixel
        // has to be one the star covers fully.
        TBitmap B;
        B.SetSize(16, 16);
        B.Canvas().Brush.Color = clWhite;
        B.Canvas().FillRect(Rect(0, 0, 16, 16));
        F->ilStars->Draw(B.Canvas(), 0, 0, Index);
        return B.Canvas().Pixel(7, 8);
    }
};
constexpr TColor Grey(int V) { return RGB(V, V, V); }
} // namespace

TEST(CellPaint, AWideThumbnailAtFullSizeSitsThirtyPixelsAboveTheBottom)
{
    TPaintWindow P;
    P.F->SetThumbSize(255);
    const int Idx = P.AddRecord(255, 191, 255, 191, 200);
    P.Paint(Idx, svNormal);
    // The cell is the thumbnail size plus 20 across and plus 40 down. Hence X0 = (275 - 255) / 2 =
    // 10 and Y0 = 295 - 30 - 191 = 74.
    ASSERT_EQ(P.Target.Width(), 275);
    ASSERT_EQ(P.Target.Height(), 295);
    // Thumbnail at X0 = 10, Y0 = 74, blended over the background.
    EXPECT_EQ(P.Px(10, 74), Grey(149));
    // The thumbnail's last pixel: 10 + 255 - 1 and 74 + 191 - 1.
    EXPECT_EQ(P.Px(264, 264), Grey(149));
    // Inner white line, outer frame (8, 72, 267, 267), background around it.
    for (auto [X, Y] : {std::pair{9, 73}, {265, 265}, {9, 265}, {265, 73}, {100, 73}})
        EXPECT_EQ(P.Px(X, Y), clWhite) << X << "," << Y;
    for (auto [X, Y] : {std::pair{8, 72}, {266, 266}, {8, 266}, {266, 72}, {100, 266}})
        EXPECT_EQ(P.Px(X, Y), P.Frame(false)) << X << "," << Y;
    for (auto [X, Y] : {std::pair{7, 71}, {267, 267}, {100, 267}, {100, 274}, {100, 70}})
        EXPECT_EQ(P.Px(X, Y), Grey(100)) << X << "," << Y;
}

TEST(CellPaint, ATallThumbnailIsFittedAndCentred)
{
    TPaintWindow P;
    P.F->SetThumbSize(127);
    // 191 x 255 fitted into 127 gives 191 * 127 / 255 = 95 columns. In the 147 x 167 cell that
    // puts it at X0 = (147 - 95) / 2 = 26 and Y0 = 167 - 30 - 127 = 10.
    const int Idx = P.AddRecord(191, 255, 95, 127, 200);
    P.Paint(Idx, svNormal);
    ASSERT_EQ(P.Target.Width(), 147);
    EXPECT_EQ(P.Px(26, 10), Grey(149));
    EXPECT_EQ(P.Px(25, 9), clWhite);
    EXPECT_EQ(P.Px(24, 8), P.Frame(false));
    EXPECT_EQ(P.Px(26 + 95 + 1, 10 + 127 + 1), P.Frame(false));
    EXPECT_EQ(P.Px(23, 7), Grey(100));
}

TEST(CellPaint, TheNormalStateBlendsAtJustUnderOneHalf)
{
    // The results agree with (S * 127 + D * 129) >> 8: 200 over 100 is 38300 >> 8 = 149. The
    // unequal weights show in the first two cases, 126 against 128.
    const struct {
        int S, D, Result;
    } Cases[] = {{255, 0, 126}, {0, 255, 128}, {77, 77, 77}, {200, 100, 149}};
    TPaintWindow P;
    P.F->SetThumbSize(100);
    for (const auto& C : Cases) {
        const int Idx = P.AddRecord(100, 100, 100, 100, C.S);
        P.Paint(Idx, svNormal, C.D);
        EXPECT_EQ(P.Px(60, 40), Grey(C.Result)) << C.S << " over " << C.D;
        // Other states draw the thumbnail as it is.
        P.Paint(Idx, svSelected, C.D);
        EXPECT_EQ(P.Px(60, 40), Grey(C.S)) << C.S << " selected";
    }
}

TEST(CellPaint, ACachedThumbnailLargerThanTheCellIsCutAtItsEdges)
{
    TPaintWindow P;
    P.F->SetThumbSize(100);
    // Fitted as 100 x 100 at (10, 10) of a 120 x 140 cell, the cached bitmap 300 x 300.
    const int Idx = P.AddRecord(100, 100, 300, 300, 200);
    // The blended and the plain drawing are both tried, as each has to stop at the cell's edges.
    for (const bool Normal : {true, false}) {
        P.Paint(Idx, Normal ? svNormal : svSelected);
        // Column 119 is the cell's last, and row 118 lies below the fitted box, which ends at 110:
        // the bitmap is drawn at its own size, not scaled down.
        for (auto [X, Y] : {std::pair{20, 20}, {119, 115}, {60, 118}})
            EXPECT_EQ(P.Px(X, Y), Normal ? Grey(149) : Grey(200)) << X << "," << Y << (Normal ? " normal" : " selected");
    }
    P.Paint(Idx, svNormal);
    EXPECT_EQ(P.Px(5, 115), Grey(100)) << "left of the thumbnail";
}

TEST(CellPaint, TheWashAndTheFrameFollowTheStateTheViewPasses)
{
    TPaintWindow P;
    P.F->SetThumbSize(100);
    const int Idx = P.AddRecord(50, 50, 50, 50, 200);
    // The record stays selected throughout, so differences between the paints below come from the
    // state passed in.
    P.View()->Selection->Add(Idx);
    // Shades a plain background of the cell's size and reads the same pixel. The size must match
    // because the wash colour of a row depends on the height.
    auto Washed = [&](TColor C1, TColor C2) {
        TBitmap Ref;
        Ref.SetSize(P.Target.Width(), P.Target.Height());
        Ref.Canvas().Brush.Color = Grey(100);
        Ref.Canvas().FillRect(Rect(0, 0, Ref.Width(), Ref.Height()));
        ShadeBitmap(Ref, 224, C1, C2);
        return Ref.Canvas().Pixel(P.Target.Width() - 3, 40);
    };
    const bool Focused = P.View()->Focused();
    // The view reports a hot cell as hot even when it is selected.
    P.Paint(Idx, svHot);
    // Column 117 of row 40 is clear of the thumbnail, its frame and the name strip, so only the
    // wash shows there.
    EXPECT_EQ(P.Px(P.Target.Width() - 3, 40), Washed(P.F->Painter.cGHotStart, P.F->Painter.cGHotEnd));
    EXPECT_EQ(P.Px(33, 58), P.Frame(false));
    P.Paint(Idx, svSelected);
    EXPECT_EQ(P.Px(P.Target.Width() - 3, 40),
              Focused ? Washed(P.F->Painter.cGSelectedStart, P.F->Painter.cGSelectedEnd) : Washed(P.F->Painter.cGDisabledStart, P.F->Painter.cGDisabledEnd));
    EXPECT_EQ(P.Px(33, 58), P.Frame(true));
    P.Paint(Idx, svNormal);
    EXPECT_EQ(P.Px(P.Target.Width() - 3, 40), Grey(100));
}

TEST(CellPaint, FiveStarsShowTheRatingOrTheHoveredStar)
{
    TPaintWindow P;
    P.F->SetThumbSize(100);
    P.F->chkRating->SetChecked(true);
    const int Idx = P.AddRecord(50, 50, 50, 50, 200);
    const TColor GoldStar = P.StarMiddle(1), GreyStar = P.StarMiddle(0);
    // Were the two colours equal, the string built below could not tell a lit star from an unlit
    // one.
    ASSERT_NE(GoldStar, GreyStar);
    auto Stars = [&] {
        std::string S;
        // Five stars 14 pixels apart take 70, so in a 120-pixel cell the first starts at (120 -
        // 70) / 2 = 25.
        for (int X : {25, 39, 53, 67, 81}) {
            const TColor C = P.Px(X + 7, 120 + 8);
            S += C == GoldStar ? 'G' : C == GreyStar ? '.' : '?';
        }
        return S;
    };
    // HotStar counts from 1 and replaces the rating, upwards or downwards, in the hot state but
    // not in the normal one. A rating of 7 lights all five, and 0x13 lights three, the value of
    // its low four bits.
    const struct {
        int Rating, HotStar;
        TsvItemState State;
        const char* Shown;
    } Cases[] = {
        {0, -1, svNormal, "....."}, {2, -1, svNormal, "GG..."}, {7, -1, svNormal, "GGGGG"},
        {2, 4, svHot, "GGGG."},     {2, 4, svNormal, "GG..."},  {5, 1, svHot, "G...."},
        {0x13, -1, svSelected, "GGG.."},
    };
    for (const auto& C : Cases) {
        P.F->Catalogue.Items[static_cast<size_t>(Idx)]->Rating = static_cast<std::uint8_t>(C.Rating);
        P.F->HotStar = C.HotStar;
        P.Paint(Idx, C.State);
        EXPECT_EQ(Stars(), C.Shown) << "rating " << C.Rating << ", hot star " << C.HotStar;
    }
}

TEST(CellPaint, CellsNarrowerThanTheStarsShowNone)
{
    TPaintWindow P;
    P.F->SetThumbSize(40);
    P.F->chkRating->SetChecked(true);
    const int Idx = P.AddRecord(40, 20, 40, 20, 200);
    P.F->Catalogue.Items[static_cast<size_t>(Idx)]->Rating = 5;
    P.Paint(Idx, svNormal);
    ASSERT_EQ(P.Target.Width(), 60);
    // The 60-pixel cell is short of the 70 the stars need. The whole bottom strip must stay
    // background, so the name is not drawn in their place either.
    for (int Y = 60; Y < 80; ++Y)
        for (int X = 0; X < 60; ++X)
            ASSERT_EQ(P.Px(X, Y), Grey(100)) << X << "," << Y;
}

TEST(CellPaint, TheNameStripAndTheCheckBox)
{
    TPaintWindow P;
    P.F->SetThumbSize(100);
    const int Idx = P.AddRecord(50, 50, 50, 50, 200, "holiday & friends.jpg");
    auto Changed = [&](TRect R) {
        int N = 0;
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X)
                N += P.Px(X, Y) != Grey(100);
        return N;
    };
    P.Paint(Idx, svNormal);
    EXPECT_GT(Changed(Rect(0, 120, 120, 140)), 20);
    const TRect Box = Rect(4, 4, 4 + P.F->Painter.CheckWidth, 4 + P.F->Painter.CheckHeight);
    TBitmap Unchecked;
    // Copied before the second paint, which overwrites Target.
    Unchecked.Assign(P.Target);
    P.F->Catalogue.Items[static_cast<size_t>(Idx)]->Checked = true;
    P.Paint(Idx, svNormal);
    int Differ = 0;
    for (int Y = 0; Y < P.Target.Height(); ++Y)
        for (int X = 0; X < P.Target.Width(); ++X)
            if (P.Px(X, Y) != Unchecked.Canvas().Pixel(X, Y)) {
                ++Differ;
                // Ticking the record may alter pixels inside the box only; the count after the
                // loop makes sure that something did change.
                EXPECT_TRUE(PtInRect(Box, Point(X, Y))) << X << "," << Y;
            }
    EXPECT_GT(Differ, 0);
}

TEST(CellPaint, ARecordWithoutAThumbnailStillGetsItsFrame)
{
    TPaintWindow P;
    P.F->SetThumbSize(100);
    const int Idx = P.AddRecord(50, 40, 50, 40, 200);
    // The cache entry stays, so a bitmap is still at hand. The frame is placed from the stored 50
    // x 40, while (50, 80), inside the thumbnail's area, keeps the background.
    P.F->Catalogue[Idx].Image.reset();
    P.Paint(Idx, svNormal);
    // 50 x 40 in a 120 x 140 cell: X0 = 35, Y0 = 70.
    EXPECT_EQ(P.Px(33, 68), P.Frame(false));
    EXPECT_EQ(P.Px(34, 69), clWhite);
    EXPECT_EQ(P.Px(50, 80), Grey(100));
}

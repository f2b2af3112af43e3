// The cell painter alone: a record, a decoded thumbnail and one options value painted into a
// bitmap, without a window or a view.
#include <gtest/gtest.h>

#include <string>

#include "app/CellPainter.h"
#include "app/Stars.h"
#include "platform/Bitmap.h"

namespace {

// Equal channels let a blended colour be checked as a single number.
constexpr TColor Grey(int V) { return RGB(V, V, V); }

struct TPainterRig {
    TCellPainter Painter;
    TImageList Stars{ 16, 16 };
    TThumbData Rec;
    TBitmap Thumb, Target;
    TCellPaintOptions O;

    // A 100-pixel thumbnail size (cells of 120 x 140) and a 50 x 50 thumbnail of grey Value.
    explicit TPainterRig(int Value = 200)
    {
        Painter.GenCellColors();
        AddStarImages(Stars);
        O.ThumbSize = 100;
        // This points at the rig's own member, so a copied rig would still refer to the image list
        // of the original.
        O.Stars = &Stars;
        Painter.SetCellSize(120, 140);
        Rec.Name = "a.jpg";
        Rec.ThumbWidth = Rec.ThumbHeight = 50;
        Thumb.SetPixelFormat(pf24bit);
        Thumb.SetSize(50, 50);
        Thumb.Canvas().Brush.Color = Grey(Value);
        Thumb.Canvas().FillRect(Rect(0, 0, 50, 50));
    }
    void Paint(const TBitmap* T)
    {
        // Each call starts from an even grey of 100. Blends are worked out against that value, and
        // any strip pixel that differs from it was painted by the cell.
        Target.SetPixelFormat(pf24bit);
        Target.SetSize(120, 140);
        Target.Canvas().Brush.Color = Grey(100);
        Target.Canvas().FillRect(Rect(0, 0, 120, 140));
        Painter.Paint(Target.Canvas(), Rect(0, 0, 120, 140), Rec, T, O);
    }
    void Paint() { Paint(&Thumb); }
    TColor Px(int X, int Y) { return Target.Canvas().Pixel(X, Y); }
};

} // namespace

TEST(CellPainter, TheStateAndTheFocusInTheOptionsChooseTheBlendAndTheFrame)
{
    // The 50 x 50 thumbnail sits at (35, 60); its outer frame runs through (33, 58).
    const struct {
        TsvItemState State;
        bool Focused;
        // In the normal state the thumbnail is mixed about half and half with the background: 200
        // over 100 gives 149. Selected and hot cells show it at its full 200. The focus has no
        // effect on this.
        TColor Middle;
        bool SelectedFrame;
    } Cases[] = {
        { svNormal, false, Grey(149), false },  { svNormal, true, Grey(149), false },
        { svSelected, false, Grey(200), true }, { svSelected, true, Grey(200), true },
        { svHot, true, Grey(200), false },
    };
    for (const auto& C : Cases) {
        TPainterRig R;
        R.O.State = C.State;
        R.O.Focused = C.Focused;
        R.Paint();
        // Horizontally the thumbnail starts at (120 - 50) / 2 = 35. It ends at row 110, ten above
        // the strip at 120, so it starts at row 60. Its middle is therefore (60, 85).
        EXPECT_EQ(R.Px(60, 85), C.Middle) << static_cast<int>(C.State) << " " << C.Focused;
        EXPECT_EQ(R.Px(33, 58), R.Painter.CellBrdColor[C.Focused][C.SelectedFrame]);
        // One white pixel lies between the outer frame at 33 and the image at 35.
        EXPECT_EQ(R.Px(34, 59), clWhite);
    }
}

TEST(CellPainter, WithoutAThumbnailOnlyTheFramesAreDrawn)
{
    TPainterRig R;
    // A null thumbnail is allowed. The frames keep their place because their size comes from the
    // record, and the background shows through where the image would be.
    R.Paint(nullptr);
    EXPECT_EQ(R.Px(60, 85), Grey(100));
    EXPECT_EQ(R.Px(33, 58), R.Painter.CellBrdColor[0][0]);
    EXPECT_EQ(R.Px(34, 59), clWhite);
}

TEST(CellPainter, TheStripShowsTheNameOrTheStarsAndTheHotStarOnlyInTheHotState)
{
    // Counts the pixels of the bottom 20 rows, below the thumbnail area, that no longer have the
    // background grey.
    auto StripChanged = [](TPainterRig& R) {
        int N = 0;
        for (int Y = 120; Y < 140; ++Y)
            for (int X = 0; X < 120; ++X)
                N += R.Px(X, Y) != Grey(100);
        return N;
    };
    TPainterRig Name;
    Name.Paint();
    EXPECT_GT(StripChanged(Name), 20);

    // Star i's middle pixel is at (25 + 14 i + 7, 128); gold and grey differ there.
    auto Stars = [](TPainterRig& R) {
        // Both star images are drawn on the same grey first, so a star in the cell can be
        // recognised by comparing colours. The row 128 is the strip's top at 120 plus 8, which
        // matches pixel (7,8) of the image. A '?' means that neither image is there.
        std::string S;
        TBitmap Gold, Plain;
        for (TBitmap* B : { &Gold, &Plain }) {
            B->SetSize(16, 16);
            B->Canvas().Brush.Color = Grey(100);
            B->Canvas().FillRect(Rect(0, 0, 16, 16));
            R.Stars.Draw(B->Canvas(), 0, 0, B == &Gold ? 1 : 0);
        }
        for (int i = 0; i < 5; ++i) {
            const TColor C = R.Px(25 + 14 * i + 7, 128);
            S += C == Gold.Canvas().Pixel(7, 8) ? 'G' : C == Plain.Canvas().Pixel(7, 8) ? '.' : '?';
        }
        return S;
    };
    // The hot star replaces the rating only in the hot state: rating 3 with hot star 5 shows five
    // gold stars when hot and three when selected. The rating counts by its low bits, so 0x12
    // shows two stars.
    const struct {
        int Rating, HotStar;
        TsvItemState State;
        const char* Shown;
    } Cases[] = { { 3, -1, svNormal, "GGG.." },
                  { 3, 5, svHot, "GGGGG" },
                  { 3, 5, svSelected, "GGG.." },
                  { 0x12, -1, svNormal, "GG..." } };
    for (const auto& C : Cases) {
        TPainterRig R;
        R.O.ShowRating = true;
        R.Rec.Rating = static_cast<std::uint8_t>(C.Rating);
        R.O.HotStar = C.HotStar;
        R.O.State = C.State;
        R.Paint();
        EXPECT_EQ(Stars(R), C.Shown) << C.Rating << " " << C.HotStar;
    }
}

// The statistics dialog on its own, fed from a made-up catalogue: the figures of its rows, how
// they are painted, and how the dialog closes.
#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/formStat.h"
#include "controls/velGradient.h"
#include "platform/Bitmap.h"

namespace {

// One made-up record. The defaults describe a picture of size 0 that has an image of size 0, so a
// case names just the figures it needs.
struct FakePicture {
    std::string Name;
    std::int32_t Size = 0;
    bool HasImage = true;
    Int64 ImageSize = 0;
};

// The main window's colour set.
TStatColors MainColors()
{
    // The twelve values all differ, so a handler that picks the wrong member for an outline, a
    // shade or a highlight gives a pixel the painting tests notice.
    TStatColors C;
    C.cGSelectedStart = 0xFCEFC4;
    C.cGSelectedEnd = 0xFDF8EF;
    C.cGHotStart = 0xFDF5E6;
    C.cGHotEnd = 0xFDFBF6;
    C.cGDisabledStart = 0xEAE9E9;
    C.cGDisabledEnd = 0xFCFBFB;
    C.cHot = 0xFDDE99;
    C.cSelected = 0xFDCE99;
    C.cDisabled = 0xD9D9D9;
    C.cLineHighLight = 0xFEFBF6;
    C.cShadeSelect = 0xF8F3EA;
    C.cShadeDisabled = 0xF6F5F5;
    return C;
}

// Stands in for the program's catalogue behind the callbacks of TStatSource. The callbacks hold a
// pointer to this object, so it must stay at its address and outlive every use of them; in the
// tests it is declared before the form for that reason.
struct FakeCatalogue {
    std::vector<FakePicture> Pictures;
    int Paths = 1;
    int CacheCount = 0;
    std::int32_t CacheSize = 0;
    int PictureReads = 0;

    TStatSource Source()
    {
        TStatSource S;
        // The callbacks read the members when they are called, not when Source runs, so a figure
        // changed after the form was created still reaches a later BuildRows. The colours, in
        // contrast, are filled in here once.
        S.PictureCount = [this] { return static_cast<int>(Pictures.size()); };
        S.Picture = [this](int I) {
            // Counts every read, which lets a test prove that the rows come from a single pass.
            // The at() below throws on an index outside the catalogue instead of reading past its
            // end.
            ++PictureReads;
            const FakePicture& P = Pictures.at(static_cast<std::size_t>(I));
            // The name is passed as a pointer into Pictures, so it holds only while that vector is
            // neither changed nor destroyed.
            return TStatPicture{&P.Name, P.Size, P.HasImage, P.ImageSize};
        };
        S.PathCount = [this] { return Paths; };
        S.CacheCount = [this] { return CacheCount; };
        S.CacheSize = [this] { return CacheSize; };
        S.Colors = MainColors();
        return S;
    }
};

using Rows = std::vector<std::pair<std::string, std::string>>;

// Copies the two texts of each row, so the result can be compared after the form is gone. A
// separator row shows up as a pair of empty strings.
Rows RowsOf(const TfrmStat& F)
{
    Rows Out;
    for (const auto& R : F.Items)
        Out.emplace_back(R->str1, R->str2);
    return Out;
}

Rows Built(FakeCatalogue& Cat)
{
    // The rows are built without showing the dialog. The form dies when this function returns,
    // which is fine because RowsOf has copied the texts.
    auto F = CreateForm<TfrmStat>(Cat.Source());
    F->BuildRows();
    return RowsOf(*F);
}

class StatRows : public ::testing::Test {
protected:
    // The expected figures use a decimal point, as in "2.78 MB", so the default locale is fixed to
    // C whatever the machine uses. The setting belongs to the process and is not put back
    // afterwards.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST_F(StatRows, ListsTheSeventeenFiguresInOrder)
{
    FakeCatalogue Cat;
    // The sizes add up to 2920000 bytes, which is 2.78 MB at 1048576 bytes each. The average is
    // 973333 bytes, or 950.5 kB, shown as 951 kB. The images total 16000 bytes; divided by all
    // three records that is 5333 bytes and reads "5 kB", while dividing by the two with an image
    // would read "8 kB".
    Cat.Pictures = {{"a.jpg", 300000, true, 9000}, {"b.jpg", 120000, true, 7000}, {"c.jpg", 2500000, false, 0}};
    Cat.Paths = 2;
    Cat.CacheCount = 3;
    // 585225 bytes in all: 571.5 kB, shown as 572 kB. The average of 195075 bytes is 190.5 kB,
    // shown as 191 kB.
    Cat.CacheSize = 3 * 195075;
    auto F = CreateForm<TfrmStat>(Cat.Source());
    F->BuildRows();
    EXPECT_EQ(RowsOf(*F), (Rows{
                              {"Total number of pictures", "3"},
                              {"Total picture files size", "2.78 MB"},
                              {"", ""},
                              {"Average picture file size", "951 kB"},
                              {"Smallest picture file", "b.jpg"},
                              {"Size of smallest file", "117 kB"},
                              {"Largest picture file", "c.jpg"},
                              {"Size of largest file", "2.38 MB"},
                              {"", ""},
                              // The record without a stream adds nothing, but still counts.
                              {"Total thumbnails size", "16 kB"},
                              {"Average thumbnail size", "5 kB"},
                              {"", ""},
                              {"Paths", "2"},
                              {"", ""},
                              {"Cache count", "3"},
                              {"Cache size", "572 kB"},
                              {"Average cache size", "191 kB"},
                          }));
    // One pass over the catalogue; the view lists the rows by their positions.
    EXPECT_EQ(Cat.PictureReads, 3);
    // The count is asserted first, since the loop below reads the first seventeen entries.
    ASSERT_EQ(F->viewStat->Items->Count(), 17);
    for (int I = 0; I < 17; ++I)
        EXPECT_EQ(F->viewStat->Items->Get(I), I);
}

TEST_F(StatRows, EdgeCatalogues)
{
    // Only the listed positions are compared, so each case can stay with the rows it is about.
    // Positions count from 0 and include the separators: 4 and 6 are the names of the smallest and
    // the largest file.
    struct Case {
        const char* What;
        std::vector<FakePicture> Pictures;
        std::vector<std::pair<int, std::string>> Expected; // row position, value text
    };
    // Worked figures: 5000 bytes are 4.9 kB and read "5 kB", 1500 bytes read "1 kB". In the GB
    // case the sum is 5368709118 bytes, which a 32-bit total could not hold, and the average is
    // 1789569706 bytes, or 1.7 GB. In the last case 3001 / 3 gives 1000 and 5 / 3 gives 1, as the
    // remainder is dropped before the text is made; 1000 stays in bytes because it is below 1024.
    const Case Cases[] = {
        {"one picture: smallest = largest, averages = totals",
         {{"only.jpg", 5000, true, 1500}},
         {{1, "5 kB"}, {3, "5 kB"}, {4, "only.jpg"}, {5, "5 kB"}, {6, "only.jpg"}, {7, "5 kB"}, {9, "1 kB"}, {10, "1 kB"}}},
        {"equal sizes: the first is both smallest and largest",
         {{"first.jpg", 2048, true, 10}, {"second.jpg", 2048, true, 10}},
         {{4, "first.jpg"}, {6, "first.jpg"}}},
        {"the earlier of equal smallest and largest files wins",
         {{"big1.jpg", 9000, true, 0}, {"small1.jpg", 100, true, 0}, {"big2.jpg", 9000, true, 0}, {"small2.jpg", 100, true, 0}},
         {{4, "small1.jpg"}, {5, "100 byte"}, {6, "big1.jpg"}, {7, "9 kB"}}},
        {"totals beyond 32 bits shown in GB",
         {{"a.jpg", 2147483647, true, 0}, {"b.jpg", 2147483647, true, 0}, {"c.jpg", 1073741824, true, 0}},
         {{1, "5.0 GB"}, {3, "1.7 GB"}, {4, "c.jpg"}, {6, "a.jpg"}, {7, "2.0 GB"}}},
        {"truncating averages",
         {{"a.jpg", 1000, true, 1}, {"b.jpg", 1001, true, 2}, {"c.jpg", 1000, true, 2}},
         {{3, "1000 byte"}, {10, "1 byte"}}},
    };
    for (const Case& K : Cases) {
        FakeCatalogue Cat;
        Cat.Pictures = K.Pictures;
        const Rows R = Built(Cat);
        // Stops before the positions below are used as indexes into a shorter list.
        ASSERT_EQ(R.size(), 17u) << K.What;
        for (const auto& [Pos, Text] : K.Expected)
            EXPECT_EQ(R[static_cast<std::size_t>(Pos)].second, Text) << K.What << ", row " << R[static_cast<std::size_t>(Pos)].first;
    }
}

TEST_F(StatRows, EmptyCacheShowsNothingCached)
{
    FakeCatalogue Cat;
    // CacheCount and CacheSize keep their zeros, so the average has no count to divide by and must
    // still read "0 byte".
    Cat.Pictures = {{"a.jpg", 10, true, 5}};
    const Rows R = Built(Cat);
    EXPECT_EQ(R[14], (std::pair<std::string, std::string>{"Cache count", "0"}));
    EXPECT_EQ(R[15], (std::pair<std::string, std::string>{"Cache size", "0 byte"}));
    EXPECT_EQ(R[16], (std::pair<std::string, std::string>{"Average cache size", "0 byte"}));
}

TEST(StatDialog, FormDescription)
{
    FakeCatalogue Cat;
    // The form is only created, not shown, so these are the values it has before a window system
    // can move or resize it.
    auto F = CreateForm<TfrmStat>(Cat.Source());
    EXPECT_EQ(F->Caption(), "Statistic");
    EXPECT_EQ(F->ClientWidth(), 313);
    EXPECT_EQ(F->ClientHeight(), 348);
    EXPECT_EQ(F->BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(F->Position(), poOwnerFormCenter);
    EXPECT_EQ(F->minimumSize(), F->maximumSize()) << "not resizable";
    EXPECT_EQ(F->Font().Name, "MS Shell Dlg 2");
    EXPECT_EQ(F->Font().Height, -11);
    EXPECT_EQ(F->Color(), clBtnFace);
    EXPECT_EQ(F->Left(), 329);
    EXPECT_EQ(F->Top(), 116);

    TlumView* V = F->viewStat;
    // The view takes the 305 pixels above the 43 pixel panel, 348 together. Seventeen rows of 17
    // pixels after a top margin of 3 end at 292, so the whole list fits without scrolling.
    EXPECT_EQ(V->BoundsRect(), Rect(0, 0, 313, 305));
    EXPECT_EQ(V->Align(), alClient);
    EXPECT_FALSE(V->ParentColor());
    EXPECT_FALSE(V->ParentFont());
    EXPECT_EQ(V->Color(), clWindow);
    EXPECT_TRUE(V->UseAsList());
    EXPECT_EQ(V->CellWidth(), 300); // list mode: the two columns together
    EXPECT_EQ(V->CellHeight(), 17);
    EXPECT_EQ(V->CellOffset(), 3);
    EXPECT_EQ(V->CellSpace(), 0);
    EXPECT_EQ(V->HeaderHeight(), 0);
    EXPECT_EQ(V->Columns(), "150, 150");
    EXPECT_EQ(V->ColorSel(), 16750899);
    EXPECT_TRUE(V->CenterView());
    EXPECT_TRUE(V->CellSelect());
    EXPECT_TRUE(V->MultipleSelection());
    EXPECT_TRUE(V->HotTracking());
    EXPECT_TRUE(V->ShowHint());
    EXPECT_EQ(V->BorderStyle(), bsNone);
    EXPECT_EQ(V->Font().Name, "Segoe UI");
    EXPECT_EQ(V->Font().Height, -12);
    EXPECT_EQ(V->Font().Color, clBlack);

    EXPECT_EQ(F->pnlBottom->BoundsRect(), Rect(0, 305, 313, 348));
    EXPECT_EQ(F->pnlBottom->Color(), 0xF8F8F8);
    EXPECT_EQ(F->pnlBottom->Align(), alBottom);
    EXPECT_EQ(F->pnlBottom->BevelOuter(), bvNone);
    EXPECT_EQ(F->pnlBottom->BevelInner(), bvNone);
    EXPECT_FALSE(F->pnlBottom->ParentBackground());
    EXPECT_EQ(F->btnClose->ParentControl(), F->pnlBottom);
    EXPECT_EQ(F->btnClose->BoundsRect(), Rect(230, 10, 305, 35));
    EXPECT_EQ(F->btnClose->Caption(), "&Close");
    // The button answers both Enter and Escape, and its single modal result is mrOk. Escape
    // therefore closes the dialog with mrOk too, which the closing tests rely on.
    EXPECT_TRUE(F->btnClose->Default());
    EXPECT_TRUE(F->btnClose->Cancel());
    EXPECT_EQ(F->btnClose->ModalResult(), mrOk);
}

TEST(StatDialog, ShowingBuildsTheRows)
{
    FakeCatalogue Cat;
    Cat.Pictures = {{"a.jpg", 10, true, 5}};
    auto F = CreateForm<TfrmStat>(Cat.Source());
    // Creating the form must leave the list empty. BuildRows is not called here, so the seventeen
    // rows below can only come from showing the dialog.
    EXPECT_TRUE(F->Items.empty());
    F->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(F.get()));
    QApplication::processEvents();
    EXPECT_EQ(F->Items.size(), 17u);
    EXPECT_EQ(F->viewStat->Items->Count(), 17);
}

// ---- Painting -------------------------------------------------------------------------------

namespace {

constexpr TColor Separator = 0xB07442;
const TStatColors Colors = MainColors();

// One row painted by the dialog's handler on a white strip of 300 x 17, as the view hands it.
struct RowPaint {
    // Declared before F so that it is destroyed after it: the form's source points back to this
    // catalogue.
    FakeCatalogue Cat;
    TFormPtr<TfrmStat> F;
    TBitmap Bmp;
    TRect Cell = Rect(0, 0, 300, 17);

    RowPaint()
    {
        Cat.Pictures = {{"a.jpg", 10, true, 5}};
        F = CreateForm<TfrmStat>(Cat.Source());
        F->BuildRows();
        Bmp.SetPixelFormat(pf24bit);
        Bmp.SetSize(300, 17);
        TCanvas& C = Bmp.Canvas();
        // This white also stays on the brush after the fill. An odd row is outlined in the brush
        // colour it finds, so the tests below that expect a white outline depend on it.
        C.Brush.Color = clWhite;
        C.FillRect(Cell);
        C.Font = F->viewStat->Font();
    }
    // Row Idx of the dialog painted as display position IdxA.
    void Paint(int IdxA, int Idx, TsvItemState State, std::vector<int> Columns = {150, 150})
    {
        // Calls the handler directly, with no view in between. IdxA decides the shading of odd
        // rows and Idx picks the entry in Items, so a test can combine any text with either
        // background.
        F->viewStatListPaint(F->viewStat, &Bmp.Canvas(), Cell, IdxA, Idx, State, Columns);
    }
    TColor At(int X, int Y) { return Bmp.Canvas().Pixel(X, Y); }
    // Pixels in columns X0 .. X1 - 1 whose colour is not Background.
    int Ink(int X0, int X1, TColor Background)
    {
        // Each comparison adds 1 for a differing pixel. The count only means text or lines if
        // Background is the plain colour of the row, hence the even display positions used with
        // it.
        int N = 0;
        for (int Y = 0; Y < 17; ++Y)
            for (int X = X0; X < X1; ++X)
                N += At(X, Y) != Background;
        return N;
    }
};

// The order matters, as the cases fill it by position: outline, inner shade, then the gradient's
// bottom colour and its top colour.
struct Frame {
    TColor Outline, Shade, Start, End;
};

// The frame, the inner shade line and the rounded corners of a hot or selected row.
void ExpectRowBackground(RowPaint& P, const Frame& Fr, bool Separated)
{
    // The four corner pixels carry the shade instead of the outline colour, which makes the frame
    // look rounded. The cell is 300 x 17, so its last column is 299 and its last row 16.
    for (TPoint C : {Point(0, 0), Point(0, 16), Point(299, 0), Point(299, 16)})
        EXPECT_EQ(P.At(C.X, C.Y), Fr.Shade) << "corner " << C.X << "," << C.Y;
    for (TPoint O : {Point(1, 0), Point(298, 0), Point(0, 1), Point(0, 15), Point(299, 1), Point(299, 15), Point(1, 16), Point(150, 16)})
        EXPECT_EQ(P.At(O.X, O.Y), Fr.Outline) << "outline " << O.X << "," << O.Y;
    // Left side from row 2, the bottom at row 15, the right side at column 298 up to row 2.
    for (TPoint S : {Point(1, 2), Point(1, 14), Point(1, 15), Point(150, 15), Point(297, 15), Point(298, 15), Point(298, 2)})
        EXPECT_EQ(P.At(S.X, S.Y), Fr.Shade) << "shade " << S.X << "," << S.Y;
    // Inside: the vertical gradient from End (top) to Start (bottom) over the whole cell.
    TBitmap G;
    // The reference comes from the same gradient routine over the same rectangle, so the check is
    // about the colours, direction and extent, and no interpolation formula is repeated here. The
    // points (1, 1) and (298, 1) belong to the gradient because the shade on the sides starts at
    // row 2.
    G.SetSize(300, 17);
    CanvasGradient(G.Canvas(), Rect(0, 0, 300, 17), Fr.Start, Fr.End, true);
    for (TPoint In : {Point(1, 1), Point(298, 1), Point(2, 2), Point(297, 14), Point(200, 7)})
        EXPECT_EQ(P.At(In.X, In.Y), G.Canvas().Pixel(In.X, In.Y)) << "gradient " << In.X << "," << In.Y;
    // The line lies on row 8, the middle of 0 to 16, and runs over the frame as well: columns 0
    // and 299 must show it in place of the outline.
    if (Separated) {
        for (int X : {0, 1, 150, 298, 299})
            EXPECT_EQ(P.At(X, 8), Separator) << "separator " << X;
    }
}

} // namespace

TEST(StatPaint, OddRowsGetTheHighlightEvenRowsAreLeftAlone)
{
    // Row 2 and row 13 are separators; rows 1 and 3 carry text.
    struct Case {
        int IdxA;
        bool Shaded;
    };
    // Position 13 is odd and a separator at once, so it must get both the highlight and the line.
    for (const Case K : {Case{1, true}, Case{2, false}, Case{3, true}, Case{13, true}, Case{0, false}}) {
        // A new strip for every case, because a painted odd row leaves its highlight on the brush
        // and would change the outline expected for the next one.
        RowPaint P;
        P.Paint(K.IdxA, K.IdxA, svNormal);
        const bool IsSeparator = P.F->Items[static_cast<std::size_t>(K.IdxA)]->str1.empty();
        // Where no text and no line lies: the row's right end.
        EXPECT_EQ(P.At(296, 3), K.Shaded ? Colors.cLineHighLight : clWhite) << K.IdxA;
        // The outline takes the brush colour the canvas had (white here).
        EXPECT_EQ(P.At(0, 0), clWhite) << K.IdxA;
        if (IsSeparator) {
            for (int X : {0, 150, 299})
                EXPECT_EQ(P.At(X, 8), Separator) << K.IdxA;
        }
        // The brush is left clear for the text, so no text box covers the shading.
        EXPECT_EQ(P.Bmp.Canvas().Brush.Style, bsClear);
    }
}

TEST(StatPaint, OutlineOfAnOddRowTakesTheBrushColourTheRowBeforeLeft)
{
    RowPaint P;
    // A colour found nowhere else in the test, so an outline that shows it can only have come from
    // the brush as it was before the row was painted.
    P.Bmp.Canvas().Brush.Color = 0x123456;
    P.Paint(1, 1, svNormal);
    EXPECT_EQ(P.At(0, 0), 0x123456);
    EXPECT_EQ(P.At(299, 16), 0x123456);
    // The next odd row then draws its outline in the highlight colour itself.
    P.Paint(3, 3, svNormal);
    // Same canvas, not repainted in between: the first call left the highlight as brush colour,
    // even though the brush style is clear by then.
    EXPECT_EQ(P.At(0, 0), Colors.cLineHighLight);
}

TEST(StatPaint, LabelAndValueColumns)
{
    RowPaint P;
    // Position 0 is even and unshaded, so every pixel that is not white belongs to the text.
    P.Paint(0, 0, svNormal); // "Total number of pictures", "1"
    EXPECT_EQ(P.Ink(0, 3, clWhite), 0) << "the label starts 3 pixels in";
    EXPECT_GT(P.Ink(3, 150, clWhite), 0);
    EXPECT_EQ(P.Ink(150, 153, clWhite), 0) << "the value starts 3 pixels into its column";
    EXPECT_GT(P.Ink(153, 300, clWhite), 0);
    // The label is drawn in its blue, the value in black: the darkest pixel of each column.
    auto Darkest = [&](int X0, int X1) {
        // Starts from white with the sum 765, the highest possible, so a column without ink
        // returns white and fails the checks below. Smoothed glyph edges mix the text colour with
        // white; the darkest pixel comes closest to the real one, and the checks use margins
        // instead of exact colours.
        TColor Best = clWhite;
        int BestSum = 3 * 255;
        for (int Y = 0; Y < 17; ++Y)
            for (int X = X0; X < X1; ++X) {
                const TColor C = P.At(X, Y);
                const int Sum = GetRValue(C) + GetGValue(C) + GetBValue(C);
                if (Sum < BestSum)
                    Best = C, BestSum = Sum;
            }
        return Best;
    };
    const TColor L = Darkest(3, 150);
    EXPECT_GT(GetBValue(L), GetRValue(L) + 40);
    const TColor V = Darkest(153, 300);
    EXPECT_LT(std::abs(GetBValue(V) - GetRValue(V)), 16);
    EXPECT_LT(GetRValue(V), 100);
}

TEST(StatPaint, LongTextStaysInItsColumnAndOneColumnShowsNoText)
{
    RowPaint P;
    // The dialog has rows 0 to 16, so the added one is 17. It is painted at display position 0 to
    // keep the background white, and 200 letters are far wider than the 147 pixels the label has,
    // so any missing clipping would spill into the value column.
    P.F->AddRow(std::string(200, 'W'), "");
    P.Paint(0, 17, svNormal);
    EXPECT_GT(P.Ink(3, 150, clWhite), 0);
    EXPECT_EQ(P.Ink(150, 300, clWhite), 0);

    RowPaint One;
    // With a single column width the handler has no value column to draw, and it then leaves out
    // the label as well. Row 0 covers the texts and row 2 the separator line.
    One.Paint(0, 0, svNormal, {300});
    EXPECT_EQ(One.Ink(0, 300, clWhite), 0);
    One.Paint(0, 2, svNormal, {300});
    EXPECT_EQ(One.Ink(0, 300, clWhite), 0) << "no separator line with one column";
}

TEST(StatPaint, HotAndUnfocusedSelectedBackgrounds)
{
    // The view is not focused here: the shade is the unfocused one for hot and selected alike.
    struct Case {
        const char* What;
        int Row;
        TsvItemState State;
        Frame Fr;
    };
    // All rows here are even, so the highlight of odd rows plays no part. A hot row keeps its own
    // outline and gradient without focus and only its shade changes, while a selected row changes
    // in all four colours.
    const Case Cases[] = {
        {"hot separator", 2, svHot, {Colors.cHot, Colors.cShadeDisabled, Colors.cGHotStart, Colors.cGHotEnd}},
        {"hot text row", 4, svHot, {Colors.cHot, Colors.cShadeDisabled, Colors.cGHotStart, Colors.cGHotEnd}},
        {"selected without focus", 8, svSelected,
         {Colors.cDisabled, Colors.cShadeDisabled, Colors.cGDisabledStart, Colors.cGDisabledEnd}},
    };
    for (const Case& K : Cases) {
        // The checks in ExpectRowBackground name just a pixel; the trace adds which case it
        // belongs to.
        SCOPED_TRACE(K.What);
        RowPaint P;
        ASSERT_FALSE(P.F->viewStat->Focused());
        P.Paint(K.Row, K.Row, K.State);
        ExpectRowBackground(P, K.Fr, P.F->Items[static_cast<std::size_t>(K.Row)]->str1.empty());
    }
}

TEST(StatPaint, FocusedViewPaintsTheSelectedFrameAndShade)
{
    RowPaint P;
    P.F->show();
    P.F->activateWindow();
    // Focus needs an active window, so the test waits for activation before it sets the focus, and
    // asserts the focus before it paints. Without it the disabled colours would be drawn and the
    // failures would mislead.
    ASSERT_TRUE(QTest::qWaitForWindowActive(P.F.get()));
    P.F->viewStat->SetFocus();
    ASSERT_TRUE(P.F->viewStat->Focused());

    P.Paint(11, 11, svSelected);
    ExpectRowBackground(P, {Colors.cSelected, Colors.cShadeSelect, Colors.cGSelectedStart, Colors.cGSelectedEnd}, true);
    RowPaint Hot;
    // The new strip gives the hot row a clean canvas while the window keeps its focus. The moved
    // form still refers to the catalogue in P, which is declared first and so outlives Hot.
    Hot.F = std::move(P.F); // the same focused dialog
    Hot.Paint(5, 5, svHot);
    ExpectRowBackground(Hot, {Colors.cHot, Colors.cShadeSelect, Colors.cGHotStart, Colors.cGHotEnd}, false);
}

TEST(StatPaint, TheViewPaintsRowsThroughTheHandler)
{
    FakeCatalogue Cat;
    Cat.Pictures = {{"a.jpg", 10, true, 5}};
    auto F = CreateForm<TfrmStat>(Cat.Source());
    F->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(F.get()));
    TlumView* V = F->viewStat;
    TBitmap Out;
    Out.SetPixelFormat(pf24bit);
    Out.SetSize(V->ClientWidth(), V->ClientHeight());
    TDeviceContext DC(&Out);
    // Set by hand in place of a mouse move, so the hot row does not depend on where the pointer
    // is.
    V->HotIdx = 2; // the first separator
    V->PaintInto(DC);
    // Rows are 17 pixels apart from the top margin of 3; the list is centred horizontally.
    const int Left = (V->ClientWidth() - 300) / 2;
    auto Row = [&](int P) { return 3 + 17 * P; };
    EXPECT_EQ(Out.Canvas().Pixel(Left + 296, Row(1) + 3), Colors.cLineHighLight);
    EXPECT_EQ(Out.Canvas().Pixel(Left + 296, Row(13) + 3), Colors.cLineHighLight);
    EXPECT_EQ(Out.Canvas().Pixel(Left + 296, Row(4) + 3), ColorToRGB(clWindow));
    // The first shaded row is outlined in the background brush the view starts from, the later
    // ones in the highlight the shaded row before them left on the brush.
    EXPECT_EQ(Out.Canvas().Pixel(Left, Row(1)), ColorToRGB(clWindow));
    EXPECT_EQ(Out.Canvas().Pixel(Left + 299, Row(1) + 16), ColorToRGB(clWindow));
    // The hot row 2 lies between rows 1 and 3, so its frame and gradient must not leave their own
    // colours on the brush.
    EXPECT_EQ(Out.Canvas().Pixel(Left, Row(3)), Colors.cLineHighLight);
    EXPECT_EQ(Out.Canvas().Pixel(Left + 299, Row(15) + 16), Colors.cLineHighLight);
    EXPECT_EQ(Out.Canvas().Pixel(Left + 150, Row(8) + 8), Separator);
    EXPECT_EQ(Out.Canvas().Pixel(Left + 150, Row(2) + 8), Separator);
    EXPECT_EQ(Out.Canvas().Pixel(Left + 150, Row(2)), Colors.cHot);
    // The corner shows the disabled shade, since the view was never given the focus.
    EXPECT_EQ(Out.Canvas().Pixel(Left, Row(2)), Colors.cShadeDisabled);
}

// ---- Closing --------------------------------------------------------------------------------

namespace {

// Shows the dialog modally, runs Act on it once it is up, and returns the modal result.
int RunModal(TfrmStat& F, std::function<void(TfrmStat&)> Act)
{
    bool Acted = false;
    // The timer can fire only when an event loop runs, and the next one is the loop inside
    // ShowModal. The action therefore happens while the dialog is up, and Acted, checked after the
    // loop ends, proves that it did.
    QTimer::singleShot(0, [&] {
        // If another widget or none is modal, Act is skipped and the expectation below reports it.
        auto* Modal = dynamic_cast<TfrmStat*>(QApplication::activeModalWidget());
        EXPECT_EQ(Modal, &F);
        Acted = true;
        if (Modal) {
            Modal->activateWindow();
            // Key presses depend on the focus, which needs an active window, so Act runs only
            // after the wait.
            EXPECT_TRUE(QTest::qWaitForWindowActive(Modal));
            Act(*Modal);
        }
        // Never leave the test hanging in the dialog's loop.
        QTimer::singleShot(2000, [&F] {
            if (F.isVisible())
                F.SetModalResult(mrCancel);
        });
    });
    const int R = F.ShowModal();
    EXPECT_TRUE(Acted);
    return R;
}

} // namespace

TEST(StatClose, EnterEscapeAndTheButtonCloseWithOk)
{
    struct Case {
        const char* What;
        std::function<void(TfrmStat&)> Act;
    };
    const Case Cases[] = {
        {"Enter in the view", [](TfrmStat& F) {
             // The focus is put on the view, not on the button, so the key has to reach the button
             // through its Default or Cancel role.
             F.viewStat->SetFocus();
             QTest::keyClick(F.viewStat, Qt::Key_Return);
         }},
        {"Escape in the view", [](TfrmStat& F) {
             F.viewStat->SetFocus();
             QTest::keyClick(F.viewStat, Qt::Key_Escape);
         }},
        {"Enter after moving in the list", [](TfrmStat& F) {
             F.viewStat->SetFocus();
             // Moving the current row first shows that the list does not keep Enter for itself
             // once it has been used. Key_Enter is the keypad key, where the first case sends
             // Key_Return.
             QTest::keyClick(F.viewStat, Qt::Key_Down);
             QTest::keyClick(F.viewStat, Qt::Key_Down);
             QTest::keyClick(F.viewStat, Qt::Key_Enter);
         }},
        {"a click on the button", [](TfrmStat& F) {
             // btnClose wraps the real Qt button as a child, and the click has to go to that
             // child. A failed assertion leaves only this lambda, not the test.
             auto* B = F.btnClose->findChild<QPushButton*>();
             ASSERT_NE(B, nullptr);
             QTest::mouseClick(B, Qt::LeftButton);
         }},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.What);
        FakeCatalogue Cat;
        Cat.Pictures = {{"a.jpg", 10, true, 5}};
        auto F = CreateForm<TfrmStat>(Cat.Source());
        EXPECT_EQ(RunModal(*F, K.Act), mrOk);
        EXPECT_FALSE(F->isVisible());
        // Still seventeen after the modal run: showing, activating and closing must not append the
        // rows a second time.
        EXPECT_EQ(F->Items.size(), 17u);
    }
}

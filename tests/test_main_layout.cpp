// The main window's composition, the view settings it starts with, the status line and the
// thumbnail size.
#include <QLocale>
#include <gtest/gtest.h>
#include <functional>
#include <tuple>

#include "support/MainWindow.h"

TEST(Layout, TheControlsOfTheWindow)
{
    TMainWindow M;
    TfrmMain& F = *M.F;
    EXPECT_EQ(F.Caption(), "Thumbnails demo");
    EXPECT_EQ(F.ClientWidth(), 718);
    EXPECT_EQ(F.ClientHeight(), 576);
    EXPECT_EQ(F.Font().Name, "Tahoma");
    EXPECT_EQ(F.Font().Height, -11);
    EXPECT_EQ(F.Color(), clBtnFace);

    EXPECT_EQ(F.vpBackground->BoundsRect(), Rect(0, 0, 718, 576));
    EXPECT_EQ(F.vpBackground->Style(), vgImage);
    EXPECT_EQ(F.vpBackground->Picture()->Width(), 160);
    EXPECT_EQ(F.vpBackground->Picture()->Height(), 160);
    EXPECT_EQ(F.vpBackground->Frames(), 0);
    EXPECT_EQ(F.vpBackground->Color1(), clWhite);
    EXPECT_EQ(F.vpBackground->Color2(), 0x80FC7C);
    EXPECT_EQ(F.vpBackground->Color3(), 0xC08000);
    EXPECT_EQ(F.vpBackground->Color4(), clTeal);
    EXPECT_EQ(F.vpBackground->ColorFrame(), clGreen);
    EXPECT_EQ(F.vpBackground->BevelInner(), bvNone);
    EXPECT_EQ(F.vpBackground->BevelOuter(), bvNone);
    EXPECT_FALSE(F.vpBackground->ParentBackground());
    // In what is checked here the bars differ only in their place and in the framed edge, the one
    // facing the grid. 535 + 41 is 576, so the lower bar ends at the window's edge.
    for (auto [Bar, Top, Frame] : {std::tuple{F.vpTop, 0, TFrameOptions(frBottom)}, {F.vpBottom, 535, TFrameOptions(frTop)}}) {
        EXPECT_EQ(Bar->ParentControl(), F.vpBackground);
        EXPECT_EQ(Bar->BoundsRect(), Rect(0, Top, 718, Top + 41));
        EXPECT_EQ(Bar->Style(), vgGlass);
        EXPECT_EQ(Bar->Opacity(), 127);
        EXPECT_EQ(Bar->Frames(), Frame);
        EXPECT_EQ(Bar->ColorFrame(), clGray);
        EXPECT_EQ(Bar->Color1(), clWhite);
        EXPECT_EQ(Bar->Color2(), clSilver);
        EXPECT_EQ(Bar->Color3(), clYellow);
        EXPECT_EQ(Bar->Color4(), clTeal);
    }
    EXPECT_EQ(F.labText->ParentControl(), F.vpTop);
    EXPECT_EQ(F.labText->Caption(), "Select a folder with  jpeg pictures");
    EXPECT_EQ(F.labText->Left(), 8);
    EXPECT_EQ(F.labText->Top(), 9);
    EXPECT_EQ(F.labText->Font().Name, "Segoe UI");
    EXPECT_EQ(F.labText->Font().Height, -15);
    EXPECT_EQ(F.labText->Font().Color, 0x905422);
    EXPECT_EQ(F.chkRating->BoundsRect(), Rect(564, 13, 629, 30));
    EXPECT_EQ(F.chkRating->Caption(), "Rating");
    EXPECT_FALSE(F.chkRating->Checked());
    EXPECT_EQ(F.chkRating->Anchors(), akTop | akRight);
    EXPECT_EQ(F.btnAdd->Anchors(), akTop | akRight);
    EXPECT_EQ(F.tbSize->Anchors(), akRight | akBottom);
    EXPECT_TRUE(F.chkRating->OnClick && F.btnAdd->OnClick && F.tbSize->OnChange);
    EXPECT_EQ(F.btnAdd->BoundsRect(), Rect(635, 9, 710, 34));
    EXPECT_EQ(F.btnAdd->Caption(), "Add...");
    EXPECT_EQ(F.proMain->ParentControl(), F.vpBottom);
    EXPECT_EQ(F.proMain->Height(), 7);
    EXPECT_TRUE(F.proMain->Smooth());
    EXPECT_FALSE(F.proMain->Visible());
    EXPECT_EQ(F.labInfo->Left(), 8);
    EXPECT_EQ(F.labInfo->Top(), 22);
    EXPECT_EQ(F.labInfo->Font().Name, "Segoe UI");
    EXPECT_EQ(F.labInfo->Font().Height, -12);
    EXPECT_EQ(F.labInfo->Font().Color, clGray);
    EXPECT_EQ(F.tbSize->BoundsRect(), Rect(581, 10, 710, 38));
    EXPECT_EQ(F.tbSize->Min(), 31);
    EXPECT_EQ(F.tbSize->Max(), 255);
    EXPECT_EQ(F.tbSize->Position(), 127);
    EXPECT_EQ(F.tbSize->Frequency(), 16);
    EXPECT_EQ(F.tbSize->TickMarks(), tmTopLeft);
    // Between the status line and the slider, clear of both; shown only while an import runs.
    EXPECT_EQ(F.btnCancel->ParentControl(), F.vpBottom);
    EXPECT_EQ(F.btnCancel->BoundsRect(), Rect(498, 11, 573, 36));
    EXPECT_EQ(F.btnCancel->Caption(), "Cancel");
    EXPECT_FALSE(F.btnCancel->Visible());

    TlumView& V = *F.viewMain;
    EXPECT_EQ(V.BoundsRect(), Rect(0, 41, 337, 535));
    EXPECT_EQ(V.Align(), alLeft);
    EXPECT_TRUE(V.OnResize() && V.OnMouseDown() && V.OnMouseUp() && V.OnMouseMove() && V.OnClick && V.OnSelecting() &&
                V.OnCellHit() && V.OnCellPaint());
    EXPECT_TRUE(V.MultipleSelection() && V.HotTracking() && V.PaintGrid() && V.Transparent() && V.CellAutoAdj() &&
                V.CenterView() && V.ItemDragging() && V.ShowHint());
    EXPECT_EQ(V.BorderStyle(), bsNone);
    EXPECT_EQ(V.Font().Name, "Segoe UI");
    EXPECT_EQ(V.Font().Height, -12);
    EXPECT_EQ(V.Font().Color, clBlack);
    EXPECT_EQ(V.ColorSel(), 0xFF9933);
    EXPECT_EQ(V.ColorLines(), 0x8000FF);
    // The creation handler's settings replace the description's.
    EXPECT_EQ(V.CellWidth(), 275);
    // 275 and 295 are 255 + 20 and 255 + 40, the cell of the largest thumbnail, although the
    // slider stands at 127. The import tests find cells 147 wide, the slider's 127 + 20, once an
    // import has ended.
    EXPECT_EQ(V.CellHeight(), 295);
    EXPECT_FALSE(V.CellSelect());
    EXPECT_EQ(V.TabOrder(), 0);
    EXPECT_TRUE(V.TabStop());
    EXPECT_TRUE(V.Focused());
    EXPECT_TRUE(V.OnKeyDown); // Ctrl+A; the statistics key is bound elsewhere

    // As a child of the grid the editor is placed in grid coordinates, which lets the rename code
    // set it from a cell's rectangle.
    EXPECT_EQ(F.editView->ParentControl(), &V);
    EXPECT_EQ(F.editView->BoundsRect(), Rect(3, 6, 130, 29));
    EXPECT_FALSE(F.editView->Visible());
    EXPECT_EQ(F.editView->Font().Name, "Segoe UI");
    EXPECT_EQ(F.editView->Font().Height, -12);
    EXPECT_TRUE(F.editView->OnKeyDown && F.editView->OnKeyPress && F.editView->OnExit);
    // The splitter is 2 pixels wide, from 337 to 339, and the preview takes the rest up to 718.
    EXPECT_EQ(F.splView->BoundsRect(), Rect(337, 41, 339, 535));
    EXPECT_EQ(F.splView->Color(), clWhite);
    EXPECT_EQ(F.imgView->BoundsRect(), Rect(339, 41, 718, 535));
    EXPECT_TRUE(F.imgView->Center() && F.imgView->Proportional() && F.imgView->Stretch() && F.imgView->Transparent());
    EXPECT_EQ(F.ilStars->Count(), 4);
    EXPECT_EQ(F.ilStars->Width(), 16);
    EXPECT_EQ(F.ilStars->Height(), 16);
    EXPECT_TRUE(F.appMain->OnDeactivate);
}

TEST(Layout, TabWalksFromTheViewThroughTheBarsAndBack)
{
    TMainWindow M;
    TfrmMain& F = *M.F;
    // Without an active window Qt reports no focus widget, and the Tab presses below would have no
    // target.
    F.activateWindow();
    M.Settle();
    ASSERT_EQ(QApplication::focusWidget(), F.viewMain);
    std::vector<QWidget*> Visited;
    // Six presses pass the five other controls and return to the grid. The rename editor and
    // Cancel are hidden, so they are no stops.
    for (int I = 0; I < 6; ++I) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        M.Settle();
        QWidget* W = QApplication::focusWidget();
        // A wrapped Qt widget holds the focus inside its control.
        while (W && !dynamic_cast<TWinControl*>(W))
            W = W->parentWidget();
        Visited.push_back(W);
    }
    EXPECT_EQ(Visited, (std::vector<QWidget*>{F.chkRating, F.btnAdd, F.cbSort, F.cbShow, F.tbSize, F.viewMain}));
}

TEST(Layout, TheRightHandControlsFollowTheWindowsEdges)
{
    TMainWindow M;
    TfrmMain& F = *M.F;
    F.SetClientSize(918, 676);
    M.Settle();
    // The window grows by 200 and 100. Controls anchored to the right move by the whole 200, 564
    // to 764 here, and keep their size; their tops stay, being measured inside their bar.
    EXPECT_EQ(F.chkRating->BoundsRect(), Rect(764, 13, 829, 30));
    EXPECT_EQ(F.btnAdd->BoundsRect(), Rect(835, 9, 910, 34));
    EXPECT_EQ(F.vpBottom->Top(), 635);
    EXPECT_EQ(F.tbSize->BoundsRect(), Rect(781, 10, 910, 38));
    EXPECT_EQ(F.btnCancel->BoundsRect(), Rect(698, 11, 773, 36));
    // Two thirds of the 200 added pixels go to the grid, the rest to the preview.
    EXPECT_EQ(F.viewMain->BoundsRect(), Rect(0, 41, 470, 635));
    EXPECT_EQ(F.imgView->BoundsRect(), Rect(472, 41, 918, 635));
}

TEST(Layout, TheGridTakesTwoThirdsOfWhatTheWindowGainsOrLoses)
{
    TMainWindow M;
    TfrmMain& F = *M.F;
    // Each step from the width before; a split pixel is carried to the next step, so that the
    // design width comes back exactly.
    const struct {
        int ClientW, ViewW;
    } Steps[] = {{719, 337}, {720, 338}, {1280, 711}, {718, 337}, {500, 192}, {718, 337}};
    // Seen from the design width, the grid's share is two thirds of the whole change, cut toward
    // zero. 1280 is 562 wider: 374 of 374.67 pixels give 711. 500 is 218 narrower: 145 of 145.33
    // pixels give 192. Rounding each step alone would let the width drift.
    for (const auto& S : Steps) {
        F.SetClientSize(S.ClientW, 576);
        M.Settle();
        EXPECT_EQ(F.viewMain->Width(), S.ViewW) << S.ClientW;
        EXPECT_EQ(F.imgView->Left(), S.ViewW + 2) << S.ClientW;
    }
    // The splitter still sets the width, and the share goes on from there.
    F.viewMain->SetWidth(200);
    M.Settle();
    F.SetClientSize(1018, 576);
    M.Settle();
    // The window went from 718 to 1018, so 200 of the 300 new pixels are added to the 200 just
    // set.
    EXPECT_EQ(F.viewMain->Width(), 400);
}

TEST(Layout, TheSplittersDoubleClickAndF9FoldThePreviewAwayAndBack)
{
    TMainWindow M;
    TfrmMain& F = *M.F;
    const auto DoubleClick = [&] {
        QTest::mouseDClick(F.splView, Qt::LeftButton, {}, QPoint(1, 100));
        M.Settle();
    };
    const auto F9 = [&] {
        QTest::keyClick(M.View(), Qt::Key_F9);
        M.Settle();
    };
    // Both ways of folding go through the same steps in one window, so each round has to end at
    // the 718 and 337 it began with.
    for (const auto& Fold : {std::function<void()>(DoubleClick), std::function<void()>(F9)}) {
        Fold();
        EXPECT_TRUE(F.splView->Folded());
        // The grid gets everything but the splitter's 2 pixels, which stay so that the pane can be
        // unfolded with the mouse.
        EXPECT_EQ(F.viewMain->Width(), 716);
        EXPECT_EQ(F.imgView->Width(), 0);
        // A folded pane stays folded as the window grows; its width comes back with its share.
        F.SetClientSize(818, 576);
        M.Settle();
        EXPECT_EQ(F.viewMain->Width(), 816);
        Fold();
        EXPECT_FALSE(F.splView->Folded());
        // The 100 pixels gained while folded are shared out on unfolding: 66 of 66.67 go to the
        // grid, giving 403, and the preview starts at 405 behind the splitter.
        EXPECT_EQ(F.viewMain->Width(), 337 + 66);
        EXPECT_EQ(F.imgView->BoundsRect(), Rect(405, 41, 818, 535));
        F.SetClientSize(718, 576);
        M.Settle();
        EXPECT_EQ(F.viewMain->Width(), 337);
    }
}

TEST(Layout, TheStarImagesAreDrawnThroughTheirMasks)
{
    TMainWindow M;
    for (int I = 0; I < 4; ++I) {
        TBitmap B;
        B.SetSize(16, 16);
        // The background colour shows what the mask keeps out: the lower left corner must still
        // have it after drawing, while more than 20 of the 256 pixels must not.
        B.Canvas().Brush.Color = clFuchsia;
        B.Canvas().FillRect(Rect(0, 0, 16, 16));
        M.F->ilStars->Draw(B.Canvas(), 0, 0, I);
        EXPECT_EQ(B.Canvas().Pixel(0, 15), clFuchsia) << I;
        int Drawn = 0;
        for (int Y = 0; Y < 16; ++Y)
            for (int X = 0; X < 16; ++X)
                Drawn += B.Canvas().Pixel(X, Y) != clFuchsia;
        EXPECT_GT(Drawn, 20) << I;
    }
}

namespace {
// Fills the catalogue and the grid without an import. Nothing here refreshes the status line, so a
// test has to call for that itself.
void AddRecords(TfrmMain& F, std::initializer_list<Int64> Sizes)
{
    for (Int64 Size : Sizes) {
        auto* Rec = new TThumbData;
        Rec->Name = "x.jpg";
        // Size is stored in 32 bits, so one record holds at most 2147483647 bytes; larger totals
        // need several records.
        Rec->Size = static_cast<std::int32_t>(Size);
        F.Catalogue.Items.emplace_back(Rec);
        // The grid stores record indexes, so the record must be in the catalogue first: its index
        // is the new size less one.
        F.viewMain->Items->Add(static_cast<Int64>(F.Catalogue.Items.size()) - 1);
    }
}
} // namespace

TEST(StatusLine, CountsTheItemsAndAddsUpTheSelection)
{
    // The expected texts have a decimal point, which another default locale could replace with a
    // comma.
    QLocale::setDefault(QLocale::c());
    TMainWindow M;
    TfrmMain& F = *M.F;
    AddRecords(F, {1000000, 1414000, 2000000, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    F.UpdateStatus();
    EXPECT_EQ(F.labInfo->Caption(), "12 items, 0 selected (0 byte)");
    for (Int64 I : {0, 1, 2})
        F.viewMain->Selection->Add(I);
    F.viewMainSelecting(F.viewMain, 3);
    // 1000000 + 1414000 + 2000000 is 4414000 bytes, and divided by 1048576 that is 4.2095, shown
    // as 4.21. The nine small records are counted but not added up.
    EXPECT_EQ(F.labInfo->Caption(), "12 items, 3 selected (4.21 MB)");
}

TEST(StatusLine, ASelectionAboveTwoGigabytesDoesNotOverflow)
{
    QLocale::setDefault(QLocale::c());
    TMainWindow M;
    TfrmMain& F = *M.F;
    AddRecords(F, {2147483647, 2147483647, 1073741824});
    for (Int64 I : {0, 1, 2})
        F.viewMain->Selection->Add(I);
    F.UpdateStatus();
    // The sum is 5368709118, two bytes short of 5 * 1073741824, so it rounds to 5.0. It is too
    // large even for an unsigned 32-bit number and has to be added up in 64 bits.
    EXPECT_EQ(F.labInfo->Caption(), "3 items, 3 selected (5.0 GB)");
}

TEST(ThumbSize, SetsTheCellsTheStarStripAndTheCellBitmap)
{
    const struct {
        int Size, W, H;
        int StarX;
    } Cases[] = {{31, 51, 71, 2147483638}, {50, 70, 90, 0}, {100, 120, 140, 25}, {255, 275, 295, 102}};
    TMainWindow M;
    TfrmMain& F = *M.F;
    // A cell is the thumbnail size plus 20 wide and plus 40 high. StarX is half of what 70 pixels
    // of stars leave free: (120 - 70) / 2 = 25, and 205 / 2 gives 102. At size 31 the difference
    // is -19; its 32 bits shifted right by one with a zero filled in are 2147483638, which puts
    // the stars beyond any cell.
    for (const auto& C : Cases) {
        // StarX is expected to be the same with ratings off, so switching them on later needs no
        // new size.
        for (bool Rating : {false, true}) {
            F.chkRating->SetChecked(Rating);
            F.SetThumbSize(C.Size);
            EXPECT_EQ(F.CurThumbSize, C.Size);
            EXPECT_EQ(F.viewMain->CellWidth(), C.W) << C.Size;
            EXPECT_EQ(F.viewMain->CellHeight(), C.H) << C.Size;
            EXPECT_EQ(F.StarX, C.StarX) << C.Size;
            // The cell bitmap has to follow the cell size at each step, both when growing and when
            // shrinking.
            EXPECT_EQ(F.Painter.CellBmp.Width(), C.W);
            EXPECT_EQ(F.Painter.CellBmp.Height(), C.H);
        }
    }
    // The slider drives it; "Rating" changes no size.
    F.tbSize->SetPosition(200);
    // 200 + 20: moving the slider alone resizes the cells, with no call to SetThumbSize from the
    // test.
    EXPECT_EQ(F.viewMain->CellWidth(), 220);
    F.chkRating->SetChecked(true);
    EXPECT_EQ(F.ShowRating, 1);
    EXPECT_EQ(F.viewMain->CellWidth(), 220);
    F.chkRating->SetChecked(false);
    EXPECT_EQ(F.ShowRating, 0);
}

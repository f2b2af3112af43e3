// Cell interaction through the real window: stars, check boxes, the rename editor, the
// preview and keeping the top cell when the view is resized.
#include <QApplication>
#include <QKeyEvent>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/MainWindow.h"
#include "platform/Exceptions.h"

namespace {
// A window with Count pictures p0.jpg, p1.jpg, ... imported, p<i> being 40 + i pixels wide, so
// that the preview tells which file it shows.
struct TPictures : TMainWindow {
    explicit TPictures(int Count = 8)
    {
        for (int I = 0; I < Count; ++I)
            Jpeg("p" + std::string(I < 10 ? "0" : "") + std::to_string(I) + ".jpg", 40 + I, 30);
        F->AddFolder(Dir.Path());
        Settle();
        View()->Repaint();
        Settle();
    }
    // Idx counts records in the catalogue, not cells on screen. The two agree until a drag
    // reorders the view; after that ViewItems() gives the record of each cell.
    TThumbData& Rec(int Idx) { return *F->Catalogue.Items[static_cast<size_t>(Idx)]; }
    // A point on star K (1 to 5) of the cell at Pos.
    TPoint Star(int Pos, int K) { return InCell(Pos, F->StarX + 14 * (K - 1) + 7, View()->CellHeight() - 10); }
    TPoint CheckBox(int Pos) { return InCell(Pos, 4 + F->Painter.CheckWidth / 2, 4 + F->Painter.CheckHeight / 2); }
    // 8 pixels above the cell's lower edge, inside the 20 pixel strip that holds the name or, with
    // ratings on, the stars.
    TPoint NameStrip(int Pos) { return InCell(Pos, View()->CellWidth() / 2, View()->CellHeight() - 8); }
    TPoint Middle(int Pos) { return InCell(Pos, View()->CellWidth() / 2, View()->CellHeight() / 2); }
    std::string Checks()
    {
        std::string S;
        for (const auto& R : F->Catalogue.Items)
            S += R->Checked ? 'x' : '.';
        return S;
    }
    // A key pressed and released on whatever has the focus.
    void Key(Qt::Key K)
    {
        QWidget* Target = QApplication::focusWidget();
        // A failed ASSERT returns from this helper alone; the test that called it runs on with the
        // failure recorded.
        ASSERT_NE(Target, nullptr);
        QTest::keyClick(Target, K);
        Settle();
    }
};
} // namespace

TEST(Stars, AClickRatesAndASecondClickOnTheSameStarClears)
{
    TPictures P;
    P.F->chkRating->SetChecked(true);
    ASSERT_EQ(P.F->ShowRating, 1);
    // 38 centres five stars of 14 pixels in a cell 147 wide: (147 - 70) / 2, rounded down. Star 3
    // is then clicked at x 38 + 28 + 7 = 73, its middle.
    ASSERT_EQ(P.F->StarX, 38);
    P.Click(P.Star(0, 3));
    EXPECT_EQ(P.Rec(0).Rating, 3);
    P.Click(P.Star(0, 3));
    EXPECT_EQ(P.Rec(0).Rating, 0);
    P.Click(P.Star(0, 5));
    EXPECT_EQ(P.Rec(0).Rating, 5);
    // A different star replaces the rating, here 5 by 1, even when it is lower.
    P.Click(P.Star(0, 1));
    EXPECT_EQ(P.Rec(0).Rating, 1);
    EXPECT_EQ(P.Rec(1).Rating, 0);
    // The strip beside the stars is neither a star nor a name.
    P.Click(P.InCell(0, 3, P.View()->CellHeight() - 8));
    EXPECT_EQ(P.Rec(0).Rating, 1);
    EXPECT_FALSE(P.F->editView->Visible());
}

TEST(Stars, TheZonesOfTheBottomStrip)
{
    TPictures P(1);
    const int X0 = P.F->StarX;
    const struct {
        bool Rating;
        int X, Y, Zone, Star;
    } Cases[] = {
        {true, X0 + 1, 10, 2, 1},  {true, X0 + 14, 10, 2, 2}, {true, X0 + 69, 10, 2, 5}, {true, X0, 10, 0, -1},
        {true, X0 + 70, 10, 0, -1}, {true, X0 + 30, 19, 2, 3}, {true, X0 + 30, 20, -1, -1}, {false, X0 + 30, 10, 1, -1},
        {false, 5, 0, 1, -1},      {false, 5, 20, -1, -1},
    };
    // Stars are 14 pixels apart: offset 14 from StarX is star 2, 30 / 14 + 1 is star 3, 69 is
    // still star 5 and 70 is past the last. Offset 0 is outside too, so the first case starts at
    // 1. HotZone becomes 2 on a star, 0 beside the stars, 1 in the strip with ratings off and -1
    // outside the strip.
    for (const auto& C : Cases) {
        P.F->chkRating->SetChecked(C.Rating);
        // Reset so that a star found by the case before cannot be read as this one's.
        P.F->HotStar = -1;
        bool Selected = true;
        P.F->viewMainCellHit(P.View(), nullptr, 0, C.X, C.Y, Selected);
        EXPECT_EQ(P.F->HotZone, C.Zone) << C.X << "," << C.Y << " rating " << C.Rating;
        EXPECT_EQ(P.F->HotStar, C.Star) << C.X << "," << C.Y << " rating " << C.Rating;
        EXPECT_TRUE(Selected);
    }
    // Below 50 the stars lie outside every cell.
    P.F->SetThumbSize(31);
    P.F->chkRating->SetChecked(true);
    for (int X = 0; X < P.View()->CellWidth(); ++X) {
        bool Selected = true;
        P.F->viewMainCellHit(P.View(), nullptr, 0, X, 5, Selected);
        ASSERT_EQ(P.F->HotStar, -1) << X;
    }
}

TEST(CheckBoxes, AToggleReachesTheSelectionTheViewLeaves)
{
    const struct {
        const char* Name;
        bool SelectFour;
        int Cell;
        Qt::KeyboardModifiers Mods;
        const char* Before;
        const char* After;
    } Cases[] = {
        {"one of four selected", true, 1, {}, "x.......", "xxxx...."},
        {"an unselected cell", true, 5, {}, "x.......", "x....x.."},
        {"ctrl on a selected cell", true, 2, Qt::ControlModifier, "x.x.....", "........"},
    };
    // The selected cells take the clicked cell's new state; they are not flipped one by one. In
    // the first case cell 1 turns on, so cell 0, already on, stays on. In the last, cell 2 turns
    // off and cell 0 follows it. The second click lands outside the selection and changes cell 5
    // alone.
    for (const auto& C : Cases) {
        TPictures P;
        for (size_t I = 0; I < P.F->Catalogue.Items.size(); ++I)
            P.Rec(static_cast<int>(I)).Checked = C.Before[I] == 'x';
        if (C.SelectFour) {
            P.Click(P.Middle(0));
            P.Click(P.Middle(3), Qt::ShiftModifier);
            ASSERT_EQ(P.View()->Selection->Count(), 4) << C.Name;
        }
        P.Click(P.CheckBox(C.Cell), C.Mods);
        EXPECT_EQ(P.Checks(), C.After) << C.Name;
        EXPECT_FALSE(P.F->CheckPending);
    }
}

TEST(CheckBoxes, OnePressTogglesOnceHoweverTheMouseMoves)
{
    TPictures P;
    const TPoint Box = P.CheckBox(0);
    // With the button held, the pointer leaves the box and comes back; a toggle on each entry
    // would spoil the single mark expected after the release.
    P.Press(Box);
    for (TPoint To : {Point(Box.X + 1, Box.Y), P.Middle(0), Box, Point(Box.X, Box.Y + 1)})
        P.Move(To, Qt::LeftButton);
    P.Release(Box);
    EXPECT_EQ(P.Checks(), "x.......");
    P.Click(Box);
    EXPECT_EQ(P.Checks(), "........");
}

TEST(Rename, EnterCommitsANewNameAndOtherWaysOutDiscardIt)
{
    const struct {
        const char* Name;
        const char* Typed;
        int Way; // 0 Enter, 1 Escape, 2 a click elsewhere, 3 another program activated
        const char* Result;
    } Cases[] = {
        {"enter", "beach.jpg", 0, "beach.jpg"}, {"same text", nullptr, 0, "p01.jpg"},
        {"escape", "beach.jpg", 1, "p01.jpg"},  {"focus loss", "beach.jpg", 2, "p01.jpg"},
        {"deactivation", "beach.jpg", 3, "p01.jpg"},
    };
    // A null Typed leaves the text the editor opened with, so Enter must give the old name back.
    for (const auto& C : Cases) {
        TPictures P;
        P.F->activateWindow();
        // The editor opens on the press, so it is checked before the release, which must then
        // leave the focus in it.
        P.Press(P.NameStrip(1));
        ASSERT_TRUE(P.F->editView->Visible()) << C.Name;
        EXPECT_TRUE(P.View()->IsEditing);
        EXPECT_EQ(P.F->editView->Text(), "p01.jpg");
        const TRect R = P.View()->GetItemRect(-1, 1);
        EXPECT_EQ(P.F->editView->Left(), R.Left);
        EXPECT_EQ(P.F->editView->Width(), R.Right - R.Left);
        // The item rectangle ignores scrolling, so the scroll offset is taken off. The editor
        // starts at the top of the 20 pixel strip and, being 23 high, ends 3 pixels below the
        // cell.
        EXPECT_EQ(P.F->editView->Top(), R.Bottom - 20 - P.View()->VertScrollPos());
        EXPECT_EQ(P.F->editView->Height(), 23);
        P.Release(P.NameStrip(1));
        EXPECT_TRUE(P.F->editView->isAncestorOf(QApplication::focusWidget()) || P.F->editView == QApplication::focusWidget()) << C.Name;
        if (C.Typed)
            P.F->editView->SetText(C.Typed);
        switch (C.Way) {
        case 0: P.Key(Qt::Key_Return); break;
        case 1: P.Key(Qt::Key_Escape); break;
        case 2: P.Click(P.Middle(4)); break;
        // The handler is called directly, which stands for the switch to another program without
        // needing one.
        case 3: P.F->appMainDeactivate(P.F->appMain); break;
        }
        EXPECT_EQ(P.Rec(1).Name, C.Result) << C.Name;
        EXPECT_FALSE(P.F->editView->Visible()) << C.Name;
        EXPECT_FALSE(P.View()->IsEditing) << C.Name;
    }
}

TEST(Rename, EnterAndEscapeAreNotTyped)
{
    TPictures P(1);
    for (char32_t K : {U'\r', U'\x1b', U'a'}) {
        // The handler can change the character it is given, and 0 means it was swallowed. K keeps
        // the original for the comparison.
        char32_t Key = K;
        P.F->editViewKeyPress(P.F->editView, Key);
        EXPECT_EQ(Key, K == U'a' ? U'a' : 0);
    }
}

TEST(Preview, AClickShowsTheCellsOwnPictureAfterADragReorder)
{
    TPictures P;
    P.Click(P.Middle(0));
    EXPECT_EQ(P.F->imgView->Picture().Width(), 40);
    // Dragging cell 0 behind cell 2 (Shift+Ctrl with the left button held).
    P.Press(P.Middle(0));
    const auto Arrange = Qt::ShiftModifier | Qt::ControlModifier;
    P.Move(P.InCell(2, P.View()->CellWidth() - 10, 50), Qt::LeftButton, Arrange);
    P.Move(P.InCell(2, P.View()->CellWidth() - 5, 50), Qt::LeftButton, Arrange);
    P.Release(P.InCell(2, P.View()->CellWidth() - 5, 50), Arrange);
    // Guards the loop below: with the order unchanged, cell and record numbers would agree and the
    // clicks would prove nothing.
    ASSERT_NE(P.ViewItems(), (std::vector<Int64>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (int Pos : {0, 1, 2}) {
        P.Click(P.Middle(Pos));
        // The width follows the record, not the cell: if cell 0 now holds record 1, 41 is expected
        // there, not 40.
        EXPECT_EQ(P.F->imgView->Picture().Width(), 40 + P.ViewItems()[static_cast<size_t>(Pos)]) << Pos;
    }
}

TEST(Preview, ANameThatIsNotOneFileOfItsFolderFailsAndKeepsThePicture)
{
    TPictures P(3);
    P.Click(P.Middle(1));
    ASSERT_EQ(P.F->imgView->Picture().Width(), 41);
    const std::string Folder = P.Dir.Path();
    const std::string Base = Folder.substr(Folder.rfind('/') + 1);
    // The first two names lead to pictures that exist, p00.jpg and p02.jpg, so they must fail for
    // being paths and not for a missing file.
    for (const std::string& Bad : {std::string("../") + Base + "/p00.jpg", std::string("./p02.jpg"), std::string("."),
                                  std::string(".."), std::string(""), std::string("missing.jpg")}) {
        P.Rec(1).FileName = Bad;
        // Cell 1 is still the clicked one, so the handler loads record 1. Calling it directly lets
        // the exception reach the test.
        EXPECT_THROW(P.F->viewMainClick(P.View()), EInvalidGraphic) << Bad;
        EXPECT_EQ(P.F->imgView->Picture().Width(), 41) << Bad;
    }
    // Not a picture at all.
    WriteFile(P.Dir.File("p01.jpg"), TBytes{1, 2, 3});
    P.Rec(1).FileName = "p01.jpg";
    EXPECT_THROW(P.F->viewMainClick(P.View()), EInvalidGraphic);
    EXPECT_EQ(P.F->imgView->Picture().Width(), 41);
}

TEST(Preview, ARenamedRecordShowsTheFileItWasImportedFromUntilThatFileIsGone)
{
    TPictures P(3);
    P.Rec(2).Name = "holiday.jpg"; // as the rename editor leaves it
    P.Click(P.Middle(2));
    EXPECT_EQ(P.F->imgView->Picture().Width(), 42);
    P.Click(P.Middle(1));
    ASSERT_EQ(P.F->imgView->Picture().Width(), 41);
    ASSERT_EQ(std::remove(P.Dir.File("p02.jpg").c_str()), 0);
    P.Click(P.Middle(2));
    // A deleted file fails as a missing one does, and the picture shown stays.
    EXPECT_THROW(P.F->viewMainClick(P.View()), EInvalidGraphic);
    EXPECT_EQ(P.F->imgView->Picture().Width(), 41);
}

TEST(Splitter, DraggingItKeepsTheFirstVisibleCellAtTheTop)
{
    TPictures P(30);
    const int Columns = P.View()->ViewColumns;
    P.View()->SetAtTop(-1, 8);
    P.View()->Repaint();
    P.Settle();
    ASSERT_EQ(P.View()->ViewIdx, 8);
    P.Move(P.Middle(8));
    ASSERT_EQ(P.F->TopIdx, 8);
    TSplitter* S = P.F->splView;
    auto Send = [&](QEvent::Type Type, int X, Qt::MouseButtons Held) {
        QMouseEvent E(Type, QPointF(X, 100), QPointF(S->mapToGlobal(QPoint(X, 100))), Qt::LeftButton, Held, {});
        QApplication::sendEvent(S, &E);
        P.Settle();
    };
    Send(QEvent::MouseButtonPress, 1, Qt::LeftButton);
    Send(QEvent::MouseMove, 80, Qt::LeftButton);
    Send(QEvent::MouseMove, 201, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, 201, Qt::NoButton);
    // The grid must gain more than one 147 pixel cell over its starting width of 337, or no column
    // would be added and the check below would fail.
    ASSERT_GE(P.View()->Width(), 337 + 150);
    P.View()->Repaint();
    P.Settle();
    EXPECT_GT(P.View()->ViewColumns, Columns);
    // Cell 8 need not come first in its row, only lie in the top one. With three columns that row
    // is 6 to 8, so a ViewIdx of 6 passes.
    EXPECT_LE(P.View()->ViewIdx, 8);
    EXPECT_GT(P.View()->ViewIdx + P.View()->ViewColumns, 8);
}

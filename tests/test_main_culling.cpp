// Culling through the real window: sorting and filtering the grid with the selection and the
// focus kept, the status line, removal and undo with the cache and the statistics following,
// the keys, the clipboard, opening in another program, and the paths --print writes.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "app/ChosenFiles.h"
#include "platform/ErrorReport.h"
#include "platform/SysUtils.h"
#include "support/MainWindow.h"

namespace {
// Eight pictures p00.jpg .. p07.jpg, p<i> 40 + i pixels wide; their file sizes differ.
struct TPictures : TMainWindow {
    explicit TPictures(int Count = 8)
    {
        // Multiplying by 5 modulo 8 visits all eight remainders, so the heights for 0 to 7 are 30,
        // 95, 56, 121, 82, 43, 108 and 69. No two pictures share a shape, and the tall ones are
        // scattered over the indexes. The name has room for one digit after "p0".
        for (int I = 0; I < Count; ++I)
            Jpeg("p0" + std::to_string(I) + ".jpg", 40 + I, 30 + 13 * ((I * 5) % 8));
        // The import has to settle before the repaint, because the repaint is what draws the
        // visible cells and so fills the thumbnail cache. The removal test counts on those cached
        // entries.
        F->AddFolder(Dir.Path());
        Settle();
        View()->Repaint();
        Settle();
    }
    // Takes a record's index in the catalogue, while Middle and CheckBox take a position in the
    // grid. The two numbers agree only until the grid is sorted, filtered or rearranged.
    TThumbData& Rec(int Idx) { return *F->Catalogue.Items[static_cast<size_t>(Idx)]; }
    TPoint Middle(int Pos) { return InCell(Pos, View()->CellWidth() / 2, View()->CellHeight() / 2); }
    TPoint CheckBox(int Pos) { return InCell(Pos, 4 + F->Painter.CheckWidth / 2, 4 + F->Painter.CheckHeight / 2); }
    std::vector<Int64> Selection() const
    {
        // A sorted copy, so that a comparison says which records are selected and not in what
        // order they were picked. The view's own selection is left as it is.
        std::vector<Int64> R(View()->Selection->Values(), View()->Selection->Values() + View()->Selection->Count());
        std::sort(R.begin(), R.end());
        return R;
    }
    // Selected() is a position in the grid; the lookup turns it into a record index, which stays
    // comparable when the grid is reordered. With no focused cell the result is -1 and nothing is
    // looked up.
    Int64 Focused() const { return View()->Selected() < 0 ? -1 : View()->Items->Get(View()->Selected()); }
    std::string Status() const { return F->labInfo->Caption(); }
    void Key(Qt::Key K, Qt::KeyboardModifiers Mods = {})
    {
        QTest::keyClick(View(), K, Mods);
        Settle();
    }
    std::vector<Int64> BySize(bool Descending) const
    {
        std::vector<Int64> R;
        for (int I = 0; I < F->Catalogue.Count(); ++I)
            R.push_back(I);
        // The sort is stable in both directions: files of equal size stay in catalogue order, so
        // the descending list is not simply the ascending one reversed.
        std::stable_sort(R.begin(), R.end(), [&](Int64 A, Int64 B) {
            const auto SA = F->Catalogue[static_cast<int>(A)].Size, SB = F->Catalogue[static_cast<int>(B)].Size;
            return Descending ? SB < SA : SA < SB;
        });
        return R;
    }
};
} // namespace

TEST(MainCulling, SortingKeepsTheSelectionAndTheFocusOnTheSamePicturesAndADragIsUndoneAfterIt)
{
    TPictures P;
    // Nothing is sorted yet, so positions 2 and 5 are also records 2 and 5. The Ctrl+click comes
    // last and therefore sets the focus.
    P.Click(P.Middle(2));
    P.Click(P.Middle(5), Qt::ControlModifier);
    ASSERT_EQ(P.Focused(), 5);
    P.F->SortGrid(TSortKey::Size, true);
    const std::vector<Int64> Sorted = P.BySize(true);
    // Guards the test itself. If all files had the same size, both directions would give 0 to 7
    // and the checks below would pass without any sorting.
    ASSERT_NE(Sorted, P.BySize(false));
    EXPECT_EQ(P.ViewItems(), Sorted);
    EXPECT_EQ(P.Selection(), (std::vector<Int64>{ 2, 5 }));
    EXPECT_EQ(P.Focused(), 5);
    // The catalogue is as it was: records by index, the cache's entries on the same records.
    for (int I = 0; I < 8; ++I)
        EXPECT_EQ(P.Rec(I).Name, "p0" + std::to_string(I) + ".jpg");

    // A Shift+Ctrl drag reorders the sorted grid; Ctrl+Z takes the drag back, then the sort.
    P.Click(P.Middle(0));
    P.Press(P.Middle(0));
    const auto Arrange = Qt::ShiftModifier | Qt::ControlModifier;
    // The drop point lies near the right edge of cell 2, so the picture goes in after that cell.
    // Taking it out of cell 0 moves the next two forward by one, and it ends at position 2.
    P.Move(P.InCell(2, P.View()->CellWidth() - 10, 50), Qt::LeftButton, Arrange);
    P.Move(P.InCell(2, P.View()->CellWidth() - 5, 50), Qt::LeftButton, Arrange);
    P.Release(P.InCell(2, P.View()->CellWidth() - 5, 50), Arrange);
    const std::vector<Int64> Dragged = P.ViewItems();
    ASSERT_NE(Dragged, Sorted);
    EXPECT_EQ(Dragged[2], Sorted[0]);
    // The history holds two steps, the sort and the drag. The clicks in between are not steps, or
    // two undos would not get back to the order of import.
    P.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(P.ViewItems(), Sorted);
    P.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 0, 1, 2, 3, 4, 5, 6, 7 }));
    P.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(P.ViewItems(), Sorted);
    // Ctrl+Shift+Z redoes just as Ctrl+Y does, and both walk the same history: the first redo
    // brought back the sort, this one the drag.
    P.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(P.ViewItems(), Dragged);
}

TEST(MainCulling, EachFilterShowsWhatMatchesAndTheStatusLineSaysSo)
{
    TPictures P;
    // Ticks and ratings are written straight into the records, so they add nothing to the undo
    // history.
    for (int I : { 1, 3, 4 })
        P.Rec(I).Checked = true;
    P.Rec(3).Rating = 5;
    P.Rec(6).Rating = 2;
    P.Rec(0).Rating = 4;
    const std::string Plain = P.Status();
    ASSERT_EQ(Plain, "8 items, 0 selected (0 byte)");
    // The cases run one after another on the same window. Unticked right after Ticked shows a set
    // with no picture in common, which works only if each filter starts from the whole catalogue
    // and not from what was shown before. Shown and hidden always add up to 8.
    const struct {
        TFilter F;
        std::vector<Int64> Shown;
        const char* Status;
    } Cases[] = {
        { { TFilterKind::Ticked, 0 }, { 1, 3, 4 }, "3 items, 0 selected (0 byte), filter: only ticked (5 hidden)" },
        { { TFilterKind::Unticked, 0 },
          { 0, 2, 5, 6, 7 },
          "5 items, 0 selected (0 byte), filter: only unticked (3 hidden)" },
        { { TFilterKind::RatedAtLeast, 1 },
          { 0, 3, 6 },
          "3 items, 0 selected (0 byte), filter: rated 1 star or more (5 hidden)" },
        { { TFilterKind::RatedAtLeast, 3 },
          { 0, 3 },
          "2 items, 0 selected (0 byte), filter: rated 3 stars or more (6 hidden)" },
        { { TFilterKind::RatedAtLeast, 5 },
          { 3 },
          "1 items, 0 selected (0 byte), filter: rated 5 stars or more (7 hidden)" },
        { { TFilterKind::All, 0 }, { 0, 1, 2, 3, 4, 5, 6, 7 }, "8 items, 0 selected (0 byte)" },
    };
    for (const auto& C : Cases) {
        // The rating limit is inclusive: with ratings 4, 5 and 2 on records 0, 3 and 6, a limit of
        // 3 drops only record 6, and a limit of 5 still shows record 3. Unrated pictures fail even
        // a limit of 1.
        P.F->FilterGrid(C.F);
        EXPECT_EQ(P.ViewItems(), C.Shown) << C.F.Describe();
        EXPECT_EQ(P.Status(), C.Status);
    }
}

TEST(MainCulling, WhatIsHiddenLeavesTheSelectionAndCtrlAAndTheCheckBoxReachOnlyWhatIsShown)
{
    TPictures P;
    for (int I : { 1, 3, 4, 6 })
        P.Rec(I).Checked = true;
    P.Click(P.Middle(0));
    P.Click(P.Middle(3), Qt::ShiftModifier); // 0..3 selected, 3 focused
    // Records 0 and 2 are selected but not ticked, so they leave the grid and the selection
    // together. The focused record 3 stays, though its position changes from 3 to 1.
    P.F->FilterGrid({ TFilterKind::Ticked, 0 });
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 1, 3, 4, 6 }));
    EXPECT_EQ(P.Selection(), (std::vector<Int64>{ 1, 3 }));
    EXPECT_EQ(P.Focused(), 3);
    P.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(P.Selection(), (std::vector<Int64>{ 1, 3, 4, 6 }));
    // rfind with start 0 tests for a prefix. The rest of the line is the total file size, which
    // depends on the encoded pictures.
    EXPECT_EQ(P.Status().rfind("4 items, 4 selected", 0), 0u) << P.Status();
    // Unticking all four leaves them shown until the filter is applied again; it is one step.
    P.Click(P.CheckBox(0));
    // The click hit one check box, that of record 1 at position 0. Since that picture is part of
    // the selection, its new state goes to all four.
    for (int I : { 1, 3, 4, 6 })
        EXPECT_FALSE(P.Rec(I).Checked) << I;
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 1, 3, 4, 6 }));
    EXPECT_EQ(P.F->Culling->UndoCount(), 2u); // the filter and the ticks
    // Setting the index and calling the click handler together stand for a user's choice in the
    // list. Choosing the same filter again is a step of its own, which brings the count to 3.
    P.F->cbShow->SetItemIndex(1);
    P.F->cbShow->OnClick(P.F->cbShow); // "Show: ticked" chosen again
    EXPECT_TRUE(P.ViewItems().empty());
    P.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 1, 3, 4, 6 }));
    EXPECT_EQ(P.F->Culling->UndoCount(), 2u);
    // The first undo took back the repeated filter and left 2 steps. These two take back the ticks
    // and then the first filter, leaving none.
    P.Key(Qt::Key_Z, Qt::ControlModifier);
    P.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(P.F->cbShow->ItemIndex(), 0); // the list follows the undo to "Show: all"
    P.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(P.F->cbShow->ItemIndex(), 1);
    // This redo removes the ticks again, and the undo after it restores them. One step is left,
    // the first filter.
    P.Key(Qt::Key_Y, Qt::ControlModifier);
    P.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(P.F->Culling->UndoCount(), 1u);
    for (int I : { 1, 3, 4, 6 })
        EXPECT_TRUE(P.Rec(I).Checked) << I;
}

TEST(MainCulling, DeleteTakesPicturesOutWithTheirCacheAndUndoPutsTheSameRecordsBack)
{
    TPictures P;
    // Plain pointers, used only to compare addresses: an undo has to bring back the very same
    // records, not equal copies.
    std::vector<TThumbData*> Before;
    for (const auto& R : P.F->Catalogue.Items)
        Before.push_back(R.get());
    // The decoded thumbnails by record (the pictures' shapes differ); the visible cells were painted.
    std::map<const TThumbData*, std::pair<int, int>> Cached;
    // Keyed by the record's address, because the index in a cache entry changes when pictures
    // before it are removed.
    for (const auto& E : P.F->Cache.ThumbCache)
        Cached[&P.F->Catalogue[E->ItemIndex]] = { E->Bitmap->Width(), E->Bitmap->Height() };
    ASSERT_GE(Cached.size(), 3u);
    // Makes sure p01 has a cached thumbnail, so that removing it really takes something out of the
    // cache.
    ASSERT_EQ(P.F->Cache.ThumbCache[1]->ItemIndex, 1);
    P.Click(P.Middle(1));
    P.Click(P.Middle(6), Qt::ControlModifier);
    P.Click(P.Middle(4), Qt::ControlModifier);
    P.Key(Qt::Key_Delete);
    EXPECT_EQ(P.F->Catalogue.Count(), 5);
    EXPECT_EQ(P.Names(), (std::vector<std::string>{ "p00.jpg", "p02.jpg", "p03.jpg", "p05.jpg", "p07.jpg" }));
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 0, 1, 2, 3, 4 }));
    EXPECT_TRUE(P.View()->Selection->Count() == 0);
    EXPECT_EQ(P.Focused(), 3); // p05, after the focused p04 that went
    EXPECT_EQ(P.Status(), "5 items, 0 selected (0 byte)");
    // The three removed records now belong to the history, which keeps them alive for an undo.
    EXPECT_EQ(P.F->Culling->HeldRecords(), 3u);
    // The cache keeps only the pictures that stay, renumbered, and its byte count follows.
    int Bytes = 0, Kept = 0;
    for (const auto& E : P.F->Cache.ThumbCache) {
        // An index left over from before the removal must stop the test here, before it is used on
        // the shorter catalogue.
        ASSERT_LT(E->ItemIndex, 5);
        // Entries decoded since the removal are not in the map and are not compared, but their
        // bytes still count towards the total.
        if (const auto It = Cached.find(&P.F->Catalogue[E->ItemIndex]); It != Cached.end()) {
            EXPECT_EQ(It->second, std::make_pair(E->Bitmap->Width(), E->Bitmap->Height())) << E->ItemIndex;
            ++Kept;
        }
        Bytes += E->ByteSize;
    }
    // A difference of exactly one also means that neither p04 nor p06 was in the cache beforehand.
    EXPECT_EQ(Kept, static_cast<int>(Cached.size()) - 1); // p01's went
    EXPECT_EQ(P.F->Cache.CacheSize, Bytes);
    // The files are untouched.
    for (int I = 0; I < 8; ++I)
        EXPECT_TRUE(IsRegularFile(P.Dir.File("p0" + std::to_string(I) + ".jpg")));

    P.Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(P.F->Catalogue.Count(), 8);
    for (int I = 0; I < 8; ++I)
        EXPECT_EQ(P.F->Catalogue.Items[static_cast<std::size_t>(I)].get(), Before[static_cast<std::size_t>(I)]);
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 0, 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ(P.F->Culling->HeldRecords(), 0u);
    EXPECT_EQ(P.Status().rfind("8 items", 0), 0u);
    P.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(P.F->Catalogue.Count(), 5);
    // Once the removal can no longer be undone, its records and streams are freed.
    for (int K = 0; K < 100; ++K)
        P.F->Culling->SetRating(0, K % 2 + 1);
    // The ratings alternate between 1 and 2, so every call changes the record and adds a step. The
    // oldest steps drop out at the limit, the removal among them.
    EXPECT_EQ(P.F->Culling->HeldRecords(), 0u);
    EXPECT_EQ(P.F->Culling->UndoCount(), TCulling::HistoryLimit);
}

TEST(MainCulling, CtrlCPutsTheSelectionOnTheClipboardAsFilesAndAsPaths)
{
    TPictures P(4);
    P.Click(P.Middle(3));
    P.Click(P.Middle(1), Qt::ControlModifier);
    P.Key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Data, nullptr);
    const std::string A = P.Dir.File("p01.jpg"), B = P.Dir.File("p03.jpg");
    // In the grid's order, not the order of selecting.
    EXPECT_EQ(Data->data("text/uri-list").toStdString(), FileUri(A) + "\r\n" + FileUri(B) + "\r\n");
    // The first line names the operation and the addresses follow, with no line end after the last
    // one. The URI list differs in both: it has no such line, and each entry ends in CR LF.
    EXPECT_EQ(Data->data("x-special/gnome-copied-files").toStdString(), "copy\n" + FileUri(A) + "\n" + FileUri(B));
    EXPECT_EQ(Data->text().toStdString(), A + "\n" + B);
}

TEST(ChosenFiles, ClipboardFormatsCarryTheNamesBytes)
{
    // The second name holds a euro sign in UTF-8, then the byte FF, which is never valid UTF-8,
    // then two characters that would begin a fragment and a query in a URI if left unescaped.
    const TClipboardFiles F = ClipboardFiles({ "/p/a b%.jpg", "/p/\xE2\x82\xAC\xFF#?.JPG" });
    EXPECT_EQ(F.UriList, "file:///p/a%20b%25.jpg\r\nfile:///p/%E2%82%AC%FF%23%3F.JPG\r\n");
    EXPECT_EQ(F.CopiedFiles, "copy\nfile:///p/a%20b%25.jpg\nfile:///p/%E2%82%AC%FF%23%3F.JPG");
    // Plain text has to be valid Unicode, so the stray byte becomes U+FFFD, the bytes EF BF BD.
    // Only the URI forms keep the exact name.
    EXPECT_EQ(F.PlainText, "/p/a b%.jpg\n/p/\xE2\x82\xAC\xEF\xBF\xBD#?.JPG");
    EXPECT_EQ(FileUri("/a-b_c.d~/x"), "file:///a-b_c.d~/x");
}

TEST(ChosenFiles, PrintedPathsAreTheBytesOneALineOrEndedByNul)
{
    // The first name contains a line feed, so the three paths print as four lines. A path cannot
    // contain NUL, which keeps the other form unambiguous.
    const std::vector<std::string> Paths{ "/p/new\nline.jpg", "/p/\xFF name.jpg", "/p/plain.jpg" };
    std::ostringstream Lines, Nul;
    WritePaths(Lines, Paths, false);
    WritePaths(Nul, Paths, true);
    EXPECT_EQ(Lines.str(), "/p/new\nline.jpg\n/p/\xFF name.jpg\n/p/plain.jpg\n");
    // The length is given because the string would otherwise end at the first NUL: 16 + 14 + 13
    // bytes, each path counted with its terminator.
    EXPECT_EQ(Nul.str(), std::string("/p/new\nline.jpg\0/p/\xFF name.jpg\0/p/plain.jpg\0", 43));
    std::ostringstream None;
    WritePaths(None, {}, false);
    EXPECT_EQ(None.str(), "");
}

TEST(MainCulling, PrintChoosesTickedOrRatedInTheGridsOrderHiddenOnesIncluded)
{
    TPictures P(6);
    for (int I : { 0, 2, 5 })
        P.Rec(I).Checked = true;
    P.Rec(2).Rating = 4;
    P.Rec(4).Rating = 3;
    P.Rec(1).Rating = 2;
    P.Rec(2).Name = "renamed.jpg"; // the file keeps its name
    // Descending order of adding gives 5 to 0, so a result in catalogue order would be noticed.
    // The filter on the next line then hides exactly the ticked pictures that are asked for.
    P.F->SortGrid(TSortKey::Added, true);
    P.F->FilterGrid({ TFilterKind::Unticked, 0 });
    const auto Files = [&](std::vector<int> Is) {
        std::vector<std::string> R;
        for (int I : Is)
            R.push_back(P.Dir.File("p0" + std::to_string(I) + ".jpg"));
        return R;
    };
    EXPECT_EQ(P.F->ChosenPaths(TPrintWhat::Ticked, 0), Files({ 5, 2, 0 }));
    // Records 2 and 4 have 4 and 3 stars and record 1 only 2, so a limit of 3 leaves two, listed
    // in the grid's order.
    EXPECT_EQ(P.F->ChosenPaths(TPrintWhat::Rated, 3), Files({ 4, 2 }));
    EXPECT_EQ(P.F->ChosenPaths(TPrintWhat::Rated, 5), Files({}));
    EXPECT_EQ(P.F->ChosenPaths(TPrintWhat::None, 0), Files({}));
}

TEST(MainCulling, CtrlOOpensTheFocusedPicturesFileAndSaysWhenNothingCould)
{
    TPictures P(3);
    std::vector<std::string> Opened;
    bool Answer = true;
    // Stands in for starting a real program. It records each path, and its return value tells the
    // window whether anything was started.
    SetOpenFileHandler([&](const std::string& Path) {
        Opened.push_back(Path);
        return Answer;
    });
    P.Click(P.Middle(1));
    // Only the name in the catalogue changes; the path handed over must still be that of the file
    // on disk.
    P.Rec(1).Name = "shown.jpg";
    P.Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Opened, (std::vector<std::string>{ P.Dir.File("p01.jpg") }));
    EXPECT_TRUE(P.Messages.empty());
    Answer = false;
    P.F->OpenExternally(2);
    ASSERT_EQ(P.Messages.size(), 1u);
    EXPECT_EQ(P.Messages[0], "No program could be started to open: " + P.Dir.File("p02.jpg"));
    // The handler refers to this test's local variables, so it is taken off before they go.
    SetOpenFileHandler(nullptr);
}

TEST(MainCulling, TheListsSitLeftOfRatingAndMoveNothingOfTheBar)
{
    TPictures P(1);
    const TRect Rating = P.F->chkRating->BoundsRect(), Add = P.F->btnAdd->BoundsRect();
    EXPECT_EQ(Rating, Rect(564, 13, 629, 30));
    EXPECT_EQ(Add, Rect(635, 9, 710, 34));
    EXPECT_LT(P.F->cbShow->Left() + P.F->cbShow->Width(), Rating.Left);
    EXPECT_LT(P.F->cbSort->Left() + P.F->cbSort->Width(), P.F->cbShow->Left());
    EXPECT_GT(P.F->cbSort->Left(), P.F->labText->Left() + P.F->labText->Width());
    // The texts fit their lists.
    EXPECT_GE(P.F->cbSort->Width(), P.F->cbSort->FittingWidth());
    EXPECT_GE(P.F->cbShow->Width(), P.F->cbShow->FittingWidth());
    // Measured before the window is resized, to show below that the list and the check box move
    // together.
    const int Gap = Rating.Left - P.F->cbShow->Left();
    P.F->SetClientSize(900, 600);
    P.Settle();
    // The check box follows the right edge of the window, from 564 to 746.
    EXPECT_EQ(P.F->chkRating->Left(), 564 + 182);
    EXPECT_EQ(P.F->chkRating->Left() - P.F->cbShow->Left(), Gap);
    // "Rating" and "Add..." keep their tab orders; the lists come after them.
    EXPECT_EQ(P.F->chkRating->TabOrder(), 0);
    EXPECT_EQ(P.F->btnAdd->TabOrder(), 1);
    EXPECT_EQ(P.F->cbSort->TabOrder(), 2);
    EXPECT_EQ(P.F->cbShow->TabOrder(), 3);
    // F6 and F7 open the lists from the grid.
    P.Key(Qt::Key_F7);
    EXPECT_TRUE(P.F->cbShow->DroppedDown());
}

TEST(MainCulling, ARenameAStarAndATickThroughTheCellAreEachOneStep)
{
    TPictures P(3);
    P.F->chkRating->SetChecked(true);
    // The stars are 14 pixels apart: two are skipped and 7 more pixels reach the middle of the
    // third. Stars and name are clicked in the same strip at the foot of the cell, so "Rating" is
    // on for this click and off for the one on the name.
    P.Click(P.InCell(1, P.F->StarX + 14 * 2 + 7, P.View()->CellHeight() - 10)); // star 3
    EXPECT_EQ(P.Rec(1).Rating, 3);
    P.Click(P.CheckBox(2));
    EXPECT_TRUE(P.Rec(2).Checked);
    P.F->chkRating->SetChecked(false);
    P.Click(P.InCell(0, P.View()->CellWidth() / 2, P.View()->CellHeight() - 8)); // the name
    ASSERT_TRUE(P.F->editView->Visible());
    P.F->editView->SetText("kept.jpg");
    Word Enter = VK_RETURN;
    P.F->editViewKeyDown(P.F->editView, Enter, {});
    P.Settle();
    EXPECT_EQ(P.Rec(0).Name, "kept.jpg");
    // The star, the tick and the rename. Switching "Rating" on and off is not a step, and the
    // undos below take the three back in reverse order.
    EXPECT_EQ(P.F->Culling->UndoCount(), 3u);
    P.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(P.Rec(0).Name, "p00.jpg");
    P.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(P.Rec(2).Checked);
    P.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(P.Rec(1).Rating, 0);
    P.Key(Qt::Key_Y, Qt::ControlModifier);
    P.Key(Qt::Key_Y, Qt::ControlModifier);
    P.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(P.Rec(1).Rating, 3);
    EXPECT_TRUE(P.Rec(2).Checked);
    EXPECT_EQ(P.Rec(0).Name, "kept.jpg");
}

TEST(MainCulling, AnImportAppendsUnsortedAndUnfilteredUntilTheUserChoosesAgain)
{
    TPictures P(4);
    P.Rec(2).Checked = true;
    P.F->SortGrid(TSortKey::Name, true);
    P.F->FilterGrid({ TFilterKind::Ticked, 0 });
    ASSERT_EQ(P.ViewItems(), (std::vector<Int64>{ 2 }));
    P.Jpeg("more/a.jpg");
    P.Jpeg("more/b.jpg");
    P.F->AddFolder(P.Dir.File("more"));
    P.Settle();
    // Records 4 and 5 are not ticked and still appear, at the end. The three hidden ones are 0, 1
    // and 3.
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 2, 4, 5 }));
    EXPECT_EQ(P.Status(), "3 items, 0 selected (0 byte), filter: only ticked (3 hidden)");
    P.F->FilterGrid({});
    // Lifting the filter does not sort again: a fresh descending sort by name would put b.jpg,
    // record 5, before a.jpg, record 4.
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 3, 2, 1, 0, 4, 5 }));
    P.F->SortGrid(TSortKey::Name, false);
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 4, 5, 0, 1, 2, 3 }));
    P.F->FilterGrid({ TFilterKind::Ticked, 0 });
    // Applied anew, the filter now covers the imported pictures too and hides them.
    EXPECT_EQ(P.ViewItems(), (std::vector<Int64>{ 2 }));
}

// What users expect of a photo browser beyond its own gestures: Ctrl+A, and files and folders
// dropped from a file manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/DropTarget.h"
#include "platform/JPEGImage.h"
#include "platform/SysUtils.h"
#include "support/MainWindow.h"

namespace {

using TPaths = std::vector<std::string>;

std::unique_ptr<QMimeData> UriList(const std::vector<QUrl>& Urls)
{
    auto Data = std::make_unique<QMimeData>();
    Data->setUrls(QList<QUrl>(Urls.begin(), Urls.end()));
    return Data;
}

// Sends a drag entering Target and, when that is accepted, the drop; true when the drop was
// accepted. Actions are what the file manager offers.
bool DragAndDrop(QWidget* Target, const QMimeData* Data, Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction,
                 Qt::DropAction* Done = nullptr)
{
    QDragEnterEvent Enter(QPoint(5, 5), Actions, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    if (!Enter.isAccepted())
        return false;
    QDropEvent Drop(QPointF(5, 5), Actions, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Drop);
    if (Done)
        *Done = Drop.dropAction();
    return Drop.isAccepted();
}

} // namespace

TEST(DroppedPaths, TakesLocalFilesAsBytesInOrder)
{
    const auto Data = UriList({QUrl::fromLocalFile("/tmp/b folder"), QUrl::fromLocalFile("/tmp/a.jpg"),
                               QUrl::fromLocalFile("/tmp/\u00e9t\u00e9")});
    EXPECT_EQ(DroppedPaths(Data.get()), (TPaths{"/tmp/b folder", "/tmp/a.jpg", "/tmp/\u00e9t\u00e9"}));
    // A name that is not UTF-8 arrives percent-encoded, as file managers write the list.
    QMimeData Raw;
    Raw.setData("text/uri-list", "file:///tmp/caf%E9\r\nfile://localhost/tmp/x%20y\r\n");
    EXPECT_EQ(DroppedPaths(&Raw), (TPaths{"/tmp/caf\xE9", "/tmp/x y"}));

    EXPECT_TRUE(DroppedPaths(UriList({QUrl::fromLocalFile("/tmp/a"), QUrl("https://example.org/a.jpg")}).get()).empty());
    EXPECT_TRUE(DroppedPaths(UriList({QUrl("file://server/share/a.jpg")}).get()).empty());
    QMimeData Text;
    Text.setText("/tmp/a.jpg");
    EXPECT_TRUE(DroppedPaths(&Text).empty());
    EXPECT_TRUE(DroppedPaths(nullptr).empty());
}

TEST(DropTarget, AcceptsACopyOnlyWhenTheOwnerTakesThePathsAndHandsThemOverAfterTheDrop)
{
    QWidget Window;
    auto* Target = new TDropTarget(&Window);
    EXPECT_TRUE(Window.acceptDrops());
    std::vector<TPaths> Asked, Dropped;
    Target->OnCanDrop = [&](const TPaths& P) {
        Asked.push_back(P);
        return P.front() != "/refused";
    };
    Target->OnDrop = [&](const TPaths& P) { Dropped.push_back(P); };

    const auto Good = UriList({QUrl::fromLocalFile("/one"), QUrl::fromLocalFile("/two")});
    Qt::DropAction Done = Qt::IgnoreAction;
    EXPECT_TRUE(DragAndDrop(&Window, Good.get(), Qt::CopyAction | Qt::MoveAction, &Done));
    EXPECT_EQ(Done, Qt::CopyAction); // a move would let the file manager delete the files
    EXPECT_TRUE(Dropped.empty());    // not inside the drop event
    QApplication::processEvents();
    EXPECT_EQ(Dropped, (std::vector<TPaths>{{"/one", "/two"}}));
    EXPECT_FALSE(Asked.empty());

    // Refused by the owner, not offered as a copy, not local files, or while disabled.
    Dropped.clear();
    EXPECT_FALSE(DragAndDrop(&Window, UriList({QUrl::fromLocalFile("/refused")}).get()));
    EXPECT_FALSE(DragAndDrop(&Window, Good.get(), Qt::MoveAction));
    EXPECT_FALSE(DragAndDrop(&Window, UriList({QUrl("https://example.org/a.jpg")}).get()));
    Window.setEnabled(false);
    EXPECT_FALSE(DragAndDrop(&Window, Good.get()));
    QApplication::processEvents();
    EXPECT_TRUE(Dropped.empty());

    // A drop target freed before its paths are handed over hands over nothing.
    Window.setEnabled(true);
    EXPECT_TRUE(DragAndDrop(&Window, Good.get()));
    delete Target;
    QApplication::processEvents();
    EXPECT_TRUE(Dropped.empty());
}

namespace {

std::unique_ptr<QMimeData> Dropping(const std::vector<std::string>& Paths)
{
    std::vector<QUrl> Urls;
    for (const std::string& P : Paths)
        Urls.push_back(QUrl::fromLocalFile(QString::fromStdString(P)));
    return UriList(Urls);
}

std::string Status(const TMainWindow& M) { return M.F->labInfo->Caption(); }

} // namespace

TEST(MainWindowKeys, CtrlASelectsEveryCellKeepsTheFocusedCellAndRewritesTheStatus)
{
    TMainWindow M;
    for (const char* Name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        M.Jpeg(Name);
    M.AddThroughButton(M.Dir.Path());
    ASSERT_EQ(M.View()->Items->Count(), 5);
    M.Click(M.InCell(2, 30, 30));
    ASSERT_EQ(M.View()->Selected(), 2);
    const std::string One = Status(M);
    ASSERT_EQ(One.rfind("5 items, 1 selected", 0), 0u) << One;

    QTest::keyClick(M.View(), Qt::Key_A, Qt::ControlModifier);
    M.Settle();
    EXPECT_EQ(M.View()->Selection->Count(), 5);
    EXPECT_EQ(M.View()->Selection->Get(0), 2); // what was selected stays in front
    EXPECT_EQ(M.View()->Selected(), 2);
    std::int64_t Total = 0;
    for (const auto& R : M.F->Catalogue.Items)
        Total += R->Size;
    EXPECT_EQ(Status(M), "5 items, 5 selected (" + FormatFileSize(Total) + ")");

    // The arrow keys go on from the focused cell.
    QTest::keyClick(M.View(), Qt::Key_Right);
    M.Settle();
    EXPECT_EQ(M.View()->Selected(), 3);
    EXPECT_EQ(M.View()->Selection->Count(), 1);

    // A with other modifiers is not Ctrl+A.
    for (Qt::KeyboardModifiers Mods : {Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier),
                                       Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}) {
        QTest::keyClick(M.View(), Qt::Key_A, Mods);
        M.Settle();
        EXPECT_EQ(M.View()->Selection->Count(), 1);
    }
}

TEST(MainWindowKeys, CtrlAWorksAsTheFirstKeyAfterAnImport)
{
    // Nothing focused, nothing selected: the view's own first key would only focus a cell.
    TMainWindow M;
    for (const char* Name : {"a.jpg", "b.jpg", "c.jpg"})
        M.Jpeg(Name);
    M.AddThroughButton(M.Dir.Path());
    ASSERT_EQ(M.View()->Selected(), -1);
    ASSERT_EQ(M.View()->Selection->Count(), 0);
    EXPECT_TRUE(M.View()->hasFocus());
    QTest::keyClick(M.View(), Qt::Key_A, Qt::ControlModifier);
    M.Settle();
    EXPECT_EQ(M.View()->Selection->Count(), 3);
    EXPECT_EQ(Status(M).rfind("3 items, 3 selected", 0), 0u) << Status(M);
    // Still the view's first-key rule for the keys it navigates with.
    QTest::keyClick(M.View(), Qt::Key_Right);
    M.Settle();
    EXPECT_EQ(M.View()->Selection->Count(), 1);
}

TEST(MainWindowDrop, FoldersAreImportedInTheOrderDroppedAsOneImport)
{
    TMainWindow M;
    const std::string A = M.Dir.File("A"), B = M.Dir.File("B");
    M.Jpeg("A/a.jpg");
    M.Jpeg("A/sub/c.jpg");
    M.Jpeg("B/b.JPG");
    M.Jpeg("B/notes.jpeg");

    Qt::DropAction Done = Qt::IgnoreAction;
    EXPECT_TRUE(DragAndDrop(M.F.get(), Dropping({B, A}).get(), Qt::CopyAction | Qt::MoveAction, &Done));
    EXPECT_EQ(Done, Qt::CopyAction);
    M.Settle();
    EXPECT_EQ(M.Names(), (std::vector<std::string>{"b.JPG", "a.jpg", "c.jpg"}));
    EXPECT_EQ(M.F->FileList, (std::vector<std::string>{B + "/b.JPG", A + "/a.jpg", A + "/sub/c.jpg"}));
    EXPECT_EQ(Status(M).rfind("3 items, 0 selected", 0), 0u) << Status(M);
    EXPECT_TRUE(M.F->isEnabled());
    EXPECT_TRUE(M.Messages.empty());

    // Pictures dropped as files: a list of their own, in the order given.
    EXPECT_TRUE(DragAndDrop(M.F.get(), Dropping({A + "/sub/c.jpg", B + "/b.JPG"}).get()));
    M.Settle();
    EXPECT_EQ(M.Names(), (std::vector<std::string>{"b.JPG", "a.jpg", "c.jpg", "c.jpg", "b.JPG"}));
    // Each file's folder is found again, whichever folder the file before it was in.
    EXPECT_EQ(M.F->Catalogue.Paths, (std::vector<std::string>{B + "/", A + "/", A + "/sub/"}));
    std::vector<int> Folders;
    for (const auto& R : M.F->Catalogue.Items)
        Folders.push_back(R->PathID);
    EXPECT_EQ(Folders, (std::vector<int>{0, 1, 2, 2, 0}));
    EXPECT_TRUE(M.PickerTitles.empty());
}

TEST(MainWindowDrop, AnythingButFoldersAndJpgFilesIsRefused)
{
    TMainWindow M;
    const std::string Folder = M.Dir.File("A");
    M.Jpeg("A/a.jpg");
    WriteFile(M.Dir.File("notes.txt"), TBytes{'x'});
    M.Jpeg("photo.jpeg");
    QDir().mkdir(QString::fromStdString(M.Dir.File("dir.jpg")));

    for (const TPaths& Paths : std::vector<TPaths>{{M.Dir.File("notes.txt")},
                                                   {M.Dir.File("photo.jpeg")},
                                                   {Folder, M.Dir.File("notes.txt")},
                                                   {M.Dir.File("missing")},
                                                   {M.Dir.File("gone.jpg")}}) {
        EXPECT_FALSE(DragAndDrop(M.F.get(), Dropping(Paths).get())) << Paths.front();
    }
    // Not while an import runs: the window is disabled then.
    M.F->SetEnabled(false);
    EXPECT_FALSE(DragAndDrop(M.F.get(), Dropping({Folder}).get()));
    M.F->SetEnabled(true);
    M.Settle();
    EXPECT_TRUE(M.F->Catalogue.Items.empty());

    // A folder whose name ends in ".jpg" is a folder like any other.
    EXPECT_TRUE(DragAndDrop(M.F.get(), Dropping({M.Dir.File("dir.jpg"), Folder}).get()));
    M.Settle();
    EXPECT_EQ(M.Names(), std::vector<std::string>{"a.jpg"});
}

// A landscape photo whose Exif block says the camera was turned a quarter clockwise comes in
// and shows upright: the stored thumbnail and the preview are portrait.
TEST(MainWindowUpright, ImportAndPreviewOfATurnedPhoto)
{
    TMainWindow M;
    TJpegFixture Fx;
    Fx.Width = 300;
    Fx.Height = 200;
    TBytes Jpeg = MakeJpeg(Fx);
    const TBytes App1 = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', '*', 0, 8, 0, 0, 0, 1, 0,
                         0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    Jpeg.insert(Jpeg.begin() + 2, App1.begin(), App1.end());
    WriteFile(M.Dir.File("turned.jpg"), Jpeg);
    M.AddThroughButton(M.Dir.Path());
    ASSERT_EQ(M.F->Catalogue.Items.size(), 1u);
    const TThumbData& R = *M.F->Catalogue.Items[0];
    EXPECT_EQ(R.ThumbWidth, 170);
    EXPECT_EQ(R.ThumbHeight, 255);
    TJPEGImage Stored;
    R.Image->SetPosition(0);
    Stored.LoadFromStream(*R.Image);
    EXPECT_EQ(Stored.Width(), 170);
    EXPECT_EQ(Stored.Height(), 255);

    M.Click(M.InCell(0, 30, 30));
    EXPECT_EQ(M.F->imgView->Picture().Width(), 200);
    EXPECT_EQ(M.F->imgView->Picture().Height(), 300);
}

// The folder chooser driven as a user would: a folder selected through the callback, a path
// typed into the path field, OK and Cancel; and the picker of the "Add..." button on top of it.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "app/BrowseForFolderU.h"
#include "platform/FileSystem.h"
#include "platform/FolderDialog.h"

namespace {

// Runs Act on the modal dialog once it is open; the dialog is closed afterwards if Act left it
// open, so that a failing test cannot hang.
void WhenDialogOpens(std::function<void(QDialog&)> Act)
{
    auto* Poll = new QTimer;
    Poll->setInterval(10);
    QObject::connect(Poll, &QTimer::timeout, [Poll, Act] {
        auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!Dialog || !Dialog->isVisible())
            return;
        Poll->stop();
        Poll->deleteLater();
        Act(*Dialog);
        if (Dialog->isVisible())
            Dialog->reject();
    });
    Poll->start();
}

QLineEdit* PathField(QDialog& D) { return D.findChild<QLineEdit*>("path"); }

// Waits (at most five seconds) until the dialog's folder model has listed the home folder,
// which it does on a thread of its own.
void WaitForHomeListing(QDialog& D)
{
    auto* Model = D.findChild<QFileSystemModel*>();
    ASSERT_NE(Model, nullptr);
    QEventLoop Loop;
    QTimer::singleShot(5000, &Loop, &QEventLoop::quit);
    const QString Home = QDir::homePath();
    QObject::connect(Model, &QFileSystemModel::directoryLoaded, &Loop, [&](const QString& Path) {
        if (QDir(Path) == QDir(Home))
            Loop.quit();
    });
    Loop.exec();
}
QPushButton* Button(QDialog& D, const char* Name) { return D.findChild<QPushButton*>(Name); }

// The callback that selects the folder passed as its data, and the messages it got.
std::vector<int> Messages;
int SelectDataFolder(TFolderDialog* Window, int Message, std::intptr_t, std::intptr_t Data)
{
    Messages.push_back(Message);
    if (Message == BFFM_INITIALIZED)
        SendMessage(Window, BFFM_SETSELECTION, 1, Data);
    return 0;
}

class FolderDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        Root = Temp.path().toStdString();
        for (const char* Sub : {"/plain", "/caf\xe9", "/.hidden", "/plain/deeper"})
            ASSERT_EQ(::mkdir((Root + Sub).c_str(), 0755), 0);
        Messages.clear();
    }
    // Qt removes the temporary folder by decoded names and cannot reach the Latin-1 one.
    void TearDown() override { ::rmdir((Root + "/caf\xe9").c_str()); }

    QTemporaryDir Temp;
    std::string Root;
};

TEST_F(FolderDialog, FolderSelectedByTheCallbackIsChosenWithItsExactBytes)
{
    struct Case {
        std::string Selected, Chosen;
    };
    const std::vector<Case> Cases = {
        {Root + "/plain", Root + "/plain"},
        {Root + "/plain/deeper/", Root + "/plain/deeper"},
        {Root + "/caf\xe9", Root + "/caf\xe9"}, // not UTF-8: shown with U+FFFD, chosen as bytes
        {Root + "/.hidden", Root + "/.hidden"}, // not in the tree, but chosen all the same
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(DisplayText(C.Selected));
        Messages.clear();
        TBrowseInfo Info;
        Info.Title = "Add images folder";
        Info.Flags = 0x0241;
        Info.Callback = SelectDataFolder;
        Info.Data = reinterpret_cast<std::intptr_t>(C.Selected.c_str());
        bool Acted = false;
        WhenDialogOpens([&](QDialog& D) {
            Acted = true;
            EXPECT_EQ(D.windowTitle(), "Add images folder");
            EXPECT_EQ(Button(D, "newFolder"), nullptr);
            EXPECT_EQ(PathField(D)->text().toStdString(), DisplayText(C.Chosen));
            EXPECT_TRUE(Button(D, "ok")->isEnabled());
            Button(D, "ok")->click();
        });
        EXPECT_EQ(BrowseForFolderDialog(Info), C.Chosen);
        EXPECT_TRUE(Acted);
        EXPECT_EQ(Messages, std::vector<int>{BFFM_INITIALIZED});
    }
}

TEST_F(FolderDialog, CancelChoosesNothing)
{
    TBrowseInfo Info;
    Info.Title = "Add images folder";
    Info.Flags = 0x0241;
    Info.Callback = SelectDataFolder;
    const std::string Selected = Root + "/plain";
    Info.Data = reinterpret_cast<std::intptr_t>(Selected.c_str());
    // Cancelled only once the dialog has shown the home folder, so that a trace of this test
    // sees the dialog at work.
    WhenDialogOpens([](QDialog& D) {
        WaitForHomeListing(D);
        Button(D, "cancel")->click();
    });
    EXPECT_EQ(BrowseForFolderDialog(Info), "");
    // Escape cancels as well.
    WhenDialogOpens([](QDialog& D) { QTest::keyClick(PathField(D), Qt::Key_Escape); });
    EXPECT_EQ(BrowseForFolderDialog(Info), "");
}

// The callback that frees the owner passed as its data once the dialog is up.
int FreeOwnerSoon(TFolderDialog*, int Message, std::intptr_t, std::intptr_t Data)
{
    if (Message == BFFM_INITIALIZED)
        QTimer::singleShot(0, [Owner = reinterpret_cast<QWidget*>(Data)] { delete Owner; });
    return 0;
}

TEST_F(FolderDialog, AnOwnerFreedWhileTheChooserIsOpenChoosesNothing)
{
    // The owner deletes the dialog with its other children.
    auto* Owner = new QWidget;
    Owner->show();
    TBrowseInfo Info;
    Info.Owner = Owner;
    Info.Callback = FreeOwnerSoon;
    Info.Data = reinterpret_cast<std::intptr_t>(Owner);
    EXPECT_EQ(BrowseForFolderDialog(Info), "");
}

TEST_F(FolderDialog, TypedPathIsChosenWithEnterWhenItNamesAFolder)
{
    struct Case {
        std::string Typed; // UTF-8 text as typed
        std::string Chosen; // "" when Enter leaves the dialog open
    };
    const std::vector<Case> Cases = {
        {Root + "/plain", Root + "/plain"},
        {Root + "/plain/./deeper/", Root + "/plain/deeper"},
        {Root + "/plain/deeper/..", Root + "/plain"},
        {DisplayText(Root + "/caf\xe9"), Root + "/caf\xe9"}, // the shown text finds the bytes
        {Root + "/missing", ""},
        {"plain", ""}, // relative: names nothing
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Typed);
        TBrowseInfo Info;
        Info.Title = "Pick";
        bool StayedOpen = false;
        WhenDialogOpens([&](QDialog& D) {
            QLineEdit* Field = PathField(D);
            EXPECT_TRUE(Field->text().isEmpty()); // no callback, nothing chosen yet
            EXPECT_FALSE(Button(D, "ok")->isEnabled());
            // QTest types ASCII only; other text goes in as a paste would.
            const QString Text = QString::fromStdString(C.Typed);
            if (std::all_of(Text.begin(), Text.end(), [](QChar Ch) { return Ch.unicode() < 128; }))
                QTest::keyClicks(Field, Text);
            else
                Field->insert(Text);
            EXPECT_EQ(Button(D, "ok")->isEnabled(), !C.Chosen.empty());
            QTest::keyClick(Field, Qt::Key_Return);
            StayedOpen = D.isVisible();
        });
        EXPECT_EQ(BrowseForFolderDialog(Info), C.Chosen);
        EXPECT_EQ(StayedOpen, C.Chosen.empty());
    }
}

TEST_F(FolderDialog, PickingInTheTreeFillsThePathField)
{
    TBrowseInfo Info;
    WhenDialogOpens([&](QDialog& D) {
        auto* Tree = D.findChild<QTreeView*>("tree");
        const QModelIndex Index = Tree->model()->index(0, 0, Tree->model()->index(0, 0)); // first folder under "/"
        ASSERT_TRUE(Index.isValid());
        Tree->setCurrentIndex(Index);
        EXPECT_TRUE(PathField(D)->text().startsWith('/'));
        Button(D, "ok")->click();
    });
    const std::string Chosen = BrowseForFolderDialog(Info);
    EXPECT_TRUE(DirectoryExists(Chosen)) << Chosen;
    EXPECT_EQ(ExtractFilePath(Chosen), "/");
}

TEST_F(FolderDialog, NewFolderButtonOnlyWhenAllowed)
{
    TBrowseInfo Info;
    Info.Flags = 0x0041;
    Info.Callback = SelectDataFolder;
    const std::string Selected = Root + "/plain";
    Info.Data = reinterpret_cast<std::intptr_t>(Selected.c_str());
    WhenDialogOpens([](QDialog& D) {
        ASSERT_NE(Button(D, "newFolder"), nullptr);
        Button(D, "newFolder")->click();
        Button(D, "ok")->click();
    });
    EXPECT_EQ(BrowseForFolderDialog(Info), Selected + "/New folder");
    EXPECT_TRUE(DirectoryExists(Selected + "/New folder"));
}

// The "Add..." picker: the parameters it gives the dialog and what it makes of the answer.
TEST_F(FolderDialog, PickerPassesFlagsAndCallbackAndTakesOnlyFolders)
{
    struct Case {
        std::string Initial;
        bool AllowNewFolder;
        std::string Answer, Result;
        unsigned Flags;
    };
    const std::vector<Case> Cases = {
        {"", false, Root + "/plain", Root + "/plain", 0x0241},
        {Root + "/plain", true, Root + "/plain", Root + "/plain", 0x0041},
        {Root, false, "", "", 0x0241},                        // cancelled
        {"", false, Root + "/missing", "", 0x0241},           // not a folder
        {"", false, "/dev/null", "", 0x0241},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Initial + " " + C.Answer);
        TBrowseInfo Seen;
        SetFolderDialogHandler([&](const TBrowseInfo& Info) {
            Seen = Info;
            return C.Answer;
        });
        EXPECT_EQ(BrowseForFolder("Add images folder", C.Initial, C.AllowNewFolder), C.Result);
        EXPECT_EQ(BrowseInitialFolder, C.Initial);
        EXPECT_EQ(Seen.Title, "Add images folder");
        EXPECT_EQ(Seen.Flags, C.Flags);
        EXPECT_EQ(Seen.Callback == nullptr, C.Initial.empty());
        EXPECT_EQ(Seen.Data, 0);
    }
    SetFolderDialogHandler(nullptr);
}

TEST_F(FolderDialog, PickerPreselectsTheInitialFolderAndReturnsLongPathsWhole)
{
    // Longer than the 260 characters a fixed path buffer would hold.
    std::string Long = Root;
    while (Long.size() < 400) {
        Long += "/a-rather-long-folder-name";
        ASSERT_EQ(::mkdir(Long.c_str(), 0755), 0);
    }
    WhenDialogOpens([&](QDialog& D) {
        EXPECT_EQ(PathField(D)->text().toStdString(), Long);
        Button(D, "ok")->click();
    });
    EXPECT_EQ(BrowseForFolder("Add images folder", Long, false), Long);
}

} // namespace

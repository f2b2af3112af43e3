// F8 in the main window's thumbnail view: the statistics dialog opens modally over a catalogue
// with pictures, closes by Enter, Escape or its button, and is gone afterwards.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/main.h"
#include "platform/SysUtils.h"
#include "dialogs/formStat.h"
#include "support/JpegFixtures.h"

namespace {

// Drives F8 through a real main window and inspects the statistics dialog while it is modal. The
// key click does not return until that dialog has closed, so the checks and the closing input are
// queued on a zero timer beforehand and run inside the dialog's own event loop. The fixture fills
// the catalogue and view together and collects message box texts, and the list of open dialogs
// shows how many exist during and after the call.
std::vector<TfrmStat*> OpenDialogs()
{
    std::vector<TfrmStat*> Out;
    for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* D = dynamic_cast<TfrmStat*>(W))
            Out.push_back(D);
    return Out;
}

struct MainWindow {
    std::vector<std::string> Messages;
    TFormPtr<TfrmMain> F = CreateForm<TfrmMain>();

    MainWindow()
    {
        // The handler writes into this fixture, so the destructor has to uninstall it before
        // Messages goes away.
        SetMessageBoxHandler([this](const std::string&, const std::string& Text) { Messages.push_back(Text); });
    }
    ~MainWindow() { SetMessageBoxHandler(nullptr); }

    // Appends a catalogue record with a W x H thumbnail; returns the stream's size.
    Int64 AddPicture(const std::string& Name, std::int32_t Size, int W = 40, int H = 30)
    {
        auto* R = new TThumbData;
        R->Name = Name;
        R->Size = Size;
        R->ThumbWidth = static_cast<std::uint16_t>(W);
        R->ThumbHeight = static_cast<std::uint16_t>(H);
        R->Image.reset(new TMemoryStream);
        TJpegFixture Fixture;
        Fixture.Width = W;
        Fixture.Height = H;
        const TBytes Jpeg = MakeJpeg(Fixture);
        R->Image->WriteBuffer(Jpeg.data(), static_cast<long>(Jpeg.size()));
        F->Catalogue.Items.emplace_back(R);
        // The view holds the record's index, so the record has to be in the catalogue first: after
        // the second picture the index added is 1.
        F->viewMain->Items->Add(static_cast<Int64>(F->Catalogue.Items.size() - 1));
        return static_cast<Int64>(Jpeg.size());
    }
    void ShowFocused()
    {
        F->show();
        F->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
        F->viewMain->SetFocus();
        ASSERT_TRUE(F->viewMain->Focused());
    }
};

} // namespace

TEST(StatisticsKey, F8OpensTheDialogOnceAndEveryCloseReturnsToTheView)
{
    struct Case {
        const char* What;
        std::function<void(TfrmStat&)> Close;
    };
    const Case Cases[] = {
        {"Enter", [](TfrmStat& D) { QTest::keyClick(D.viewStat, Qt::Key_Return); }},
        {"Escape", [](TfrmStat& D) { QTest::keyClick(D.viewStat, Qt::Key_Escape); }},
        {"the button", [](TfrmStat& D) { QTest::mouseClick(D.btnClose->findChild<QPushButton*>(), Qt::LeftButton); }},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.What);
        MainWindow M;
        // The expected total is the sum of the two JPEG stream sizes, not the file sizes 5000 and
        // 9000 given to the records.
        const Int64 Thumbs = M.AddPicture("a.jpg", 5000) + M.AddPicture("b.jpg", 9000, 20, 50);
        M.F->Catalogue.Paths.push_back("/photos/");
        M.ShowFocused();
        int Opened = 0;
        // Queued before the key is sent; queued after it, the closure could not run while the
        // dialog is up.
        QTimer::singleShot(0, [&] {
            auto* D = dynamic_cast<TfrmStat*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this closure. Opened then stays 0, and the check after
            // the key click fails too.
            ASSERT_NE(D, nullptr);
            Opened = static_cast<int>(OpenDialogs().size());
            EXPECT_EQ(D->Items.at(0)->str2, "2");
            EXPECT_EQ(D->Items.at(12)->str2, "1");
            EXPECT_EQ(D->Items.at(9)->str2, FormatFileSize(Thumbs));
            // The main window takes no input meanwhile: a second F8 opens nothing.
            QTest::keyClick(M.F->windowHandle(), Qt::Key_F8);
            EXPECT_EQ(OpenDialogs().size(), 1u);
            // The closing key goes to the dialog's view, so the dialog is made active and its view
            // focused again after the key sent to the main window.
            D->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(D));
            D->viewStat->SetFocus();
            K.Close(*D);
        });
        QTest::keyClick(M.F->viewMain, Qt::Key_F8);
        EXPECT_EQ(Opened, 1);
        EXPECT_TRUE(OpenDialogs().empty()) << "the dialog is freed when it closes";
        QApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitForWindowActive(M.F.get()));
        EXPECT_TRUE(M.F->viewMain->Focused());
        EXPECT_TRUE(M.Messages.empty());
    }
}

TEST(StatisticsKey, F8WithAnEmptyCatalogueAndOtherKeysOpenNothing)
{
    MainWindow M;
    M.ShowFocused();
    bool Modal = false;
    // Reports a dialog that would otherwise hold the test inside the key click.
    QTimer::singleShot(0, [&] { Modal = QApplication::activeModalWidget() != nullptr; });
    QTest::keyClick(M.F->viewMain, Qt::Key_F8);
    Word Key = VK_F8;
    // Calls the handler directly because Key is passed by reference, which shows whether the
    // handler consumed it.
    M.F->viewMainKeyDown(M.F->viewMain, Key, {});
    EXPECT_EQ(Key, VK_F8) << "the key goes on unchanged";
    // With a picture present, the silence that follows is due to the keys and no longer to the
    // empty catalogue.
    M.AddPicture("a.jpg", 5000);
    QTest::keyClick(M.F->viewMain, Qt::Key_F5);
    QTest::keyClick(M.F->viewMain, Qt::Key_F7);
    QApplication::processEvents();
    EXPECT_FALSE(Modal);
    EXPECT_TRUE(OpenDialogs().empty());
}

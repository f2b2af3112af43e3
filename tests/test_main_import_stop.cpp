// Stopping an import and the boxes of its load failures: Escape, the Cancel button and a close
// request end the loop after the file in hand, and once the person asks for no more boxes the
// failures are counted and listed at the end.
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/ThumbnailPool.h"
#include "support/LiveWorkers.h"
#include "support/MainWindow.h"


namespace {

// Runs Act once, from inside the import's message processing, when Records files have been
// catalogued.
struct TAtRecords {
    QTimer Probe;
    bool Done = false;
    std::size_t Seen = 0; // records when Act ran
    TAtRecords(TMainWindow& M, std::size_t Records, std::function<void()> Act)
    {
        Probe.setInterval(0);
        QObject::connect(&Probe, &QTimer::timeout, [&M, Records, Act, this] {
            if (Done || M.F->isEnabled() || M.F->Catalogue.Items.size() != Records)
                return;
            Done = true;
            Seen = M.F->Catalogue.Items.size();
            Act();
        });
        Probe.start();
    }
};

QPushButton* CancelButton(TMainWindow& M) { return M.F->btnCancel->findChild<QPushButton*>(); }

// The dark pixels of cell 0 as the view shows it now: its thumbnail, 60 x 40 in these folders
// on a light background, or none while the view paints no cells.
int DarkPixelsOfFirstCell(TMainWindow& M)
{
    const TRect R = M.CellRect(0);
    const QImage Shot = M.View()->grab().toImage();
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            N += qGray(Shot.pixel(M.W(Point(X, Y)))) < 140;
    return N;
}

} // namespace

TEST(ImportStop, EscapeOrCancelEndsTheImportAfterTheFileInHand)
{
    constexpr int Files = 10;
    enum class TWay { Escape, Cancel };
    for (const TWay Way : { TWay::Escape, TWay::Cancel }) {
        for (const std::size_t At : { std::size_t{ 1 }, std::size_t{ 5 }, std::size_t{ Files } }) {
            TMainWindow M;
            M.F->ImportWorkers = 4;
            for (int I = 0; I < Files; ++I)
                M.Jpeg("p" + std::to_string(I) + ".jpg", 60, 40, 0);
            bool CancelShown = false;
            TAtRecords Stop(M, At, [&] {
                CancelShown = M.F->btnCancel->Visible();
                if (Way == TWay::Escape)
                    QTest::keyClick(M.F.get(), Qt::Key_Escape);
                else
                    QTest::mouseClick(CancelButton(M), Qt::LeftButton);
            });
            M.AddThroughButton(M.Dir.Path());
            const std::string Case = (Way == TWay::Escape ? "Escape after " : "Cancel after ") + std::to_string(At);
            ASSERT_TRUE(Stop.Done) << Case;
            EXPECT_TRUE(CancelShown) << Case;
            // What was imported stays, and nothing more.
            EXPECT_EQ(M.F->Catalogue.Items.size(), At) << Case;
            EXPECT_EQ(M.View()->Items->Count(), static_cast<int>(At)) << Case;
            // The end steps: window enabled, bar and button hidden, slider applied, status
            // line, and the view paints its cells again.
            EXPECT_TRUE(M.F->isEnabled()) << Case;
            EXPECT_FALSE(M.F->proMain->Visible()) << Case;
            EXPECT_FALSE(M.F->btnCancel->Visible()) << Case;
            EXPECT_EQ(M.View()->CellWidth(), 147) << Case;
            EXPECT_EQ(M.F->labInfo->Caption(), std::to_string(At) + " items, 0 selected (0 byte)") << Case;
            EXPECT_GT(DarkPixelsOfFirstCell(M), 1500) << Case;
            EXPECT_EQ(LiveWorkers(), 0u) << Case;
            EXPECT_TRUE(M.Messages.empty()) << Case;
            // The next import runs to its end.
            M.AddThroughButton(M.Dir.Path());
            EXPECT_EQ(M.F->Catalogue.Items.size(), At + Files) << Case;
        }
    }
}

TEST(ImportStop, NothingElseReachesTheWindowWhileItImports)
{
    TMainWindow M;
    M.F->ImportWorkers = 1;
    for (int I = 0; I < 4; ++I)
        M.Jpeg("p" + std::to_string(I) + ".jpg");
    bool RatingBefore = false;
    TAtRecords Try(M, 2, [&] {
        RatingBefore = M.F->chkRating->Checked();
        QTest::mouseClick(M.F->chkRating->findChild<QWidget*>(), Qt::LeftButton);
        QTest::keyClick(M.F.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(M.F.get(), Qt::Key_F9);
        // A press that leaves Cancel before its release is taken back.
        QPushButton* Cancel = CancelButton(M);
        QTest::mousePress(Cancel, Qt::LeftButton);
        QMouseEvent Off(QEvent::MouseButtonRelease, QPointF(-20, -20), Cancel->mapToGlobal(QPointF(-20, -20)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Cancel, &Off);
    });
    M.AddThroughButton(M.Dir.Path());
    ASSERT_TRUE(Try.Done);
    EXPECT_EQ(M.F->Catalogue.Items.size(), 4u);
    EXPECT_EQ(M.F->chkRating->Checked(), RatingBefore);
    EXPECT_EQ(M.View()->Selection->Count(), 0);
    EXPECT_FALSE(M.F->splView->Folded());
}

TEST(ImportStop, ACloseRequestDuringTheImportEndsItAndClosesTheWindow)
{
    TMainWindow M;
    M.F->ImportWorkers = 4;
    for (int I = 0; I < 10; ++I)
        M.Jpeg("p" + std::to_string(I) + ".jpg");
    // A failure after the close would have shown a summary box: none comes.
    std::vector<std::string> Ticked;
    SetMessageCheckBoxHandler([&](const std::string&, const std::string& Text, const std::string&) {
        Ticked.push_back(Text);
        return true;
    });
    WriteFile(M.Dir.File("p0a.jpg"), TBytes{ 'n', 'o' });
    WriteFile(M.Dir.File("p8a.jpg"), TBytes{ 'n', 'o' });
    TAtRecords Close(M, 3, [&] { M.F->windowHandle()->close(); });
    // The folders named after the first are not imported either.
    const std::string Folder = M.Dir.Path();
    M.F->AddFolders({ Folder, Folder });
    SetMessageCheckBoxHandler(nullptr);
    M.Settle();
    ASSERT_TRUE(Close.Done);
    EXPECT_EQ(M.F->Catalogue.Items.size(), 3u);
    EXPECT_FALSE(M.F->isVisible());
    EXPECT_EQ(LiveWorkers(), 0u);
    EXPECT_EQ(Ticked.size(), 1u);
    EXPECT_TRUE(M.Messages.empty());
}

TEST(ImportFailures, OnceTickedLaterFailuresAreListedInOneBoxAtTheEnd)
{
    for (const bool Tick : { true, false }) {
        TMainWindow M;
        M.F->ImportWorkers = 4;
        std::vector<std::string> Bad;
        for (int I = 0; I < 30; ++I) {
            const std::string Name = M.Dir.File("bad" + std::string(I < 10 ? "0" : "") + std::to_string(I) + ".jpg");
            WriteFile(Name, TBytes{ 'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g' });
            Bad.push_back(Name);
        }
        M.Jpeg("good.jpg");
        std::vector<std::string> Boxes, Captions;
        SetMessageCheckBoxHandler([&](const std::string&, const std::string& Text, const std::string& Caption) {
            Boxes.push_back(Text);
            Captions.push_back(Caption);
            return Tick;
        });
        M.AddThroughButton(M.Dir.Path());
        EXPECT_EQ(M.F->Catalogue.Items.size(), 1u) << Tick;
        if (Tick) {
            ASSERT_EQ(Boxes, std::vector<std::string>{ "An error occured when dealing with: " + Bad[0] });
            EXPECT_EQ(Captions, std::vector<std::string>{ "Do not show again during this import" });
            std::string Summary = "29 more files could not be loaded:";
            for (int I = 1; I < 30; ++I)
                Summary += "\n" + Bad[static_cast<std::size_t>(I)];
            EXPECT_EQ(M.Messages, std::vector<std::string>{ Summary });
        } else {
            EXPECT_EQ(Boxes.size(), 30u);
            EXPECT_TRUE(M.Messages.empty());
        }
        // The next import shows its first failure again.
        Boxes.clear();
        M.Messages.clear();
        M.AddThroughButton(M.Dir.Path());
        EXPECT_EQ(Boxes.size(), Tick ? 1u : 30u);
        EXPECT_EQ(M.Messages.size(), Tick ? 1u : 0u);
        SetMessageCheckBoxHandler(nullptr);
    }
}

TEST(ImportStop, ACloseRequestWhileAFailureBoxIsOpenEndsTheBoxTheImportAndTheWindow)
{
    // The real box: it blocks none of the disabled window, which so hears the close request.
    TMainWindow M;
    SetMessageBoxHandler(nullptr);
    M.F->ImportWorkers = 1;
    WriteFile(M.Dir.File("a.jpg"), TBytes{ 'n', 'o' });
    for (int I = 0; I < 5; ++I)
        M.Jpeg("p" + std::to_string(I) + ".jpg");
    int Boxes = 0, LeftOpen = 0;
    QTimer Probe;
    Probe.setInterval(10);
    QObject::connect(&Probe, &QTimer::timeout, [&] {
        for (QWidget* W : QApplication::topLevelWidgets()) {
            auto* Box = qobject_cast<QMessageBox*>(W);
            if (!Box || !Box->isVisible())
                continue;
            const int Ticks = Box->property("ticks").toInt();
            Box->setProperty("ticks", Ticks + 1);
            if (Ticks == 0) {
                ++Boxes;
                EXPECT_FALSE(Box->isModal());
                M.F->windowHandle()->close();
            } else if (Ticks == 50) {
                // Still open half a second after the close: answered here, so the test ends.
                ++LeftOpen;
                Box->button(QMessageBox::Ok)->click();
            }
        }
    });
    Probe.start();
    M.AddThroughButton(M.Dir.Path());
    Probe.stop();
    M.Settle();
    EXPECT_EQ(Boxes, 1);
    EXPECT_EQ(LeftOpen, 0);
    EXPECT_TRUE(M.F->Catalogue.Items.empty());
    EXPECT_FALSE(M.F->isVisible());
}

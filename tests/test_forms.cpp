// Forms: the modal loop and its result, the dialog border, the position over the main window
// and refusing to close while disabled.
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "controls/lumView.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

TEST(FormFaults, AFormFreedWhileItsModalLoopRunsIsNotTouchedAfterwards)
{
    auto* D = new TForm;
    QPointer<TForm> Alive(D);
    QTimer::singleShot(0, [D] {
        D->SetModalResult(mrNone);
        delete D;
    });
    EXPECT_EQ(D->ShowModal(), mrCancel);
    EXPECT_TRUE(Alive.isNull());
}

TEST(FormFaults, AWindowFreedWhileItsMessageBoxIsOpenTakesTheBoxAlong)
{
    // The box is the active window's child, so the window deletes it with its children.
    auto* Window = new QWidget;
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    QPointer<QWidget> Alive(Window);
    QTimer::singleShot(0, [Window] { delete Window; });
    ShowMessage("The window goes first");
    EXPECT_TRUE(Alive.isNull());
}

namespace {

// A modal dialog with an item view and a default and a cancel push button.
struct Dialog : TForm {
    TlumView* View = new TlumView(this);
    TButton* Ok = new TButton(this);
    TButton* Cancel = new TButton(this);
    std::vector<std::string> Clicks;
    Dialog()
    {
        SetBorderStyle(TFormBorderStyle::bsDialog);
        SetClientSize(313, 348);
        View->SetBounds(0, 0, 313, 305);
        Ok->SetBounds(150, 315, 75, 25);
        Ok->SetCaption("OK");
        Ok->SetDefault(true);
        Ok->SetModalResult(mrOk);
        Ok->OnClick = [this](TObject*) { Clicks.push_back("ok"); };
        Cancel->SetBounds(230, 315, 75, 25);
        Cancel->SetCaption("&Cancel");
        Cancel->SetCancel(true);
        Cancel->SetModalResult(mrCancel);
        Cancel->OnClick = [this](TObject*) { Clicks.push_back("cancel"); };
    }
};

} // namespace

TEST(Forms, ShowModalEndsWithTheResultOfTheButtonThatEndedIt)
{
    enum How { EnterKey, EscapeKey, Accelerator, ClickOk, CloseBox };
    struct Case {
        How Way;
        // One "&Close" button that is default and cancel button at once, as a figures window has.
        bool OneButton;
        int Result;
        std::vector<std::string> Clicks;
    };
    const Case Cases[] = {
        {EnterKey, false, mrOk, {"ok"}},         {EscapeKey, false, mrCancel, {"cancel"}},
        {Accelerator, false, mrCancel, {"cancel"}}, {ClickOk, false, mrOk, {"ok"}},
        {CloseBox, false, mrCancel, {}},         {EnterKey, true, mrOk, {"ok"}},
        {EscapeKey, true, mrOk, {"ok"}},
    };
    // The window that was active before the dialog gets the activation back, with its focus.
    TForm Main;
    SetMainForm(&Main);
    auto* MainView = new TlumView(&Main);
    Main.show();
    Main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
    MainView->SetFocus();
    for (const Case& C : Cases) {
        auto D = CreateForm<Dialog>();
        if (C.OneButton) {
            D->Ok->SetCaption("&Close");
            D->Ok->SetCancel(true);
            D->Cancel->SetVisible(false);
        }
        QTimer::singleShot(0, [&] {
            D->View->SetFocus();
            switch (C.Way) {
            case EnterKey: QTest::keyClick(D->windowHandle(), Qt::Key_Return); break;
            case EscapeKey: QTest::keyClick(D->windowHandle(), Qt::Key_Escape); break;
            case Accelerator: QTest::keyClick(D->windowHandle(), Qt::Key_C, Qt::AltModifier); break;
            case ClickOk: QTest::mouseClick(D->Ok->findChild<QPushButton*>(), Qt::LeftButton); break;
            case CloseBox: D->windowHandle()->close(); break;
            }
        });
        EXPECT_EQ(D->ShowModal(), C.Result) << C.Way << C.OneButton;
        EXPECT_EQ(D->ModalResult(), C.Result) << C.Way << C.OneButton;
        EXPECT_EQ(D->Clicks, C.Clicks) << C.Way << C.OneButton;
        EXPECT_FALSE(D->isVisible()) << C.Way << C.OneButton;
        // The window system's activation arrives as an event.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == MainView; }, 1000)) << C.Way << C.OneButton;
    }
    SetMainForm(nullptr);
}

TEST(Forms, ADialogBorderKeepsItsSizeAndHasNoMaximiseButton)
{
    Dialog D;
    D.show();
    EXPECT_EQ(D.size(), QSize(313, 348));
    D.resize(600, 500);
    EXPECT_EQ(D.size(), QSize(313, 348));
    EXPECT_FALSE(D.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(D.windowFlags() & Qt::WindowCloseButtonHint);
    // The program may still give it another size.
    D.SetClientSize(200, 100);
    EXPECT_EQ(D.size(), QSize(200, 100));
}

TEST(Forms, AFormWithoutOwnerIsCentredOverTheMainForm)
{
    // The dialog is 313 x 348; over the first main form it has room, over the second it would
    // stand out above the screen and stays at its top instead.
    for (const QRect MainBounds : {QRect(100, 100, 400, 300), QRect(300, 10, 500, 300)}) {
        TForm Main;
        SetMainForm(&Main);
        Main.setGeometry(MainBounds);
        Main.show();
        Dialog D;
        D.SetPosition(poOwnerFormCenter);
        D.show();
        const QRect M = Main.geometry();
        EXPECT_EQ(D.geometry().left(), M.left() + (M.width() - 313) / 2) << MainBounds.y();
        if (MainBounds.y() == 100)
            EXPECT_EQ(D.geometry().top(), M.top() + (M.height() - 348) / 2);
        else
            EXPECT_EQ(D.frameGeometry().top(), D.screen()->availableGeometry().top());
    }
    EXPECT_EQ(MainForm(), nullptr);
    // An owner form takes the main form's place.
    TForm Main, Owner;
    SetMainForm(&Main);
    Main.setGeometry(0, 0, 700, 500);
    Owner.setGeometry(300, 200, 413, 448);
    Owner.show();
    Dialog D;
    D.setParent(&Owner, D.windowFlags());
    D.SetPosition(poOwnerFormCenter);
    D.show();
    EXPECT_EQ(D.geometry().topLeft(), Owner.geometry().topLeft() + QPoint(50, 50));
}

TEST(Forms, TheFirstFormMadeWithCreateFormIsTheMainForm)
{
    auto First = CreateForm<TForm>();
    auto Second = CreateForm<TForm>();
    EXPECT_EQ(MainForm(), First.get());
    First.reset();
    EXPECT_EQ(MainForm(), nullptr);
}

TEST(Forms, ADisabledFormKeepsACloseRequestAndClosesOnceEnabled)
{
    TForm F;
    F.show();
    F.SetEnabled(false);
    F.windowHandle()->close();
    F.windowHandle()->close();
    // Still open while disabled; the task that disabled it can see the request.
    EXPECT_TRUE(F.isVisible());
    EXPECT_TRUE(F.CloseKept());
    QCoreApplication::processEvents();
    EXPECT_TRUE(F.isVisible());
    // Enabled again, it closes once the handler that enabled it has returned.
    F.SetEnabled(true);
    EXPECT_TRUE(F.isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(F.isVisible());
    EXPECT_FALSE(F.CloseKept());
}

TEST(Forms, AFormCentredOnTheScreenFitsWhollyOnIt)
{
    // A form that fits keeps its size; one larger than the work area, frame included, is
    // shrunk to it less a margin, in the direction it does not fit. Either way the whole frame
    // is on the screen, centred.
    const QRect Avail = QGuiApplication::primaryScreen()->availableGeometry();
    QSize Frame;
    {
        TForm Probe;
        Probe.show();
        Frame = Probe.frameGeometry().size() - Probe.size();
    }
    const int W = Avail.width() - Frame.width(), H = Avail.height() - Frame.height();
    const struct {
        QSize Client;
        bool ShrinkW, ShrinkH;
    } Cases[] = {{{300, 200}, false, false}, {{W, H}, false, false}, {{W + 200, 300}, true, false}, {{W + 1, H + 100}, true, true}};
    for (const auto& C : Cases) {
        TForm F;
        F.SetPosition(poScreenCenter);
        F.resize(C.Client);
        F.show();
        const QRect Outer = F.frameGeometry();
        EXPECT_TRUE(Avail.contains(Outer)) << C.Client.width();
        EXPECT_LE(std::abs(Outer.center().x() - Avail.center().x()), 1) << C.Client.width();
        EXPECT_LE(std::abs(Outer.center().y() - Avail.center().y()), 1) << C.Client.width();
        // The margin left around a shrunk form: 16 pixels a side, less the frame if the
        // platform tells it only once the form is shown.
        auto Fits = [](int Size, int Room, bool Shrunk) { return Shrunk ? Size >= Room - 32 && Size <= Room - 24 : Size == Room; };
        EXPECT_TRUE(Fits(F.width(), C.ShrinkW ? W : C.Client.width(), C.ShrinkW)) << C.Client.width() << " " << F.width();
        EXPECT_TRUE(Fits(F.height(), C.ShrinkH ? H : C.Client.height(), C.ShrinkH)) << C.Client.width() << " " << F.height();
    }
}

TEST(MessageBoxes, TheCheckBoxAnswerAndTheListThatScrolls)
{
    // The real boxes, answered from inside their modal loops.
    for (const bool Tick : {true, false}) {
        QTimer::singleShot(0, [Tick] {
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(Box, nullptr);
            ASSERT_NE(Box->checkBox(), nullptr);
            EXPECT_EQ(Box->checkBox()->text(), "Do not show again");
            EXPECT_FALSE(Box->checkBox()->isChecked());
            Box->checkBox()->setChecked(Tick);
            Box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(ShowMessageWithCheckBox("It failed", "Do not show again"), Tick);
    }
    std::vector<std::string> Lines;
    for (int I = 0; I < 100; ++I)
        Lines.push_back("/pictures/file" + std::to_string(I) + ".jpg");
    bool Seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* Box = QApplication::activeModalWidget();
        ASSERT_NE(Box, nullptr);
        auto* List = Box->findChild<QPlainTextEdit*>();
        ASSERT_NE(List, nullptr);
        EXPECT_EQ(List->blockCount(), 100);
        EXPECT_EQ(List->toPlainText().split('\n').first(), "/pictures/file0.jpg");
        EXPECT_GT(List->verticalScrollBar()->maximum(), 0);
        EXPECT_NE(Box->findChild<QLabel*>()->text().indexOf("100 more"), -1);
        Seen = true;
        Box->findChild<QPushButton*>()->click();
    });
    ShowMessageList("100 more files could not be loaded:", Lines);
    EXPECT_TRUE(Seen);
}

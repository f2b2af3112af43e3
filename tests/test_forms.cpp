// Forms: the modal loop and its result, the dialog border, the position over the main window
// and refusing to close while disabled.
#include <QCloseEvent>
#include <QScreen>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "controls/lumView.h"
#include "platform/Forms.h"
#include "tests/support/DialogButton.h"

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

namespace {

// A modal dialog with an item view and a default and a cancel button.
struct Dialog : TForm {
    TlumView* View = new TlumView(this);
    TTestButton* Ok = new TTestButton(this, true, false, mrOk);
    TTestButton* Cancel = new TTestButton(this, false, true, mrCancel);
    Dialog()
    {
        SetBorderStyle(TFormBorderStyle::bsDialog);
        SetClientSize(313, 348);
        View->SetBounds(0, 0, 313, 305);
        Ok->SetBounds(150, 315, 75, 25);
        Cancel->SetBounds(230, 315, 75, 25);
    }
};

} // namespace

TEST(Forms, ShowModalEndsWithTheResultOfTheButtonThatEndedIt)
{
    enum How { EnterKey, EscapeKey, ClickOk, CloseBox };
    const std::pair<How, int> Cases[] = {{EnterKey, mrOk}, {EscapeKey, mrCancel}, {ClickOk, mrOk}, {CloseBox, mrCancel}};
    for (const auto& [Way, Result] : Cases) {
        auto D = CreateForm<Dialog>();
        QTimer::singleShot(0, [&, Way] {
            D->View->SetFocus();
            switch (Way) {
            case EnterKey: QTest::keyClick(D->windowHandle(), Qt::Key_Return); break;
            case EscapeKey: QTest::keyClick(D->windowHandle(), Qt::Key_Escape); break;
            case ClickOk: QTest::mouseClick(D->Ok, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); break;
            case CloseBox: D->windowHandle()->close(); break;
            }
        });
        EXPECT_EQ(D->ShowModal(), Result) << Way;
        EXPECT_EQ(D->ModalResult(), Result) << Way;
        EXPECT_FALSE(D->isVisible()) << Way;
    }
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

TEST(Forms, ADisabledFormRefusesToCloseAndStaysOpenOnceEnabled)
{
    TForm F;
    F.show();
    F.SetEnabled(false);
    F.windowHandle()->close();
    EXPECT_TRUE(F.isVisible());
    F.SetEnabled(true);
    QCoreApplication::processEvents();
    // The refused close is not carried out later; a new one closes the form.
    EXPECT_TRUE(F.isVisible());
    F.windowHandle()->close();
    EXPECT_FALSE(F.isVisible());
}

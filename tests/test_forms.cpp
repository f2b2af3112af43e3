// Forms: the modal loop and its result, the dialog border, the position over the main window
// and refusing to close while disabled.
#include <QCloseEvent>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/Forms.h"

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

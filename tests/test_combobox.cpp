// The drop-down list control: a choice by the user raises OnClick, also for the item already
// chosen, a choice by code does not; it takes its form's font and is a tab stop.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

TEST(ComboBox, AUsersChoiceRaisesOnClickAndSetItemIndexDoesNot)
{
    TForm Form;
    Form.resize(300, 100);
    TFont Base;
    Base.Name = "Tahoma";
    Base.Height = -11;
    Form.SetFont(Base);
    auto* C = new TComboBox(&Form);
    C->SetBounds(10, 10, 140, 22);
    C->SetItems({ "Show: all", "Show: ticked", "Show: 5 stars" });
    std::vector<int> Chosen;
    C->OnClick = [&](TObject*) { Chosen.push_back(C->ItemIndex()); };
    Form.show();
    Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    EXPECT_EQ(C->ItemCount(), 3);
    EXPECT_EQ(C->Item(2), "Show: 5 stars");
    C->SetItemIndex(2);
    EXPECT_EQ(C->ItemIndex(), 2);
    EXPECT_TRUE(Chosen.empty());

    auto* Q = C->findChild<QComboBox*>();
    Q->setFocus();
    QTest::keyClick(Q, Qt::Key_Up);
    EXPECT_EQ(Chosen, (std::vector<int>{ 1 }));
    // The item shown chosen again from the open list is a choice too.
    C->DropDown();
    EXPECT_TRUE(C->DroppedDown());
    QTest::keyClick(Q->view(), Qt::Key_Return);
    EXPECT_FALSE(C->DroppedDown());
    EXPECT_EQ(Chosen, (std::vector<int>{ 1, 1 }));

    EXPECT_EQ(Q->font().pixelSize(), 11); // the form's
    EXPECT_TRUE(C->TabStop());
    EXPECT_GE(C->Width(), C->FittingWidth());
}

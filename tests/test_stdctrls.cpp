// The standard controls' contracts: edit-box keys and exit, button and check box clicks,
// the track bar's range, the splitter's drag and the fonts' pixel heights.
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ComCtrls.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace {

struct EditFixture {
    TForm Form;
    TEdit* Edit;
    TButton* Other;
    QLineEdit* Line;
    std::vector<std::string> Log;
    EditFixture()
    {
        Form.resize(300, 100);
        Edit = new TEdit(&Form);
        Edit->SetBounds(3, 6, 127, 23);
        Other = new TButton(&Form);
        Other->SetBounds(150, 6, 75, 25);
        Line = Edit->findChild<QLineEdit*>();
        Edit->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { Log.push_back("down " + std::to_string(Key)); };
        Edit->OnKeyPress = [this](TObject*, char32_t& C) {
            Log.push_back("press " + std::to_string(static_cast<unsigned>(C)));
            // As the rename editor does: Enter and Escape insert nothing; 'x' is refused and
            // 'b' becomes 'c'.
            if (C == 13 || C == 27 || C == 'x')
                C = 0;
            else if (C == 'b')
                C = 'c';
        };
        Edit->OnExit = [this](TObject*) { Log.push_back("exit"); };
        Form.show();
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
    }
};

} // namespace

TEST(EditBox, KeysReachKeyDownAndKeyPressWhichMayReplaceTheCharacter)
{
    struct Case {
        Qt::Key Key;
        char Char; // 0 for a key without text
        std::vector<std::string> Log;
        std::string Text;
    };
    const Case Cases[] = {
        {Qt::Key_A, 'a', {"down 65", "press 97"}, "a"},
        {Qt::Key_Return, 0, {"down 13", "press 13"}, ""},
        {Qt::Key_Escape, 0, {"down 27", "press 27"}, ""},
        {Qt::Key_X, 'x', {"down 88", "press 120"}, ""},
        {Qt::Key_B, 'b', {"down 66", "press 98"}, "c"},
        {Qt::Key_F8, 0, {"down 119"}, ""},
    };
    for (const Case& C : Cases) {
        EditFixture F;
        F.Edit->SetFocus();
        if (C.Char)
            QTest::keyClick(F.Line, C.Char);
        else
            QTest::keyClick(F.Line, C.Key);
        EXPECT_EQ(F.Log, C.Log) << "key " << C.Key;
        EXPECT_EQ(F.Edit->Text(), C.Text) << "key " << C.Key;
    }
}

TEST(EditBox, KeyDownClearingAKeyStopsItsEditing)
{
    EditFixture F;
    F.Edit->SetText("abc");
    F.Edit->SetFocus();
    F.Line->setCursorPosition(3);
    F.Edit->OnKeyDown = [](TObject*, Word& Key, TShiftState) {
        if (Key == VK_BACK)
            Key = 0;
    };
    F.Edit->OnKeyPress = [](TObject*, char32_t& C) {
        if (C == 8)
            C = 0;
    };
    QTest::keyClick(F.Line, Qt::Key_Backspace);
    EXPECT_EQ(F.Edit->Text(), "abc");
    F.Edit->OnKeyDown = nullptr;
    F.Edit->OnKeyPress = nullptr;
    QTest::keyClick(F.Line, Qt::Key_Backspace);
    EXPECT_EQ(F.Edit->Text(), "ab");
}

TEST(EditBox, ExitFiresWhenTheFocusMovesToAnotherControl)
{
    EditFixture F;
    F.Edit->SetFocus();
    EXPECT_TRUE(F.Edit->Focused());
    EXPECT_TRUE(F.Log.empty());
    F.Other->SetFocus();
    EXPECT_EQ(F.Log, std::vector<std::string>{"exit"});
    EXPECT_TRUE(F.Edit->WantsKey(VK_RETURN, TShiftState()));
}

TEST(EditBox, ANameThatIsNotUtf8RoundTripsWhileUnedited)
{
    EditFixture F;
    const std::string Name = "caf\xe9.jpg";
    F.Edit->SetText(Name);
    EXPECT_EQ(F.Edit->Text(), Name);
    F.Edit->SetFocus();
    F.Line->setCursorPosition(0);
    QTest::keyClick(F.Line, 'z');
    EXPECT_EQ(F.Edit->Text(), "z" + F.Line->text().mid(1).toStdString());
}

TEST(PushButton, AClickSetsTheFormsModalResultAndFiresOnClickOnce)
{
    TForm Form;
    Form.resize(200, 100);
    auto* B = new TButton(&Form);
    B->SetBounds(10, 10, 75, 25);
    B->SetCaption("&Close");
    B->SetModalResult(mrOk);
    int Clicks = 0;
    int SeenResult = -1;
    B->OnClick = [&](TObject*) {
        ++Clicks;
        SeenResult = Form.ModalResult();
    };
    Form.show();
    auto* Q = B->findChild<QPushButton*>();
    ASSERT_NE(Q, nullptr);
    EXPECT_EQ(Q->geometry(), QRect(0, 0, 75, 25));
    QTest::mouseClick(Q, Qt::LeftButton);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(SeenResult, mrOk);
    EXPECT_EQ(Form.ModalResult(), mrOk);
    // Press, as the form's Enter and Escape use it, does the same.
    Form.SetModalResult(mrNone);
    B->Press();
    EXPECT_EQ(Clicks, 2);
    EXPECT_EQ(Form.ModalResult(), mrOk);
}

TEST(PushButton, AButtonWithoutModalResultLeavesTheFormAlone)
{
    TForm Form;
    auto* B = new TButton(&Form);
    B->Press();
    EXPECT_EQ(Form.ModalResult(), mrNone);
}

TEST(CheckBox, UserClicksAndChangesOfCheckedRaiseOnClick)
{
    TForm Form;
    Form.resize(200, 100);
    auto* C = new TCheckBox(&Form);
    C->SetBounds(10, 10, 65, 17);
    C->SetCaption("Rating");
    int Clicks = 0;
    C->OnClick = [&](TObject*) { ++Clicks; };
    Form.show();
    auto* Q = C->findChild<QCheckBox*>();
    QTest::mouseClick(Q, Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
    EXPECT_TRUE(C->Checked());
    EXPECT_EQ(Clicks, 1);
    C->SetChecked(true); // no change, no click
    EXPECT_EQ(Clicks, 1);
    C->SetChecked(false);
    EXPECT_FALSE(C->Checked());
    EXPECT_EQ(Clicks, 2);
}

TEST(TrackBar, PositionIsClampedToTheRangeAndEveryChangeIsReported)
{
    TForm Form;
    auto* T = new TTrackBar(&Form);
    std::vector<int> Changes;
    T->OnChange = [&](TObject*) { Changes.push_back(T->Position()); };
    T->SetMin(31);
    T->SetMax(255);
    T->SetFrequency(16);
    T->SetTickMarks(tmTopLeft);
    T->SetPosition(127);
    auto* S = T->findChild<QSlider*>();
    EXPECT_EQ(S->minimum(), 31);
    EXPECT_EQ(S->maximum(), 255);
    EXPECT_EQ(S->tickPosition(), QSlider::TicksAbove);
    EXPECT_EQ(S->tickInterval(), 16);
    // Setting Min above the old position moved it to 31 first.
    EXPECT_EQ(Changes, (std::vector<int>{31, 127}));
    Changes.clear();
    const std::pair<int, int> Cases[] = {{300, 255}, {255, 255}, {0, 31}, {100, 100}};
    for (const auto& [Set, Got] : Cases) {
        T->SetPosition(Set);
        EXPECT_EQ(T->Position(), Got);
    }
    EXPECT_EQ(Changes, (std::vector<int>{255, 31, 100}));
    // The user moving the slider is a change too.
    Changes.clear();
    S->setValue(140);
    EXPECT_EQ(T->Position(), 140);
    EXPECT_EQ(Changes, std::vector<int>{140});
    // Narrowing the range takes the position along.
    T->SetMax(120);
    EXPECT_EQ(T->Position(), 120);
}

TEST(Splitter, DraggingResizesTheNeighbourAndHonoursMinSize)
{
    TForm Form;
    Form.resize(500, 300);
    auto* View = new TPanel(&Form);
    View->SetBounds(0, 0, 337, 300);
    View->SetAlign(alLeft);
    auto* Split = new TSplitter(&Form);
    Split->SetBounds(337, 0, 2, 300);
    Split->SetAlign(alLeft);
    auto* Rest = new TPanel(&Form);
    Rest->SetAlign(alClient);
    int Resizes = 0, Moved = 0;
    View->OnResize = [&](TObject*) { ++Resizes; };
    Split->OnMoved = [&](TObject*) { ++Moved; };
    Form.show();
    ASSERT_EQ(Split->Left(), 337);

    struct Case {
        int Delta;
        int Width;
    };
    // 500 wide: the rest keeps 30 pixels, so the view grows to 500 - 2 - 30 at most.
    const Case Cases[] = {{50, 387}, {-100, 287}, {-400, 30}, {500, 468}};
    for (const Case& C : Cases) {
        Resizes = 0;
        const int Before = Moved;
        QTest::mousePress(Split, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
        QTest::mouseMove(Split, QPoint(1 + C.Delta, 10));
        QTest::mouseRelease(Split, Qt::LeftButton, Qt::NoModifier, QPoint(1 + C.Delta, 10));
        EXPECT_EQ(View->Width(), C.Width) << C.Delta;
        EXPECT_EQ(Split->Left(), C.Width) << C.Delta;
        EXPECT_EQ(Rest->Left(), C.Width + 2) << C.Delta;
        EXPECT_GE(Resizes, 1) << C.Delta;
        EXPECT_EQ(Moved, Before + 1) << C.Delta;
    }
}

TEST(Fonts, PixelHeightsGiveThePixelSize)
{
    struct Case {
        const char* Name;
        int Height;
        int PixelSize;
    };
    for (const Case& C : {Case{"Segoe UI", -12, 12}, Case{"MS Shell Dlg 2", -11, 11}, Case{"Tahoma", -11, 11},
                          Case{"Segoe UI", -15, 15}}) {
        TFont F;
        F.Name = C.Name;
        F.Height = C.Height;
        const QFont Q = F.ToQFont();
        EXPECT_EQ(Q.pixelSize(), C.PixelSize) << C.Name;
        // The family that stands in is installed: its height is the one asked for.
        const QFontInfo Info(Q);
        EXPECT_EQ(Info.pixelSize(), C.PixelSize) << C.Name << " as " << Info.family().toStdString();
    }
    // A positive height is the cell: ascent + descent comes within a pixel of it.
    TFont Cell;
    Cell.Name = "Segoe UI";
    Cell.Height = 16;
    const QFontMetrics M(Cell.ToQFont());
    EXPECT_NEAR(M.ascent() + M.descent(), 16, 1);
    // Without a height the size in points holds.
    TFont Points;
    Points.Size = 10;
    EXPECT_EQ(Points.ToQFont().pointSize(), 10);
}

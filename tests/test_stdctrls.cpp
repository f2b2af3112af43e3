// The standard controls' contracts: edit-box keys and exit, button and check box clicks,
// the track bar's range, the splitter's drag and the fonts' pixel heights.
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QProgressBar>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/AppEvnts.h"
#include "platform/ComCtrls.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace {

// Exercises the wrapped controls from both sides: input is sent to the Qt widget found inside a
// control, and the result is read from the wrapper's properties and events, or the other way
// round. The tests put their controls on a local form, and those that depend on focus wait until
// the form is active, because focus changes count only in an active window. Event handlers append
// to local logs or counters, so the order and number of notifications are checked along with the
// final state.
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
        // Simulated keys have to go to this inner line edit, since it is the widget that does the
        // editing; the wrapper only reports.
        Line = Edit->findChild<QLineEdit*>();
        // Logs the virtual key code, so the letter A gives 65 whether or not Shift is held, while
        // the press entry gives the character, 97 for a small a.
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
        // An ASSERT returns from its function and cannot be used in a constructor, so a window
        // that fails to become active is reported and the test goes on.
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
        // A fresh fixture for each key keeps the log and the text of one case out of the next.
        EditFixture F;
        F.Edit->SetFocus();
        // The character overload sends the key together with its text. Keys without a printable
        // character go by key code, and F8 among them yields a down entry with no press entry.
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
    // Replaces the logging handlers of the fixture. Both stages refuse Backspace here: the key
    // down as VK_BACK and the character as 8.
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
    // The counter-check: with the handlers gone the same key at the same cursor position deletes
    // the c, so it was the handlers that kept the text before.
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
    // Exactly one entry: gaining the focus logged nothing, and losing it is reported once.
    EXPECT_EQ(F.Log, std::vector<std::string>{"exit"});
    // Asked after the focus has moved on, so the answer does not depend on the edit box being
    // focused.
    EXPECT_TRUE(F.Edit->WantsKey(VK_RETURN, TShiftState()));
}

TEST(EditBox, ANameThatIsNotUtf8RoundTripsWhileUnedited)
{
    EditFixture F;
    // The byte e9 announces a three-byte UTF-8 sequence, but a full stop follows, so the name has
    // no exact form as Qt text. The box has to keep the original bytes to give them back.
    const std::string Name = "caf\xe9.jpg";
    F.Edit->SetText(Name);
    EXPECT_EQ(F.Edit->Text(), Name);
    F.Edit->SetFocus();
    F.Line->setCursorPosition(0);
    QTest::keyClick(F.Line, 'z');
    // After an edit the text comes from what the line edit shows, so the undecodable byte is not
    // restored. The expectation is built from the shown text, with its first character, the typed
    // z, replaced by a literal one.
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
    // Starts at a value different from mrOk, so a handler that never ran cannot pass the check.
    int SeenResult = -1;
    B->OnClick = [&](TObject*) {
        ++Clicks;
        // Read inside the handler to pin the order: the modal result is set first, then OnClick
        // runs, so a handler sees the result and could still change it.
        SeenResult = Form.ModalResult();
    };
    Form.show();
    auto* Q = B->findChild<QPushButton*>();
    ASSERT_NE(Q, nullptr);
    // The inner button's position is relative to its wrapper, hence the origin 0, 0 although the
    // control sits at 10, 10.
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
    // Press without any OnClick assigned and without a modal result must be harmless, and mrNone
    // keeps a modal form open.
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
    // Clicks near the left edge, where the box itself is drawn, rather than at the centre of the
    // control.
    QTest::mouseClick(Q, Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
    EXPECT_TRUE(C->Checked());
    EXPECT_EQ(Clicks, 1);
    C->SetChecked(true); // no change, no click
    EXPECT_EQ(Clicks, 1);
    // Clearing the mark from code counts as a click as well, so a handler that sets Checked on its
    // own box would be called again.
    C->SetChecked(false);
    EXPECT_FALSE(C->Checked());
    EXPECT_EQ(Clicks, 2);
}

TEST(TrackBar, PositionIsClampedToTheRangeAndEveryChangeIsReported)
{
    TForm Form;
    auto* T = new TTrackBar(&Form);
    std::vector<int> Changes;
    // Stores the position as the handler sees it, which shows that the new value is already in
    // place when OnChange runs.
    T->OnChange = [&](TObject*) { Changes.push_back(T->Position()); };
    // The order of these calls matters for the log: raising Min moves the position before it is
    // set explicitly.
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
    // From 127 the sets give 255, 255, 31 and 100. The second one changes nothing and is not
    // reported, which leaves three entries for four calls.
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
    // The position was 140, above the new maximum of 120, so it is pulled down to the limit.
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
    // The splitter starts at the view's right edge and is 2 pixels wide; the expected positions
    // below count on both.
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
        // Moved keeps counting across the drags, so each case compares with the value before its
        // own press.
        const int Before = Moved;
        QTest::mousePress(Split, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
        // The position is relative to the splitter and starts from the press at x = 1, so the
        // distance dragged is exactly Delta.
        QTest::mouseMove(Split, QPoint(1 + C.Delta, 10));
        QTest::mouseRelease(Split, Qt::LeftButton, Qt::NoModifier, QPoint(1 + C.Delta, 10));
        EXPECT_EQ(View->Width(), C.Width) << C.Delta;
        EXPECT_EQ(Split->Left(), C.Width) << C.Delta;
        EXPECT_EQ(Rest->Left(), C.Width + 2) << C.Delta;
        // Only a lower bound, because the view may be resized more than once during a drag,
        // whereas OnMoved is expected exactly once.
        EXPECT_GE(Resizes, 1) << C.Delta;
        EXPECT_EQ(Moved, Before + 1) << C.Delta;
    }

    // A neighbour freed during the drag is let go: the moves after it resize nothing.
    const int Before = Moved;
    QTest::mousePress(Split, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
    // The mouse button is still down here, so the splitter is in the middle of a drag when its
    // neighbour disappears.
    delete View;
    QTest::mouseMove(Split, QPoint(41, 10));
    QTest::mouseRelease(Split, Qt::LeftButton, Qt::NoModifier, QPoint(41, 10));
    // With the view gone the alignment closes the gap: the splitter moves to 0 and the rest starts
    // right after its 2 pixels. The mouse moves add nothing to that.
    EXPECT_EQ(Split->Left(), 0);
    EXPECT_EQ(Rest->Left(), 2);
    EXPECT_EQ(Moved, Before);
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
        // A negative height is the character size without internal leading, so -12 asks for 12
        // pixels.
        EXPECT_EQ(Q.pixelSize(), C.PixelSize) << C.Name;
        // The family that stands in is installed: its height is the one asked for.
        EXPECT_TRUE(QFontDatabase::hasFamily(Q.family())) << C.Name << " as " << Q.family().toStdString();
        // QFontInfo describes the font that was actually matched, while QFont only repeats the
        // request; a bitmap font without this size would show up here.
        const QFontInfo Info(Q);
        EXPECT_EQ(Info.pixelSize(), C.PixelSize) << C.Name << " as " << Info.family().toStdString();
    }
    // A positive height is the cell: ascent + descent comes within a pixel of it.
    TFont Cell;
    Cell.Name = "Segoe UI";
    Cell.Height = 16;
    const QFontMetrics M(Cell.ToQFont());
    // Rounding of ascent and descent to whole pixels can shift the sum, so 15 to 17 is accepted.
    EXPECT_NEAR(M.ascent() + M.descent(), 16, 1);
    // Without a height the size in points holds.
    TFont Points;
    Points.Size = 10;
    EXPECT_EQ(Points.ToQFont().pointSize(), 10);
}

TEST(Label, SizesToItsTextInItsFontAndColour)
{
    TForm Form;
    TFont Base;
    Base.Name = "Tahoma";
    Base.Height = -11;
    Form.SetFont(Base);
    auto* L = new TLabel(&Form);
    // The 10 x 10 size is deliberately too small for the caption: automatic sizing has to override
    // it while leaving the position at 8, 22.
    L->SetBounds(8, 22, 10, 10);
    L->SetCaption("12 items, 3 selected (4.21 MB)");
    const int Small = L->Width();
    EXPECT_GT(Small, 100);
    EXPECT_GE(L->Height(), 11);
    auto* Q = L->findChild<QLabel*>();
    EXPECT_EQ(Q->font().pixelSize(), 11); // taken from the form
    TFont Big = Base;
    Big.Name = "Segoe UI";
    Big.Height = -15;
    // TColor holds blue, green and red from the high byte down, so 0x905422 is red 22, green 54
    // and blue 90 in hexadecimal, the reverse of QColor's argument order.
    Big.Color = static_cast<TColor>(0x905422);
    // Giving the label a font of its own also cuts it off from later changes of the form's font,
    // which the check after the red font relies on.
    L->SetFont(Big);
    EXPECT_GT(L->Width(), Small);
    EXPECT_EQ(Q->font().pixelSize(), 15);
    EXPECT_EQ(Q->palette().color(QPalette::WindowText), QColor(0x22, 0x54, 0x90));
    EXPECT_EQ(L->Left(), 8);
    EXPECT_EQ(L->Top(), 22);
    // Rich-text marks in a caption (a file name, say) are shown as they are.
    EXPECT_EQ(Q->textFormat(), Qt::PlainText);
    // With ParentFont a change of the form's font (and its colour) reaches the label.
    auto* Follower = new TLabel(&Form);
    Follower->SetCaption("x");
    TFont Red = Base;
    Red.Height = -20;
    Red.Color = clRed;
    Form.SetFont(Red);
    EXPECT_EQ(Follower->findChild<QLabel*>()->font().pixelSize(), 20);
    EXPECT_EQ(Follower->findChild<QLabel*>()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(Q->font().pixelSize(), 15); // its own font stays
    // Without automatic sizing a longer caption must not widen the label; it keeps the 40 pixels
    // set next.
    L->SetAutoSize(false);
    L->SetBounds(8, 22, 40, 12);
    L->SetCaption("a much longer caption than before");
    EXPECT_EQ(L->Width(), 40);
}

TEST(Label, ATransparentLabelShowsItsParentAndTakesNoFocus)
{
    TForm Form;
    Form.resize(100, 40);
    auto* Pane = new TPanel(&Form);
    Pane->SetAlign(alClient);
    Pane->SetBevelOuter(bvNone);
    Pane->SetColor(clLime);
    auto* L = new TLabel(Pane);
    // A blank caption leaves only background in the label, so no glyph can colour the sampled
    // pixel.
    L->SetCaption(" ");
    L->SetAutoSize(false);
    L->SetBounds(0, 0, 50, 20);
    L->SetColor(clRed);
    Form.show();
    EXPECT_TRUE(L->Transparent());
    // The point 25, 10 is the middle of the 50 x 20 label. The pane's lime shows there although
    // the label's own colour is already red.
    EXPECT_EQ(Form.grab().toImage().pixelColor(25, 10), QColor(0, 255, 0));
    L->SetTransparent(false);
    EXPECT_EQ(Form.grab().toImage().pixelColor(25, 10), QColor(255, 0, 0));
    EXPECT_EQ(L->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(L->findChild<QLabel*>()->focusPolicy(), Qt::NoFocus);
}

TEST(WrappedControls, FocusGoesToTheInnerWidgetAndFollowsTabStop)
{
    TForm Form;
    Form.resize(300, 100);
    auto* Edit = new TEdit(&Form);
    auto* Button = new TButton(&Form);
    auto* Bar = new TProgressBar(&Form);
    Form.show();
    Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    // The click lands on the inner widget, and the wrapper still has to report itself as focused.
    QTest::mouseClick(Edit->findChild<QLineEdit*>(), Qt::LeftButton);
    EXPECT_TRUE(Edit->Focused());
    EXPECT_EQ(QApplication::focusWidget(), Edit->findChild<QLineEdit*>());
    Button->SetFocus();
    EXPECT_TRUE(Button->Focused());
    EXPECT_FALSE(Edit->Focused());
    Button->SetTabStop(false);
    // Without a tab stop the button leaves the Tab order but can still be focused with the mouse.
    EXPECT_EQ(Button->findChild<QPushButton*>()->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(Bar->findChild<QProgressBar*>()->focusPolicy(), Qt::NoFocus);
    // Disabling the control disables what it holds.
    Edit->SetEnabled(false);
    EXPECT_FALSE(Edit->findChild<QLineEdit*>()->isEnabled());
}

TEST(WrappedControls, TheInnerWidgetFillsTheControlAsItResizes)
{
    TForm Form;
    Form.resize(300, 100);
    auto* Bar = new TProgressBar(&Form);
    Bar->SetAlign(alTop);
    Bar->SetHeight(7);
    Form.show();
    auto* Q = Bar->findChild<QProgressBar*>();
    // Alignment to the top gives the form's full width of 300 and leaves the height of 7 alone.
    EXPECT_EQ(Q->geometry(), QRect(0, 0, 300, 7));
    // Only the form is resized; the new width has to pass through the control's alignment down to
    // the inner widget.
    Form.resize(200, 100);
    EXPECT_EQ(Q->geometry(), QRect(0, 0, 200, 7));
    EXPECT_FALSE(Q->isTextVisible());
    // The range is left at its default, and the limits show it as 0 to 100: 120 becomes 100 and -5
    // becomes 0.
    const std::pair<int, int> Cases[] = {{50, 50}, {120, 100}, {-5, 0}};
    for (const auto& [Set, Got] : Cases) {
        Bar->SetPosition(Set);
        EXPECT_EQ(Bar->Position(), Got);
        EXPECT_EQ(Q->value(), Got);
    }
}

TEST(ApplicationEvents, DeactivateFiresOnceWhenTheApplicationLosesTheActivation)
{
    TApplicationEvents Events;
    std::vector<std::string> Log;
    Events.OnDeactivate = [&](TObject*) { Log.push_back("deactivate"); };
    Events.OnActivate = [&](TObject*) { Log.push_back("activate"); };
    auto Send = [](Qt::ApplicationState S) {
        QApplicationStateChangeEvent E(S);
        // The state change goes straight to the application object, so the test needs no real
        // switch between programs and runs the same on any desktop.
        QCoreApplication::sendEvent(qApp, &E);
    };
    // Whatever the state at the start, make it active first.
    Send(Qt::ApplicationActive);
    // Discards whatever the preparing event logged, which depends on the state the application
    // started in.
    Log.clear();
    for (Qt::ApplicationState S : {Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationActive})
        Send(S);
    // Of the four states only two are transitions: Active repeats the current state, Inactive
    // deactivates, Hidden is still not active, and the last Active activates again.
    EXPECT_EQ(Log, (std::vector<std::string>{"deactivate", "activate"}));
}

// Focus and keys: the dialog-key rule, tab order, which controls a click focuses, and the
// focus surviving a disabled window.
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/lumView.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "tests/support/DialogButton.h"

namespace {

// A window with an item view and a panel holding a second control, the way the main window
// is built.
struct Window {
    // Controls are made with new under Form or its Bar, and no test deletes them. Form is the
    // parent at the root, so it has to outlive every use of View, Bar and OnBar.
    TForm Form;
    TlumView* View;
    TPanel* Bar;
    TWinControl* OnBar;
    std::vector<Word> ViewKeys;
    Window()
    {
        Form.SetBounds(50, 50, 400, 300);
        View = new TlumView(&Form);
        View->SetBounds(0, 0, 200, 250);
        // Records the key and leaves Key as it was, so handling goes on. The lambda holds this, so
        // a Window must stay where it was built and not be copied.
        View->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { ViewKeys.push_back(Key); };
        Bar = new TPanel(&Form);
        Bar->SetBounds(0, 250, 400, 50);
        OnBar = new TWinControl(Bar);
        // Relative to Bar, which starts at y 250, so OnBar's corner is at (10, 260) in the form.
        // The click test depends on these positions.
        OnBar->SetBounds(10, 10, 50, 20);
        // Press needs the window handle, which is null until the form has been shown.
        Form.show();
    }
    // A key as the window system delivers it: to the window, which hands it to its focus.
    void Press(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(Form.windowHandle(), K, M); }
};

} // namespace

TEST(FocusFaults, TheFocusComesBackWhenADisabledWindowIsEnabledAgain)
{
    enum Disabled { TheForm, TheBar };
    // The focus sits on a descendant of what gets disabled: the view under the form, then OnBar
    // under its panel.
    for (const Disabled What : {TheForm, TheBar}) {
        Window W;
        TWinControl* Focus = What == TheForm ? static_cast<TWinControl*>(W.View) : W.OnBar;
        TWinControl* Off = What == TheForm ? static_cast<TWinControl*>(&W.Form) : W.Bar;
        Focus->SetFocus();
        ASSERT_EQ(W.Form.focusWidget(), Focus) << What;
        Off->SetEnabled(false);
        // Shows that the focus really left; without this the check after enabling would pass even
        // if nothing had moved.
        EXPECT_NE(W.Form.focusWidget(), Focus) << What;
        Off->SetEnabled(true);
        EXPECT_EQ(W.Form.focusWidget(), Focus) << What;
    }
    // F8 reaches the view again without a click.
    Window W;
    W.View->SetFocus();
    W.Form.SetEnabled(false);
    W.Form.SetEnabled(true);
    // Sent to the window and not to the view, so it is recorded just when the focus has truly
    // returned.
    W.Press(Qt::Key_F8);
    EXPECT_EQ(W.ViewKeys, std::vector<Word>{VK_F8});
}

namespace {

// A push button on Parent that counts its presses.
TButton* CountingButton(TWinControl* Parent, int Left, int& Presses)
{
    auto* B = new TButton(Parent);
    B->SetBounds(Left, 10, 75, 25);
    // The counter is held by reference and must live as long as the button can be pressed.
    B->OnClick = [&Presses](TObject*) { ++Presses; };
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    B->show();
    return B;
}

// A dialog: the item view above a bar with a default and a cancel push button.
struct Dialog : Window {
    // Declared before the buttons so that the counters are set to zero before references to them
    // are handed out. The Window base is complete by then, so Bar exists.
    int OkPresses = 0, CancelPresses = 0;
    TButton* Ok = CountingButton(Bar, 200, OkPresses);
    TButton* Cancel = CountingButton(Bar, 300, CancelPresses);
    Dialog()
    {
        Ok->SetDefault(true);
        Cancel->SetCancel(true);
    }
};

// A standard control as the platform builds them: a Qt editor inside, focused in its place.
class Wrapped : public TWinControl {
public:
    Wrapped(QWidget* Parent, bool Wants) : TWinControl(Parent), Edit(new QLineEdit(this)), Wants(Wants)
    {
        // SetFocus on the wrapper lands on Edit, so the form reports Edit, not the wrapper, as its
        // focus widget.
        setFocusProxy(Edit);
        Edit->resize(60, 20);
    }
    // Gives the same answer for any key, so one flag decides both Enter and Escape.
    bool WantsKey(Word, TShiftState) const override { return Wants; }
    QLineEdit* Edit;
    bool Wants;
};

} // namespace

TEST(DialogKeys, EnterAndEscapeGoToTheButtonsUnlessTheFocusedControlAsksForThem)
{
    struct Case {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        bool HasDefault;
        bool CancelEnabled;
        int OkPresses, CancelPresses;
        std::vector<Word> ViewKeys;
    };
    const Case Cases[] = {
        {"Enter presses the default button", Qt::Key_Return, Qt::NoModifier, true, true, 1, 0, {}},
        {"keypad Enter too", Qt::Key_Enter, Qt::KeypadModifier, true, true, 1, 0, {}},
        {"Escape presses the cancel button", Qt::Key_Escape, Qt::NoModifier, true, true, 0, 1, {}},
        {"Enter without a default button reaches the view", Qt::Key_Return, Qt::NoModifier, false, true, 0, 0, {VK_RETURN}},
        {"Escape with the cancel button disabled reaches the view", Qt::Key_Escape, Qt::NoModifier, true, false, 0, 0, {VK_ESCAPE}},
        // The Shift key itself arrives first.
        {"Shift+Enter is no dialog key", Qt::Key_Return, Qt::ShiftModifier, true, true, 0, 0, {VK_SHIFT, VK_RETURN}},
        {"the view keeps the arrows", Qt::Key_Down, Qt::NoModifier, true, true, 0, 0, {VK_DOWN}},
        {"other keys reach the view", Qt::Key_F8, Qt::NoModifier, true, true, 0, 0, {VK_F8}},
    };
    for (const Case& C : Cases) {
        Dialog D;
        // Overrides what the Dialog constructor set, to give the cases without a default button.
        D.Ok->SetDefault(C.HasDefault);
        D.Cancel->SetEnabled(C.CancelEnabled);
        D.View->SetFocus();
        D.Press(C.Key, C.Mods);
        EXPECT_EQ(D.OkPresses, C.OkPresses) << C.Name;
        EXPECT_EQ(D.CancelPresses, C.CancelPresses) << C.Name;
        EXPECT_EQ(D.ViewKeys, C.ViewKeys) << C.Name;
    }
}

TEST(DialogKeys, AFocusedButtonTakesEnterItself)
{
    Dialog D;
    int OtherPresses = 0;
    TButton* Other = CountingButton(D.Bar, 100, OtherPresses);
    Other->SetFocus();
    D.Press(Qt::Key_Return);
    EXPECT_EQ(OtherPresses, 1);
    EXPECT_EQ(D.OkPresses, 0);
}

TEST(DialogKeys, TheFocusOnAWrappedQtWidgetCountsForTheControlAroundIt)
{
    for (const bool Wants : {false, true}) {
        Dialog D;
        auto* W = new Wrapped(D.Bar, Wants);
        W->show();
        W->SetFocus();
        // The case means something only if the inner editor, and not the wrapper, holds the focus.
        ASSERT_EQ(D.Form.focusWidget(), W->Edit);
        D.Press(Qt::Key_A);
        D.Press(Qt::Key_Return);
        D.Press(Qt::Key_Escape);
        // With Wants false, Enter and Escape press one button each; with Wants true the control
        // claims both and neither counter moves. The letter reaches the editor either way.
        EXPECT_EQ(D.OkPresses, Wants ? 0 : 1) << Wants;
        EXPECT_EQ(D.CancelPresses, Wants ? 0 : 1) << Wants;
        EXPECT_EQ(W->Edit->text().toStdString(), "a") << Wants;
    }
}

TEST(DialogKeys, AFormWithKeyPreviewSeesKeysFirstAndMayStopThem)
{
    struct Case {
        bool Preview;
        bool Clear;
        int FormSees;
        std::vector<Word> ViewKeys;
    };
    for (const Case& C : {Case{false, false, 0, {VK_F8}}, Case{true, false, 1, {VK_F8}}, Case{true, true, 1, {}}}) {
        Window W;
        int FormSees = 0;
        W.Form.SetKeyPreview(C.Preview);
        // Set even when preview is off, so a count of 0 there comes from the flag and not from a
        // missing handler. Key is a reference: setting it to 0 keeps the key from the view.
        W.Form.OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
            ++FormSees;
            if (C.Clear)
                Key = 0;
        };
        W.View->SetFocus();
        W.Press(Qt::Key_F8);
        EXPECT_EQ(FormSees, C.FormSees) << C.Preview << C.Clear;
        EXPECT_EQ(W.ViewKeys, C.ViewKeys) << C.Preview << C.Clear;
    }
}

TEST(TabOrder, TabFollowsTheOrderAmongSiblingsAndSkipsControlsWithoutTabStop)
{
    Window W;
    auto* A = new TTestButton(W.Bar);
    auto* NoStop = new TWinControl(W.Bar);
    auto* B = new TTestButton(W.Bar);
    auto* C = new TTestButton(W.Bar);
    for (TWinControl* X : {static_cast<TWinControl*>(A), NoStop, static_cast<TWinControl*>(B), static_cast<TWinControl*>(C)})
        X->show();
    // OnBar was made first.
    EXPECT_EQ(A->TabOrder(), 1);
    EXPECT_EQ(C->TabOrder(), 4);
    // Moving B from 3 to 1 pushes A from 1 to 2 and NoStop from 2 to 3; OnBar at 0 and C at 4
    // stay.
    B->SetTabOrder(1);
    const std::vector<int> Orders = {W.OnBar->TabOrder(), A->TabOrder(), NoStop->TabOrder(), B->TabOrder(), C->TabOrder()};
    EXPECT_EQ(Orders, (std::vector<int>{0, 2, 3, 1, 4}));
    B->SetFocus();
    std::vector<QWidget*> Visited;
    for (int I = 0; I < 3; ++I) {
        W.Press(Qt::Key_Tab);
        Visited.push_back(W.Form.focusWidget());
    }
    // From B at 1, Tab goes to A at 2, passes NoStop at 3, reaches C at 4, then wraps. OnBar at 0
    // is a plain TWinControl like NoStop and is passed over too, so B comes next.
    EXPECT_EQ(Visited, (std::vector<QWidget*>{A, C, B}));
}

TEST(ClickFocus, PanelsLabelsAndPictureBoxesNeverTakeTheFocusOnAClickTheViewAndTheEditBoxDo)
{
    Window W;
    auto* Label = new TLabel(W.Bar);
    Label->SetCaption("12 items");
    Label->SetBounds(100, 5, 50, 15);
    auto* Picture = new TImage(W.Bar);
    Picture->SetBounds(300, 5, 40, 40);
    auto* Edit = new TEdit(&W.Form);
    Edit->SetBounds(250, 10, 100, 23);
    for (QWidget* X : {static_cast<QWidget*>(Label), static_cast<QWidget*>(Picture), static_cast<QWidget*>(Edit)})
        X->show();
    // Starts the focus on a control that is not clicked, so a click that wrongly takes it shows
    // up.
    W.OnBar->SetFocus();
    // Clicks land on the widget under the point, as the window system's do.
    auto Click = [&](QPoint InForm) {
        QWidget* Under = W.Form.childAt(InForm);
        // A failed assertion leaves just this lambda; the test itself carries on to its next
        // check.
        ASSERT_NE(Under, nullptr);
        QTest::mouseClick(Under, Qt::LeftButton, Qt::NoModifier, Under->mapFrom(&W.Form, InForm));
    };
    // In form coordinates: bare panel, then the label (x 100 to 149, y 255 to 269), then the
    // picture (x 300 to 339, y 255 to 294).
    for (const QPoint P : {QPoint(200, 270), QPoint(110, 260), QPoint(310, 270)}) {
        Click(P);
        EXPECT_EQ(W.Form.focusWidget(), W.OnBar) << P.x();
    }
    Click(QPoint(50, 50));
    EXPECT_EQ(W.Form.focusWidget(), W.View);
    Click(QPoint(260, 20));
    // The edit box holds a Qt editor inside, and that child is what the form reports as focused.
    EXPECT_EQ(W.Form.focusWidget(), Edit->findChild<QLineEdit*>());
}

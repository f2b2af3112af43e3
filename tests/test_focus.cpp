// Focus and keys: the dialog-key rule, tab order, which controls a click focuses, and the
// focus surviving a disabled window.
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/lumView.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"

namespace {

// A window with an item view and a panel holding a second control, the way the main window
// is built.
struct Window {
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
        View->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { ViewKeys.push_back(Key); };
        Bar = new TPanel(&Form);
        Bar->SetBounds(0, 250, 400, 50);
        OnBar = new TWinControl(Bar);
        OnBar->SetBounds(10, 10, 50, 20);
        Form.show();
    }
    // A key as the window system delivers it: to the window, which hands it to its focus.
    void Press(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(Form.windowHandle(), K, M); }
};

} // namespace

TEST(FocusFaults, TheFocusComesBackWhenADisabledWindowIsEnabledAgain)
{
    enum Disabled { TheForm, TheBar };
    for (const Disabled What : {TheForm, TheBar}) {
        Window W;
        TWinControl* Focus = What == TheForm ? static_cast<TWinControl*>(W.View) : W.OnBar;
        TWinControl* Off = What == TheForm ? static_cast<TWinControl*>(&W.Form) : W.Bar;
        Focus->SetFocus();
        ASSERT_EQ(W.Form.focusWidget(), Focus) << What;
        Off->SetEnabled(false);
        EXPECT_NE(W.Form.focusWidget(), Focus) << What;
        Off->SetEnabled(true);
        EXPECT_EQ(W.Form.focusWidget(), Focus) << What;
    }
    // F8 reaches the view again without a click.
    Window W;
    W.View->SetFocus();
    W.Form.SetEnabled(false);
    W.Form.SetEnabled(true);
    W.Press(Qt::Key_F8);
    EXPECT_EQ(W.ViewKeys, std::vector<Word>{VK_F8});
}

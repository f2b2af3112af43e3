// Qt input reaching the control hooks as the program's controls expect it.
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "platform/Exceptions.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/ComCtrls.h"
#include "platform/StdCtrls.h"

// Readable rectangles in failure messages.
void PrintTo(const TRect& R, std::ostream* Os) { *Os << "(" << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << ")"; }

namespace {

// Turns each hook call into a line of text, so that a test can compare a whole sequence, order
// included. None of the overrides calls the base class, so the log is all they do.
class Recorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> Log;

protected:
    // The letters come in a fixed order whatever the order of pressing: modifiers first, then
    // buttons, then the double-click mark. An empty state gives an empty string.
    static std::string ShiftText(TShiftState S)
    {
        std::string T;
        if (S.Contains(ssShift)) T += "S";
        if (S.Contains(ssCtrl)) T += "C";
        if (S.Contains(ssAlt)) T += "A";
        if (S.Contains(ssLeft)) T += "l";
        if (S.Contains(ssRight)) T += "r";
        if (S.Contains(ssDouble)) T += "d";
        return T;
    }
    void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override
    {
        Log.push_back("down " + std::to_string(static_cast<int>(B)) + " " + ShiftText(S) + " " + std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseUp(TMouseButton, TShiftState S, int X, int Y) override
    {
        // The button is left out, and an empty shift state leaves two spaces in a row, as in "up
        // 5,7".
        Log.push_back("up " + ShiftText(S) + " " + std::to_string(X) + "," + std::to_string(Y));
    }
    void Click() override { Log.push_back("click"); }
    void DblClick() override { Log.push_back("dblclick"); }
    // Key is left as it came, which tells the caller that the control did not use it.
    void KeyDown(Word& Key, TShiftState S) override { Log.push_back("key " + std::to_string(Key) + " " + ShiftText(S)); }
    bool DoMouseWheel(TShiftState, int Delta, TPoint) override
    {
        Log.push_back("wheel " + std::to_string(Delta));
        // Reports the wheel as used, so it travels no further up.
        return true;
    }
    // The border takes one pixel on each side, which shifts client coordinates by one against
    // widget coordinates.
    void CreateParams(TCreateParams& P) override { P.Style |= WS_BORDER; }
    void WMSetFocus() override { Log.push_back("setfocus"); }
    void WMKillFocus() override { Log.push_back("killfocus"); }
    void DoEnter() override { Log.push_back("enter"); }
    void DoExit() override { Log.push_back("exit"); }
};

struct Fixture {
    TForm Form;
    Recorder* R;
    Fixture()
    {
        Form.resize(200, 200);
        // The form is the Qt parent and deletes the recorder, so R must not be deleted by a test.
        R = new Recorder(&Form);
        // C++ does not reach an override from a base class constructor, so the window is made
        // again here for the border from CreateParams to take effect.
        R->RecreateWnd();
        R->SetBounds(10, 10, 100, 80);
        Form.show();
    }
};

} // namespace

TEST(ControlInput, ClickIsReportedBeforeTheReleaseInClientCoordinates)
{
    Fixture F;
    QTest::mouseClick(F.R, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    // The one-pixel border puts widget (6,8) at client (5,7).
    EXPECT_EQ(F.R->Log, (std::vector<std::string>{"down 0 l 5,7", "click", "up  5,7"}));
    // The width of 100 less one border pixel on each side.
    EXPECT_EQ(F.R->ClientWidth(), 98);
}

TEST(ControlInput, DoubleClickComesBeforeTheSecondPressWhichCarriesDouble)
{
    Fixture F;
    // Qt delivers a double click as press, release, double-click event, release.
    QTest::mouseClick(F.R, Qt::LeftButton, Qt::NoModifier, QPoint(11, 11));
    // This sends the double-click event alone, so the first click before it and the release after
    // it are written out. The one event gives two entries: "dblclick", then a press marked with
    // 'd'.
    QTest::mouseDClick(F.R, Qt::LeftButton, Qt::NoModifier, QPoint(11, 11));
    QTest::mouseRelease(F.R, Qt::LeftButton, Qt::NoModifier, QPoint(11, 11));
    // The release that ends a double click is no click of its own.
    EXPECT_EQ(F.R->Log, (std::vector<std::string>{"down 0 l 10,10", "click", "up  10,10", "dblclick",
                                                  "down 0 ld 10,10", "up  10,10"}));
}

TEST(ControlInput, ModifiersAndButtonsMapToShiftState)
{
    Fixture F;
    QTest::mousePress(F.R, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(2, 2));
    QTest::mouseRelease(F.R, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(2, 2));
    // The right button is number 1. Its 'r' is missing from the release because the state then
    // holds the buttons still down, while Ctrl and Shift are still reported.
    EXPECT_EQ(F.R->Log, (std::vector<std::string>{"down 1 SCr 1,1", "up SC 1,1"}));
}

TEST(ControlInput, KeysArriveAsVirtualKeyCodes)
{
    Fixture F;
    F.R->SetFocus();
    const std::pair<Qt::Key, Word> Keys[] = {{Qt::Key_Return, 13}, {Qt::Key_Escape, 27}, {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34}, {Qt::Key_End, 35}, {Qt::Key_Home, 36}, {Qt::Key_Left, 37}, {Qt::Key_Up, 38},
        {Qt::Key_Right, 39}, {Qt::Key_Down, 40}, {Qt::Key_F8, 119}, {Qt::Key_A, 'A'}, {Qt::Key_7, '7'}};
    // Letters and digits map to their upper-case character codes, other keys to the platform's
    // numbers.
    for (const auto& [Q, V] : Keys)
        EXPECT_EQ(VirtualKeyOf(Q), V);
    QTest::keyClick(F.R, Qt::Key_A, Qt::ControlModifier);
    // Calling back() on an empty log would be undefined, so the test stops here if no key arrived.
    // Entries for the focus may stand before the key, which is why only the last one is compared.
    ASSERT_FALSE(F.R->Log.empty());
    EXPECT_EQ(F.R->Log.back(), "key 65 C");
}

TEST(ControlInput, AKeyGoesToTheFocusedControlAloneAndTheFormPreviewsItOnce)
{
    Fixture F;
    // The new recorder sits inside R, which sits in the form. Qt passes an unused key from child
    // to parent, so without a stop R would log it and the form would preview it again.
    auto* Inner = new Recorder(F.R);
    Inner->SetBounds(5, 5, 20, 20);
    auto* Edit = new QLineEdit(F.R);
    Inner->show();
    Edit->show();
    int Previewed = 0;
    F.Form.SetKeyPreview(true);
    F.Form.OnKeyDown = [&](TObject*, Word&, TShiftState) { ++Previewed; };
    F.Form.activateWindow();
    // Focus is given out only in an active window, so the keys below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&F.Form));
    // Recorder leaves every key unused, and an edit passes on the Enter it does not use.
    Inner->SetFocus();
    QTest::keyClick(Inner, Qt::Key_F8);
    // Moving the focus to the edit is what adds "killfocus" and "exit" to the recorder's log.
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_Return);
    EXPECT_EQ(Inner->Log, (std::vector<std::string>{"setfocus", "enter", "key 119 ", "killfocus", "exit"}));
    EXPECT_TRUE(F.R->Log.empty());
    // Both keys, the one to the Qt widget inside R included, each once.
    EXPECT_EQ(Previewed, 2);
}

// Top and bottom bars take the full width first, then the right panel takes the height left
// between them, and the client panel gets the rest. This holds although Right is created before
// Bottom.
TEST(ControlLayout, AlignedChildrenFillInPlatformOrder)
{
    TForm Form;
    Form.resize(300, 200);
    auto* Top = new TPanel(&Form);
    Top->SetHeight(20);
    Top->SetAlign(alTop);
    auto* Right = new TPanel(&Form);
    Right->SetWidth(30);
    Right->SetAlign(alRight);
    auto* Bottom = new TPanel(&Form);
    Bottom->SetHeight(10);
    Bottom->SetAlign(alBottom);
    auto* Client = new TPanel(&Form);
    Client->SetAlign(alClient);
    auto* Nested = new TPanel(Client);
    Nested->SetHeight(5);
    Nested->SetAlign(alBottom);
    auto* Anchored = new TPanel(&Form);
    Anchored->SetBounds(250, 150, 20, 20);
    // Right and bottom anchors keep the distances to those edges, 300 - 270 = 30 and 200 - 170 =
    // 30. At 400 x 300 the left edge is therefore 400 - 30 - 20 = 350 and the top 300 - 30 - 20 =
    // 250.
    Anchored->SetAnchors(akRight | akBottom);
    Form.show();
    Form.resize(400, 300);
    EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 400, 20));
    EXPECT_EQ(Bottom->BoundsRect(), Rect(0, 290, 400, 300));
    EXPECT_EQ(Right->BoundsRect(), Rect(370, 20, 400, 290));
    EXPECT_EQ(Client->BoundsRect(), Rect(0, 20, 370, 290));
    EXPECT_EQ(Anchored->BoundsRect(), Rect(350, 250, 370, 270));
    // Laying out the form lays out its children's children too.
    EXPECT_EQ(Nested->BoundsRect(), Rect(0, 265, 370, 270));
}

// A hidden aligned panel takes no room, so the client panel gets the full height until the bar
// returns and claims its 20 pixels again. An anchored panel is moved even while hidden, so it is
// in the right place when shown.
TEST(ControlLayout, HiddenChildrenGiveUpTheirPlaceAndAnchorsStillFollow)
{
    TForm Form;
    Form.SetBounds(0, 0, 300, 200);
    auto* Bottom = new TPanel(&Form);
    Bottom->SetHeight(20);
    Bottom->SetAlign(alBottom);
    auto* Client = new TPanel(&Form);
    Client->SetAlign(alClient);
    auto* Anchored = new TPanel(&Form);
    Anchored->SetBounds(250, 150, 20, 20);
    Anchored->SetAnchors(akRight | akBottom);
    Form.show();
    Bottom->SetVisible(false);
    EXPECT_EQ(Client->BoundsRect(), Rect(0, 0, 300, 200));
    Anchored->SetVisible(false);
    Form.SetClientSize(400, 300);
    EXPECT_EQ(Anchored->BoundsRect(), Rect(350, 250, 370, 270));
    Bottom->SetVisible(true);
    EXPECT_EQ(Client->BoundsRect(), Rect(0, 0, 400, 280));
    EXPECT_EQ(Bottom->BoundsRect(), Rect(0, 280, 400, 300));
}

TEST(ControlLayout, ControlsBuiltByAFormAreLoadingUntilFormCreate)
{
    class Built : public TForm {
    public:
        // The initialiser runs during the form's construction, while the panel still counts as
        // loading.
        TPanel* Panel = new TPanel(this);
        bool LoadingAtCreate = false;
        void FormCreate(TObject*) override { LoadingAtCreate = Panel->Loading(); }
    };
    // CreateForm ends the loading state before it calls FormCreate, so handlers there see finished
    // controls. A form constructed directly does not pass through that step, and its panel stays
    // in the loading state.
    auto F = CreateForm<Built>();
    EXPECT_FALSE(F->LoadingAtCreate);
    Built Unmade;
    EXPECT_TRUE(Unmade.Panel->Loading());
}

TEST(ScrollBarParams, PageIsPartOfMax)
{
    TScrollBar B(nullptr, sbVertical);
    B.SetParams(0, 0, 1116);
    B.SetPageSize(495);
    // The last position is the one where the page just reaches the maximum: 1116 - 495 + 1 = 622.
    // Larger positions are cut back to it.
    EXPECT_EQ(B.MaxPosition(), 622);
    B.SetPosition(5000);
    EXPECT_EQ(B.Position(), 622);
    std::vector<int> Seen;
    // The end code is skipped because it would report the same position again after the step.
    B.OnScroll = [&](TObject*, TScrollCode Code, int& Pos) { if (Code != scEndScroll) Seen.push_back(Pos); };
    B.SetLargeChange(494);
    B.SetPosition(0);
    // One page step moves by the large change, so from 0 the bar goes to 494.
    B.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Seen, std::vector<int>{494});
    EXPECT_EQ(B.Position(), 494);
}

TEST(ScrollBarParams, TheHandlerMayMoveTheBarWhenTheThumbIsReleased)
{
    // The handler receives the position by reference, and a value it writes must hold for either
    // of the two codes sent on release. Without that the bar would stay at the dragged 300.
    for (const TScrollCode Moved : {scPosition, scEndScroll}) {
        TScrollBar B(nullptr, sbVertical);
        B.SetParams(0, 0, 1000);
        B.SetPageSize(100);
        std::vector<TScrollCode> Codes;
        B.OnScroll = [&](TObject*, TScrollCode Code, int& Pos) {
            Codes.push_back(Code);
            if (Code == Moved)
                Pos = 100;
        };
        // These three calls act out a press, a drag and a release: the move gives scTrack, and the
        // release gives scPosition and then scEndScroll.
        B.setSliderDown(true);
        B.setSliderPosition(300);
        B.setSliderDown(false);
        EXPECT_EQ(Codes, (std::vector<TScrollCode>{scTrack, scPosition, scEndScroll}));
        EXPECT_EQ(B.Position(), 100) << static_cast<int>(Moved);
    }
}

TEST(ScrollBarParams, TheWheelOverTheBarIsLeftToItsParent)
{
    Fixture F;
    auto* Bar = new TScrollBar(F.R, sbVertical);
    Bar->setGeometry(0, 0, 17, 60);
    Bar->SetParams(0, 0, 1000);
    Bar->SetPageSize(100);
    Bar->SetSmallChange(10);
    Bar->show();
    // An angle of -120 is one notch downwards. The bar has room to move by it, so a position still
    // at 0 shows that it left the event alone.
    QWheelEvent W(QPointF(5, 30), Bar->mapToGlobal(QPointF(5, 30)), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the window system delivers it: only such wheel events travel up to the parent.
    QSpontaneKeyEvent::setSpontaneous(&W);
    // Qt's sendEvent would clear the spontaneous mark again, so the event is handed to notify
    // directly.
    qApp->notify(Bar, &W);
    EXPECT_EQ(Bar->Position(), 0);
    EXPECT_EQ(F.R->Log, std::vector<std::string>{"wheel -120"});
}

TEST(ErrorReport, AnExceptionEscapingAHandlerIsShownAndInputGoesOn)
{
    Fixture F;
    std::vector<std::string> Shown;
    SetMessageBoxHandler([&](const std::string&, const std::string& Text) { Shown.push_back(Text); });
    auto* Plain = new TWinControl(&F.Form);
    // The second key press shows that the first exception neither escaped nor stopped the input.
    // What is shown is the text of the exception.
    Plain->OnKeyDown = [](TObject*, Word&, TShiftState) { throw Exception("List index Error"); };
    Plain->SetFocus();
    QTest::keyClick(Plain, Qt::Key_X);
    QTest::keyClick(Plain, Qt::Key_X);
    // The handler holds a reference to Shown, so it is removed before that list goes out of scope.
    SetMessageBoxHandler(nullptr);
    EXPECT_EQ(Shown, (std::vector<std::string>{"List index Error", "List index Error"}));
}

TEST(ControlFocus, EnterAndExitOnlyWhenTheFocusMovesBetweenControls)
{
    Fixture F;
    // A focus event whose reason is the active window means that the whole window lost or regained
    // the focus. The control then gets the kill and set hooks but neither exit nor enter, since it
    // is still the form's current control.
    QFocusEvent In(QEvent::FocusIn, Qt::TabFocusReason);
    QFocusEvent Deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QFocusEvent Activated(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QFocusEvent Out(QEvent::FocusOut, Qt::MouseFocusReason);
    for (QFocusEvent* E : {&In, &Deactivated, &Activated, &Out})
        QCoreApplication::sendEvent(F.R, E);
    EXPECT_EQ(F.R->Log, (std::vector<std::string>{"setfocus", "enter", "killfocus", "setfocus", "killfocus", "exit"}));
}

TEST(Forms, ShowModalReturnsTheResultSetWhileShown)
{
    class Dialog : public TForm {
    public:
        int Created = 0, Destroyed = 0;
        void FormCreate(TObject*) override { ++Created; }
        void FormDestroy(TObject*) override { ++Destroyed; }
    };
    auto D = CreateForm<Dialog>();
    EXPECT_EQ(D->Created, 1);
    // ShowModal blocks, so the result has to come from a timer that fires inside its event loop.
    // Setting a result ends the loop and hides the form.
    QTimer::singleShot(0, [&] { D->SetModalResult(mrOk); });
    EXPECT_EQ(D->ShowModal(), mrOk);
    EXPECT_FALSE(D->isVisible());
    // The same form is shown a second time. Closing it without a result gives mrCancel, so the
    // mrOk of the first showing must not be left over.
    QTimer::singleShot(0, [&] { D->Close(); });
    EXPECT_EQ(D->ShowModal(), mrCancel);
    D->DoDestroy();
    EXPECT_EQ(D->Destroyed, 1);
}

TEST(ControlColour, ChildrenTakeTheParentsColourWithoutTheirOwnSetter)
{
    class OwnColour : public TCustomControl {
    public:
        using TCustomControl::TCustomControl;
        int SetterCalls = 0;
        // Counts direct calls. A colour handed down by the parent must not go through this
        // override, so the count stays at 0 and the control goes on following its parent.
        void SetColor(TColor C) override { ++SetterCalls; TCustomControl::SetColor(C); }
    };
    TPanel Parent;
    auto* Child = new OwnColour(&Parent);
    auto* Grandchild = new TPanel(Child);
    Child->SetParentColor(true);
    Grandchild->SetParentColor(true);
    // The colour passes through both levels, because the child hands it on to the grandchild.
    Parent.SetColor(clTeal);
    EXPECT_EQ(Child->Color(), clTeal);
    EXPECT_EQ(Grandchild->Color(), clTeal);
    EXPECT_EQ(Child->SetterCalls, 0);
    EXPECT_TRUE(Child->ParentColor());
    // A wrapped Qt widget shows the colour it takes, whether the parent's colour changes or
    // the control starts taking it.
    auto Base = [](TEdit* E) { return E->findChild<QLineEdit*>()->palette().color(QPalette::Base); };
    auto* Follows = new TEdit(&Parent);
    // The parent is already teal here, so the edit must take the colour at once and not wait for
    // the next change.
    Follows->SetParentColor(true);
    EXPECT_EQ(Base(Follows), QColor(0, 128, 128));
    Parent.SetColor(clLime);
    EXPECT_EQ(Base(Follows), QColor(0, 255, 0));
    auto* Own = new TEdit(&Parent);
    EXPECT_EQ(Base(Own), QColor(255, 255, 255)); // clWindow
}

namespace {
// Logs its hooks into a list that outlives it.
class Doomed : public TWinControl {
public:
    Doomed(QWidget* Parent, std::vector<std::string>& Log) : TWinControl(Parent), Log(Log) {}
    std::vector<std::string>& Log;

protected:
    void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override
    {
        Log.push_back("down");
        TWinControl::MouseDown(B, S, X, Y);
    }
    void MouseUp(TMouseButton, TShiftState, int, int) override { Log.push_back("up"); }
    void KeyDown(Word&, TShiftState) override { Log.push_back("key"); }
};
} // namespace

// In each case a handler deletes the control while its event is still being handled, so no further
// hook of it may run. A click is raised before the release is reported, so "up" must be missing. A
// double click comes before its press, so "down" is missing. In the preview the form's handler
// comes first, so "key" is missing.
TEST(ControlFaults, AControlDeletedByItsOwnHandlerIsNotUsedAfterwards)
{
    enum class Way { Click, DoubleClick, Preview };
    const std::pair<Way, std::vector<std::string>> Cases[] = {
        {Way::Click, {"down"}}, {Way::DoubleClick, {}}, {Way::Preview, {}}};
    for (const auto& [How, Expected] : Cases) {
        Fixture F;
        std::vector<std::string> Log;
        // A QPointer turns null when its object is deleted, which lets the test confirm the
        // deletion without touching freed memory.
        QPointer<Doomed> Victim = new Doomed(&F.Form, Log);
        Victim->SetBounds(120, 10, 50, 50);
        Victim->show();
        auto Kill = [&](TObject*) { delete Victim.data(); };
        Victim->OnClick = Kill;
        Victim->OnDblClick = Kill;
        // Key preview is on only for the preview case, where the form's handler does the deleting.
        F.Form.SetKeyPreview(How == Way::Preview);
        F.Form.OnKeyDown = [&](TObject* S, Word&, TShiftState) { Kill(S); };
        const QPointF P(5, 5);
        QMouseEvent Press(QEvent::MouseButtonPress, P, P, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent Release(QEvent::MouseButtonRelease, P, P, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QMouseEvent Double(QEvent::MouseButtonDblClick, P, P, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QKeyEvent Key(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
        switch (How) {
        case Way::Click:
            QCoreApplication::sendEvent(Victim, &Press);
            QCoreApplication::sendEvent(Victim, &Release);
            break;
        case Way::DoubleClick:
            QCoreApplication::sendEvent(Victim, &Double);
            break;
        case Way::Preview:
            Victim->SetFocus();
            QCoreApplication::sendEvent(Victim, &Key);
            break;
        }
        EXPECT_TRUE(Victim.isNull()) << static_cast<int>(How);
        EXPECT_EQ(Log, Expected) << static_cast<int>(How);
    }
}

// The request made in mid-layout must be put off, not dropped. Otherwise the client panel would
// keep the top of 20 worked out before the bar grew to 50. The repeated layout runs the handler
// again, but it asks for the same height, so things settle.
TEST(ControlFaults, ALayoutAskedForDuringTheSameParentsLayoutRunsAfterIt)
{
    TForm Form;
    Form.SetBounds(0, 0, 300, 200);
    auto* Top = new TPanel(&Form);
    Top->SetHeight(20);
    Top->SetAlign(alTop);
    auto* Client = new TPanel(&Form);
    Client->SetAlign(alClient);
    Form.show();
    // The client control's resize handler makes the bar above it taller, in the middle of the
    // form's layout.
    Client->OnResize = [&](TObject*) { Top->SetHeight(50); };
    Form.SetClientSize(400, 300);
    EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 400, 50));
    EXPECT_EQ(Client->BoundsRect(), Rect(0, 50, 400, 300));
}

namespace {
// A window built as a form description builds it: a bottom bar with a control anchored to its
// right and bottom, and one anchored on the form itself; Order says what is set first.
class AnchoredForm : public TForm {
public:
    // SizeFirst sets the form's size before any control exists. The other two set it after the
    // bounds, and AnchorsBeforeBounds also sets the anchors while the controls have no place yet.
    enum Order { SizeFirst, SizeLast, AnchorsBeforeBounds };
    TPanel* Bar;
    TPanel* OnBar;
    TPanel* OnForm;
    explicit AnchoredForm(Order O)
    {
        if (O == SizeFirst)
            SetClientSize(718, 576);
        Bar = new TPanel(this);
        OnBar = new TPanel(Bar);
        OnForm = new TPanel(this);
        if (O == AnchorsBeforeBounds) {
            OnBar->SetAnchors(akRight | akBottom);
            OnForm->SetAnchors(akTop | akRight);
        }
        // 535 + 41 = 576, so the bar ends at the bottom of the described client area even while
        // the form still has another size.
        Bar->SetBounds(0, 535, 718, 41);
        Bar->SetAlign(alBottom);
        OnBar->SetBounds(581, 10, 129, 28);
        OnForm->SetBounds(635, 9, 75, 25);
        OnBar->SetAnchors(akRight | akBottom);
        OnForm->SetAnchors(akTop | akRight);
        if (O != SizeFirst)
            SetClientSize(718, 576);
    }
};
} // namespace

TEST(ControlFaults, AnchorsKeepTheDistancesOfTheDescriptionWhateverTheBuildOrder)
{
    for (const auto O : {AnchoredForm::SizeFirst, AnchoredForm::SizeLast, AnchoredForm::AnchorsBeforeBounds}) {
        auto F = CreateForm<AnchoredForm>(O);
        F->show();
        // The form grows by 100 x 50. The control on the bar keeps its 718 - 710 = 8 pixels from
        // the right and so ends at 810; its top stays at 10 because the bar's height is unchanged.
        // The one on the form also moves by 100 and keeps its top of 9.
        F->SetClientSize(818, 626);
        EXPECT_EQ(F->Bar->BoundsRect(), Rect(0, 585, 818, 626)) << O;
        EXPECT_EQ(F->OnBar->BoundsRect(), Rect(681, 10, 810, 38)) << O;
        EXPECT_EQ(F->OnForm->BoundsRect(), Rect(735, 9, 810, 34)) << O;
    }
}

TEST(ControlFaults, AnExceptionInAHandlerThatQtSignalsRunsIsReportedNotThrownThroughQt)
{
    std::vector<std::string> Shown;
    SetMessageBoxHandler([&](const std::string&, const std::string& Text) { Shown.push_back(Text); });
    TScrollBar Bar(nullptr, sbVertical);
    Bar.SetParams(0, 0, 100);
    Bar.OnScroll = [](TObject*, TScrollCode, int&) { throw Exception("scroll"); };
    Bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // After the failed handler the slider's value and the control's position must still agree.
    EXPECT_EQ(Bar.value(), Bar.Position());
    TTimer Timer;
    Timer.SetInterval(1);
    Timer.OnTimer = [&](TObject*) {
        // Switched off before the throw, because a repeating timer would go on adding messages
        // while the test waits.
        Timer.SetEnabled(false);
        throw Exception("timer");
    };
    // The standard controls' own signals: a button's click, a check box's click by mouse and
    // by key, a track bar moved by the user.
    TForm Form;
    auto* Button = new TButton(&Form);
    Button->OnClick = [](TObject*) { throw Exception("button"); };
    auto* Check = new TCheckBox(&Form);
    Check->SetBounds(0, 30, 65, 17);
    Check->OnClick = [](TObject*) { throw Exception("check"); };
    auto* Track = new TTrackBar(&Form);
    Track->OnChange = [](TObject*) { throw Exception("track"); };
    Form.show();
    QTest::mouseClick(Button->findChild<QPushButton*>(), Qt::LeftButton);
    auto* Box = Check->findChild<QCheckBox*>();
    // The point lies near the left end at mid-height, where the box itself is drawn.
    QTest::mouseClick(Box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
    QTest::keyClick(Box, Qt::Key_Space);
    // A triggered action counts as a move by the user, which is what raises OnChange here.
    Track->findChild<QSlider*>()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // QTest's own checks would end the test silently here; gtest has to see the wait fail.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown.size() >= 7; }, 5000));
    // Taken away before Shown is destroyed, since the handler writes into it.
    SetMessageBoxHandler(nullptr);
    // The bar's action and the end of the scroll each report once.
    EXPECT_EQ(Shown, (std::vector<std::string>{"scroll", "scroll", "button", "check", "check", "track", "timer"}));
}

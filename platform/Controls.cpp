/*
 * Turns Qt events into virtual hooks and handlers: an event method converts positions to client
 * coordinates and keys to virtual key codes, then calls a hook inside Guarded, and the hook's
 * default calls the matching handler. A handler may free the control, so code that goes on
 * afterwards checks a QPointer first. Fonts and colours run from parent to child as long as the
 * child's parentFont_ and parentColor_ are set. A parent also filters the events of its child
 * widgets, to give the window its part in their keys and to realign when they show or hide.
 */
#include "platform/Controls.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "platform/ErrorReport.h"

namespace {

// Tab order keys in creation order: a new control comes after its siblings.
std::uint64_t nextTabKey = 0;

// Registered with Qt, so no other registered event has this type; event() relies on that when it
// casts to TMessageEvent.
const QEvent::Type MessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(int Msg) : QEvent(MessageEventType), Msg(Msg) {}
    int Msg;
};

bool FocusStaysInWindow(Qt::FocusReason R) { return R == Qt::ActiveWindowFocusReason || R == Qt::PopupFocusReason; }

} // namespace

TWinControl::TWinControl(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
    // A click focuses no control by itself: the controls that take the focus on a click (the
    // item view, the wrapped Qt editors) take it themselves.
    setFocusPolicy(Qt::NoFocus);
    tabKey_ = nextTabKey++;
    if (auto* P = ParentControl()) {
        // Sets font_ and the widget's font directly, because SetFont would clear parentFont_ and
        // cut the control off from later changes of its parent's font.
        font_ = P->Font();
        QWidget::setFont(font_.ToQFont());
        // Controls built while their form is being built are loading with it.
        loading_ = P->Loading();
    }
}

TWinControl::~TWinControl() { destroying_ = true; }

int TWinControl::Left() const
{
    const QWidget* P = parentWidget();
    // Qt counts from the parent's outer corner, Left from its client area: at x 12 in a parent
    // whose client area starts at 2, Left is 10.
    return x() - (P ? WidgetClientRect(P).Left : 0);
}

int TWinControl::Top() const
{
    const QWidget* P = parentWidget();
    return y() - (P ? WidgetClientRect(P).Top : 0);
}

void TWinControl::SetBounds(int L, int T, int W, int H) { SetWidgetBounds(this, L, T, W, H); }

// The border lies inside the widget's bounds, so it is added on both sides: a client size of 100
// by 50 with a border of 2 makes a widget of 104 by 54.
void TWinControl::SetClientSize(int W, int H) { SetBounds(Left(), Top(), W + 2 * borderWidth_, H + 2 * borderWidth_); }

TPoint TWinControl::ScreenToClient(TPoint P) const { return WidgetToClient(mapFromGlobal(QPoint(P.X, P.Y))); }

// Null for a control without a parent and also for one inside a plain QWidget, so font and colour
// are not inherited through such a widget.
TWinControl* TWinControl::ParentControl() const { return dynamic_cast<TWinControl*>(parentWidget()); }

void TWinControl::SetAlign(TAlign A)
{
    align_ = A;
    SetWidgetAlign(this, A);
}

void TWinControl::SetAnchors(TAnchors A)
{
    anchors_ = A;
    SetWidgetAnchors(this, A);
}

void TWinControl::SetFont(const TFont& F)
{
    font_ = F;
    parentFont_ = false;
    QWidget::setFont(F.ToQFont());
    for (QObject* O : children())
        if (auto* C = dynamic_cast<TWinControl*>(O); C && C->parentFont_) {
            // This call clears the child's parentFont_ and goes on to its own children; the flag
            // is set again so that the child follows the next change too. A child with a font of
            // its own ends the walk, and the controls below it are not visited.
            C->SetFont(F);
            C->parentFont_ = true;
        }
    update();
}

void TWinControl::SetParentFont(bool V)
{
    parentFont_ = V;
    if (V)
        ApplyParentFontAndColor();
}

void TWinControl::SetColor(TColor C)
{
    color_ = C;
    parentColor_ = false;
    ColorChanged();
    PassColorToChildren();
    update();
}

// Children that take their parent's colour get it without going through their own Color
// setter, which a control may have given another meaning.
void TWinControl::PassColorToChildren()
{
    for (QObject* O : children())
        if (auto* Child = dynamic_cast<TWinControl*>(O); Child && Child->parentColor_) {
            Child->color_ = color_;
            Child->ColorChanged();
            Child->update();
            Child->PassColorToChildren();
        }
}

void TWinControl::SetParentColor(bool V)
{
    parentColor_ = V;
    if (V)
        ApplyParentFontAndColor();
}

// Copies into the fields directly, since SetFont and SetColor would clear the very flags tested
// here. Without a TWinControl as parent the control keeps what it has.
void TWinControl::ApplyParentFontAndColor()
{
    const TWinControl* P = ParentControl();
    if (!P)
        return;
    if (parentFont_) {
        font_ = P->Font();
        QWidget::setFont(font_.ToQFont());
    }
    if (parentColor_) {
        color_ = P->Color();
        ColorChanged();
    }
    update();
}

void TWinControl::SetTabStop(bool V)
{
    tabStop_ = V;
    // Qt hands a widget's focus policy on to its focus proxy, so the proxy's own click focus
    // is read first and given back with the Tab bit switched.
    QWidget* P = focusProxy();
    const bool ProxyClicks = P && (P->focusPolicy() & Qt::ClickFocus);
    // This call overwrites the proxy's policy as well. A proxy on StrongFocus with V false drops
    // to NoFocus here and is then set to ClickFocus: out of the tab order, but still focused by a
    // click.
    setFocusPolicy(V ? Qt::TabFocus : Qt::NoFocus);
    if (P)
        P->setFocusPolicy(ProxyClicks ? (V ? Qt::StrongFocus : Qt::ClickFocus) : (V ? Qt::TabFocus : Qt::NoFocus));
}

// Disabling a control that holds the focus, itself or in a descendant, makes Qt move the focus
// away. Both ends of that move are remembered, the widget that had the focus and the one that has
// it afterwards, so that enabling can undo it. The old holder has to be read before
// setEnabled(false), the new one after it.
void TWinControl::SetEnabled(bool V)
{
    QWidget* Window = window();
    if (!V && isEnabled()) {
        QWidget* F = Window->focusWidget();
        focusBeforeDisable_ = F && (F == this || isAncestorOf(F)) ? F : nullptr;
        setEnabled(false);
        focusAfterDisable_ = Window->focusWidget();
        return;
    }
    setEnabled(V);
    if (!V || !focusBeforeDisable_)
        return;
    QWidget* F = focusBeforeDisable_;
    focusBeforeDisable_ = nullptr;
    QWidget* Now = Window->focusWidget();
    // The focus goes back only if it is still where disabling left it, or nowhere; if it has moved
    // to a third widget since, it stays there. The old holder must also still be in this window,
    // enabled and not hidden.
    if (F->window() == Window && (!Now || Now == focusAfterDisable_) && F->isEnabled() && F->isVisibleTo(Window))
        F->setFocus(Qt::OtherFocusReason);
}

void TWinControl::SetFocus() { setFocus(Qt::OtherFocusReason); }

// One disabled or hidden widget on the way up, the window included, is enough for false. The focus
// policy plays no part, so a control without a tab stop can still answer true.
bool TWinControl::CanFocus() const
{
    for (const QWidget* W = this; W; W = W->parentWidget())
        if (!W->isEnabled() || W->isHidden())
            return false;
    return true;
}

void TWinControl::SetCursor(TCursor C)
{
    cursor_ = C;
    setCursor(QCursor(CursorShapeOf(C)));
}

// Returns at once; the message reaches WndMessage through event() when the event loop delivers
// posted events. Qt owns the event from here on and discards it if the control is destroyed first.
void TWinControl::PostMessage(int Msg) { QCoreApplication::postEvent(this, new TMessageEvent(Msg)); }

void TWinControl::CreateParams(TCreateParams& Params) { (void)Params; }

// No window is made anew: CreateParams is asked again and only the border is taken from its
// answer. Call it after changing anything an override of CreateParams depends on.
void TWinControl::RecreateWnd()
{
    TCreateParams P;
    CreateParams(P);
    // A client edge wins over a plain border: 2 pixels for the edge, 1 for the border, otherwise
    // 0. A new width changes the client area, so the children have to be aligned again.
    const int B = (P.ExStyle & WS_EX_CLIENTEDGE) ? 2 : (P.Style & WS_BORDER) ? 1 : 0;
    if (B != borderWidth_) {
        borderWidth_ = B;
        Realign();
    }
    update();
}

void TWinControl::SetCtl3D(bool V)
{
    if (V == ctl3D_)
        return;
    ctl3D_ = V;
    CMCtl3DChanged();
}

void AddBorderStyle(TCreateParams& Params, TBorderStyle Style, bool Ctl3D)
{
    if (Style != bsSingle)
        return;
    Params.Style |= WS_BORDER;
    // The 3-D edge replaces the plain border, so just one of the two bits is added. RecreateWnd
    // then arrives at a width of 2 with the edge and 1 without it.
    if (NewStyleControls && Ctl3D) {
        Params.Style &= ~WS_BORDER;
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    }
}

void TWinControl::Realign() { AlignChildren(this, WidgetClientRect(this)); }

void TWinControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TWinControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TWinControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TWinControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TWinControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

// False means not handled: wheelEvent then ignores the event and Qt offers it to the parent.
bool TWinControl::DoMouseWheel(TShiftState, int, TPoint) { return false; }

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TWinControl::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

bool TWinControl::HintShow(THintInfo&) { return true; }

// Both moveEvent and resizeEvent come here, so by default OnResize also fires when the control
// only moves. An override that does not call Resize silences OnResize.
void TWinControl::WindowPosChanged() { Resize(); }

void TWinControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TWinControl::WndMessage(int) {}

bool TWinControl::EraseBackground(TDeviceContext& DC)
{
    TCanvas C(&DC);
    C.Brush.Color = color_;
    C.FillRect(ClientRect());
    return true;
}

void TWinControl::PaintInto(TDeviceContext& DC) { EraseBackground(DC); }

bool TWinControl::event(QEvent* E)
{
    if (E->type() == MessageEventType) {
        Guarded([&] { WndMessage(static_cast<TMessageEvent*>(E)->Msg); });
        return true;
    }
    if (E->type() == QEvent::ToolTip) {
        auto* H = static_cast<QHelpEvent*>(E);
        // Qt passes an ignored tooltip event on to the parent widget, so a parent with a hint of
        // its own can still show it over this control.
        if (!showHint_) {
            QToolTip::hideText();
            E->ignore();
            return true;
        }
        THintInfo Info;
        Info.CursorPos = WidgetToClient(H->pos());
        Info.CursorRect = ClientRect();
        Info.HintStr = hint_;
        bool Show = false;
        // HintShow may change the text, the rectangle and the timeout before they are used. Show
        // stays false if the call does not complete, and then no hint appears.
        Guarded([&] { Show = HintShow(Info); });
        if (Show && !Info.HintStr.empty()) {
            // CursorRect is in client coordinates and showText wants widget ones. The tooltip goes
            // away once the mouse leaves this rectangle, so a HintShow that narrows it to one item
            // gets a new hint for the next item.
            const QRect R(ClientToWidget(Point(Info.CursorRect.Left, Info.CursorRect.Top)),
                          QSize(Info.CursorRect.Width(), Info.CursorRect.Height()));
            QToolTip::showText(H->globalPos(), QString::fromStdString(Info.HintStr), this, R, Info.HideTimeout);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    if (E->type() == QEvent::ParentChange) {
        // A fresh key puts the control last in the tab order of its new parent.
        tabKey_ = nextTabKey++;
        ApplyParentFontAndColor();
    }
    return QWidget::event(E);
}

void TWinControl::mousePressEvent(QMouseEvent* E)
{
    Guarded([&] {
        const TPoint P = WidgetToClient(E->position().toPoint());
        if (E->button() == Qt::LeftButton)
            pressedInside_ = true;
        MouseDown(MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), P.X, P.Y);
    });
}

void TWinControl::mouseMoveEvent(QMouseEvent* E)
{
    Guarded([&] {
        const TPoint P = WidgetToClient(E->position().toPoint());
        MouseMove(ShiftStateOf(E->modifiers(), E->buttons()), P.X, P.Y);
    });
}

void TWinControl::mouseReleaseEvent(QMouseEvent* E)
{
    Guarded([&] {
        const TPoint P = WidgetToClient(E->position().toPoint());
        if (E->button() == Qt::LeftButton && pressedInside_) {
            pressedInside_ = false;
            const QPointer<TWinControl> Self(this);
            // Qt keeps sending the mouse to the pressed widget until the release, so the release
            // can lie outside. Dragging off before letting go is then no click, though MouseUp is
            // still called.
            if (PtInRect(ClientRect(), P))
                Click();
            // An OnClick handler may free the control.
            if (!Self)
                return;
        }
        MouseUp(MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), P.X, P.Y);
    });
}

// A left double click runs MouseDown, Click, MouseUp, DblClick, MouseDown with ssDouble, MouseUp.
// The last release finds pressedInside_ false, as this method does not set it.
void TWinControl::mouseDoubleClickEvent(QMouseEvent* E)
{
    Guarded([&] {
        // The second press of a double click: the double click first, then the press itself.
        // Its release is no click: only a plain press starts one.
        const TPoint P = WidgetToClient(E->position().toPoint());
        if (E->button() == Qt::LeftButton) {
            const QPointer<TWinControl> Self(this);
            DblClick();
            if (!Self)
                return;
        }
        MouseDown(MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()) | ssDouble, P.X, P.Y);
    });
}

// True when the focus is on a descendant. Qt offers a key the focused widget ignored to each
// parent in turn, and without this test every control on the way up would treat it as its own.
bool TWinControl::KeyIsPassingBy() const
{
    const QWidget* Focus = QApplication::focusWidget();
    return Focus && Focus != this && isAncestorOf(Focus);
}

// Gives the window its turn before the control sees the key. Return and Escape go to DialogKey
// first, unless the control wants them; then PreviewKey may change the key or set it to 0. True
// tells the caller to stop, because the key is used up or the control is gone.
bool TWinControl::KeyTakenByWindow(Word& Key, TShiftState Shift)
{
    auto* W = dynamic_cast<TWinControl*>(window());
    if (!W)
        return false;
    const QPointer<TWinControl> Self(this);
    if ((Key == VK_RETURN || Key == VK_ESCAPE) && !WantsKey(Key, Shift) && W->DialogKey(Key, Shift, this))
        return true;
    if (!Self)
        return true;
    // A window that has the focus itself gets no preview, since its own KeyDown is about to
    // receive the same key.
    if (W != this) {
        W->PreviewKey(Key, Shift, this);
        // The preview may have used up the key, or freed the control.
        if (Key == 0 || !Self)
            return true;
    }
    return false;
}

void TWinControl::keyPressEvent(QKeyEvent* E)
{
    if (KeyIsPassingBy()) {
        E->ignore();
        return;
    }
    Guarded([&] {
        Word Key = VirtualKeyOf(E->key());
        // QWidget ignores a key it has no use for, so one without a virtual code travels on to the
        // parent. A key with a code stays accepted and ends here, even if no handler is set.
        if (Key == 0) {
            QWidget::keyPressEvent(E);
            return;
        }
        const TShiftState Shift = ShiftStateOf(E->modifiers(), Qt::NoButton);
        // Key is passed by reference, so KeyDown gets the key as PreviewKey left it.
        if (!KeyTakenByWindow(Key, Shift))
            KeyDown(Key, Shift);
    });
}

void TWinControl::keyReleaseEvent(QKeyEvent* E)
{
    if (KeyIsPassingBy()) {
        E->ignore();
        return;
    }
    Guarded([&] {
        Word Key = VirtualKeyOf(E->key());
        if (Key == 0) {
            QWidget::keyReleaseEvent(E);
            return;
        }
        KeyUp(Key, ShiftStateOf(E->modifiers(), Qt::NoButton));
    });
}

void TWinControl::wheelEvent(QWheelEvent* E)
{
    Guarded([&] {
        const TPoint P = WidgetToClient(E->position().toPoint());
        if (!DoMouseWheel(ShiftStateOf(E->modifiers(), E->buttons()), E->angleDelta().y(), P))
            E->ignore();
    });
}

void TWinControl::focusInEvent(QFocusEvent* E)
{
    Guarded([&] {
        QWidget::focusInEvent(E);
        const QPointer<TWinControl> Self(this);
        WMSetFocus();
        if (!Self)
            return;
        // Enter and exit are about the focus moving between controls; a window being
        // activated or a popup closing leaves the focused control as it was.
        if (!FocusStaysInWindow(E->reason()))
            DoEnter();
    });
}

void TWinControl::focusOutEvent(QFocusEvent* E)
{
    Guarded([&] {
        QWidget::focusOutEvent(E);
        const QPointer<TWinControl> Self(this);
        WMKillFocus();
        if (!Self)
            return;
        if (!FocusStaysInWindow(E->reason()))
            DoExit();
    });
}

void TWinControl::enterEvent(QEnterEvent* E)
{
    Guarded([&] {
        QWidget::enterEvent(E);
        MouseEnter();
    });
}

void TWinControl::leaveEvent(QEvent* E)
{
    Guarded([&] {
        QWidget::leaveEvent(E);
        MouseLeave();
    });
}

void TWinControl::resizeEvent(QResizeEvent* E)
{
    Guarded([&] {
        QWidget::resizeEvent(E);
        // The children are placed first, so an OnResize handler finds them at their new bounds.
        Realign();
        WindowPosChanged();
    });
}

void TWinControl::moveEvent(QMoveEvent* E)
{
    Guarded([&] {
        QWidget::moveEvent(E);
        WindowPosChanged();
    });
}

// Fills the whole widget straight from color_, without going through EraseBackground or PaintInto;
// overriding those does not change what a plain TWinControl shows on screen.
void TWinControl::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const TColor Rgb = ColorToRGB(color_);
    P.fillRect(rect(), QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)));
    PaintBorder(P);
}

void TWinControl::childEvent(QChildEvent* E)
{
    QWidget::childEvent(E);
    // The child may still be under construction here, with only its QObject or QWidget part in
    // place, so a cast to TWinControl could fail. The type is therefore tested later, in
    // eventFilter.
    if (E->added() && E->child()->isWidgetType())
        E->child()->installEventFilter(this);
    if (E->added() || E->removed())
        Realign();
}

bool TWinControl::eventFilter(QObject* Watched, QEvent* E)
{
    // The Qt widget that a standard control wraps gets the focus and the keys in its place:
    // the window takes its part of the key as it does for a control focused itself.
    if (E->type() == QEvent::KeyPress && Watched->parent() == this && !dynamic_cast<TWinControl*>(Watched)) {
        // Child TWinControls are left out above because their own keyPressEvent already asks the
        // window; otherwise it would see each key twice. Only a key used up has an effect here: if
        // PreviewKey changes it to another key, the wrapped widget still gets the original event.
        const auto* K = static_cast<QKeyEvent*>(E);
        bool Taken = false;
        Guarded([&] {
            Word Key = VirtualKeyOf(K->key());
            Taken = Key != 0 && KeyTakenByWindow(Key, ShiftStateOf(K->modifiers(), Qt::NoButton));
        });
        if (Taken)
            return true;
    }
    // Showing or hiding an aligned child changes the room left to its siblings.
    const bool Shown = E->type() == QEvent::ShowToParent || E->type() == QEvent::HideToParent;
    // The cast holds because childEvent installs this filter on widgets only. An unaligned child
    // takes no room from the others, so its showing or hiding needs no realigning.
    if (Shown && Watched->parent() == this && WidgetAlign(static_cast<QWidget*>(Watched)) != alNone)
        Realign();
    return QWidget::eventFilter(Watched, E);
}

void TWinControl::PaintBorder(QPainter& P)
{
    auto Q = [](TColor C) {
        const TColor Rgb = ColorToRGB(C);
        return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
    };
    const int W = width(), H = height();
    if (borderWidth_ == 1) {
        P.setPen(Q(clWindowFrame));
        // A one-pixel pen draws on both end coordinates, so a widget 100 wide needs W - 1 = 99 to
        // cover pixels 0 to 99.
        P.drawRect(0, 0, W - 1, H - 1);
    } else if (borderWidth_ == 2) {
        // A sunken edge: dark lines top and left, light lines bottom and right.
        P.fillRect(0, 0, W, 1, Q(clBtnShadow));
        P.fillRect(0, 0, 1, H, Q(clBtnShadow));
        P.fillRect(0, H - 1, W, 1, Q(clBtnHighlight));
        P.fillRect(W - 1, 0, 1, H, Q(clBtnHighlight));
        // The second ring lies one pixel further in: for 100 by 50 it runs from 1 to 98 across and
        // 1 to 48 down. In both rings the light lines are drawn last and so take the top right and
        // bottom left corners.
        P.fillRect(1, 1, W - 2, 1, Q(cl3DDkShadow));
        P.fillRect(1, 1, 1, H - 2, Q(cl3DDkShadow));
        P.fillRect(1, H - 2, W - 2, 1, Q(cl3DLight));
        P.fillRect(W - 2, 1, 1, H - 2, Q(cl3DLight));
    }
}

TCustomControl::TCustomControl(QWidget* Parent) : TWinControl(Parent)
{
    // The control paints every pixel of its client area itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(TDeviceContext& DC)
{
    const TCanvasBinding Binding(canvas_, DC);
    Paint();
}

// The DC may be the back buffer of paintEvent or one handed to PaintParentSurface, so Paint must
// not assume that it draws on the screen.
void TCustomControl::PaintInto(TDeviceContext& DC)
{
    EraseBackground(DC);
    PaintWindow(DC);
}

void TCustomControl::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    // An empty client area needs no buffer, but the border is still painted. The buffer covers the
    // client area alone, with its origin at the client corner.
    if (ClientWidth() > 0 && ClientHeight() > 0) {
        backBuffer_.SetSize(ClientWidth(), ClientHeight());
        backBuffer_.DC().Reset();
        // An error report cannot open inside a paint; it is shown once the paint is over.
        Guarded([&] { PaintInto(backBuffer_.DC()); }, true);
        // A 32-bit copy: the toolkit would convert the 24-bit buffer on its thread pool.
        P.drawImage(ClientToWidget(Point(0, 0)), backBuffer_.CopyToRgb32(paintCopy_));
    }
    PaintBorder(P);
}

// Draws in the parent's own coordinates and does not shift DC, so a child that wants the part
// behind it has to set the offset beforehand. A TCustomControl as parent runs its whole Paint for
// this.
void PaintParentSurface(QWidget* Parent, TDeviceContext& DC)
{
    if (!Parent)
        return;
    if (auto* C = dynamic_cast<TWinControl*>(Parent)) {
        C->PaintInto(DC);
        return;
    }
    TCanvas Canvas(&DC);
    const QColor Bg = Parent->palette().color(Parent->backgroundRole());
    Canvas.Brush.Color = RGB(Bg.red(), Bg.green(), Bg.blue());
    Canvas.FillRect(Rect(0, 0, Parent->width(), Parent->height()));
}

// Override this to keep Return or Escape for the control; KeyTakenByWindow asks before it offers
// either key to DialogKey.
bool TWinControl::WantsKey(Word, TShiftState) const { return false; }

void TWinControl::PreviewKey(Word&, TShiftState, TWinControl*) {}

bool TWinControl::DialogKey(Word, TShiftState, TWinControl*) { return false; }

// The list includes this control itself, unless it is a window: windows have a parent but no place
// in its tab order.
std::vector<TWinControl*> TWinControl::TabSiblings() const
{
    std::vector<TWinControl*> S;
    if (const QWidget* P = parentWidget())
        for (QObject* O : P->children())
            if (auto* C = dynamic_cast<TWinControl*>(O); C && !C->isWindow())
                S.push_back(C);
    std::stable_sort(S.begin(), S.end(), [](const TWinControl* A, const TWinControl* B) { return A->tabKey_ < B->tabKey_; });
    return S;
}

int TWinControl::TabOrder() const
{
    const std::vector<TWinControl*> S = TabSiblings();
    const auto I = std::find(S.begin(), S.end(), this);
    return I == S.end() ? 0 : static_cast<int>(I - S.begin());
}

void TWinControl::SetTabOrder(int V)
{
    std::vector<TWinControl*> S = TabSiblings();
    S.erase(std::remove(S.begin(), S.end(), this), S.end());
    // V counts places in the list without this control. With A, B, C, setting C to 0 gives C, A,
    // B; a V beyond the end puts it last and a negative one first.
    S.insert(S.begin() + std::clamp(V, 0, static_cast<int>(S.size())), this);
    for (std::size_t I = 0; I < S.size(); ++I) {
        // Keys are renumbered from 0. A control created later still sorts last, because nextTabKey
        // has counted every control made and so is never below the number of siblings.
        S[I]->tabKey_ = I;
        // Tab follows Qt's own focus chain and not tabKey_, so each neighbouring pair is linked
        // there in the same order.
        if (I > 0)
            QWidget::setTabOrder(S[I - 1], S[I]);
    }
}

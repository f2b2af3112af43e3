#include "platform/Controls.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "platform/Forms.h"

namespace {

const QEvent::Type MessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(int Msg) : QEvent(MessageEventType), Msg(Msg) {}
    int Msg;
};

constexpr const char* AlignProp = "tAlign";
constexpr const char* AnchorsProp = "tAnchors";
constexpr const char* AnchorRightProp = "tAnchorRight";
constexpr const char* AnchorBottomProp = "tAnchorBottom";

TAlign AlignOf(const QWidget* W) { return static_cast<TAlign>(W->property(AlignProp).toInt()); }

TAnchors AnchorsOf(const QWidget* W)
{
    const QVariant V = W->property(AnchorsProp);
    return V.isValid() ? V.toUInt() : (akLeft | akTop);
}

// The client rectangle of a widget in its own widget pixels (inside a control's border).
TRect ClientRectOf(const QWidget* W)
{
    if (const auto* C = dynamic_cast<const TWinControl*>(W)) {
        const int B = C->WindowEdgeWidth();
        return Rect(B, B, B + C->ClientWidth(), B + C->ClientHeight());
    }
    return Rect(0, 0, W->width(), W->height());
}

void RememberAnchorDistances(QWidget* W)
{
    const QWidget* P = W->parentWidget();
    if (!P)
        return;
    const TRect C = ClientRectOf(P);
    W->setProperty(AnchorRightProp, C.Right - (W->x() + W->width()));
    W->setProperty(AnchorBottomProp, C.Bottom - (W->y() + W->height()));
}

void RealignParentOf(QWidget* W)
{
    if (W->parentWidget())
        AlignChildren(W->parentWidget(), ClientRectOf(W->parentWidget()));
}

// Parents whose children are being laid out right now; a child's own children may still be
// laid out meanwhile, but a parent is never re-entered.
std::vector<const QWidget*> aligningParents;

bool IsAligning(const QWidget* P) { return std::find(aligningParents.begin(), aligningParents.end(), P) != aligningParents.end(); }

Qt::CursorShape ShapeOf(TCursor C)
{
    switch (C) {
    case crHSplit:
    case crSizeWE:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crDefault:
    case crArrow:
        break;
    }
    return Qt::ArrowCursor;
}

bool FocusStaysInWindow(Qt::FocusReason R) { return R == Qt::ActiveWindowFocusReason || R == Qt::PopupFocusReason; }

TMouseButton ButtonOf(Qt::MouseButton B)
{
    if (B == Qt::RightButton)
        return mbRight;
    if (B == Qt::MiddleButton)
        return mbMiddle;
    return mbLeft;
}

} // namespace

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
    TShiftState S;
    if (Modifiers & Qt::ShiftModifier)
        S |= ssShift;
    if (Modifiers & Qt::AltModifier)
        S |= ssAlt;
    if (Modifiers & Qt::ControlModifier)
        S |= ssCtrl;
    if (Buttons & Qt::LeftButton)
        S |= ssLeft;
    if (Buttons & Qt::RightButton)
        S |= ssRight;
    if (Buttons & Qt::MiddleButton)
        S |= ssMiddle;
    return S;
}

Word VirtualKeyOf(int K)
{
    if (K >= Qt::Key_A && K <= Qt::Key_Z)
        return static_cast<Word>('A' + (K - Qt::Key_A));
    if (K >= Qt::Key_0 && K <= Qt::Key_9)
        return static_cast<Word>('0' + (K - Qt::Key_0));
    if (K >= Qt::Key_F1 && K <= Qt::Key_F24)
        return static_cast<Word>(VK_F1 + (K - Qt::Key_F1));
    switch (K) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

void SetWidgetAlign(QWidget* W, TAlign A)
{
    W->setProperty(AlignProp, static_cast<int>(A));
    RealignParentOf(W);
}

void SetWidgetAnchors(QWidget* W, TAnchors A)
{
    W->setProperty(AnchorsProp, A);
    RememberAnchorDistances(W);
}

void SetWidgetBounds(QWidget* W, int L, int T, int Width, int Height)
{
    const QWidget* P = W->parentWidget();
    const TRect C = P ? ClientRectOf(P) : TRect{};
    W->setGeometry(L + C.Left, T + C.Top, std::max(Width, 0), std::max(Height, 0));
    if (P && IsAligning(P))
        return;
    RememberAnchorDistances(W);
    if (AlignOf(W) != alNone)
        RealignParentOf(W);
}

void AlignChildren(QWidget* Parent, TRect R)
{
    if (IsAligning(Parent))
        return;
    aligningParents.push_back(Parent);
    std::vector<QWidget*> ByKind[6];
    for (QObject* O : Parent->children()) {
        auto* W = qobject_cast<QWidget*>(O);
        if (!W || W->isWindow())
            continue;
        // A hidden control gives up its aligned place, but keeps following its anchors so that
        // it shows up in the right place.
        const TAlign A = AlignOf(W);
        if (A == alNone || !W->isHidden())
            ByKind[static_cast<int>(A)].push_back(W);
    }
    // Within one kind, the control nearest to its edge goes first, ties in creation order.
    std::stable_sort(ByKind[1].begin(), ByKind[1].end(), [](QWidget* A, QWidget* B) { return A->y() < B->y(); });
    std::stable_sort(ByKind[2].begin(), ByKind[2].end(), [](QWidget* A, QWidget* B) { return A->y() + A->height() > B->y() + B->height(); });
    std::stable_sort(ByKind[3].begin(), ByKind[3].end(), [](QWidget* A, QWidget* B) { return A->x() < B->x(); });
    std::stable_sort(ByKind[4].begin(), ByKind[4].end(), [](QWidget* A, QWidget* B) { return A->x() + A->width() > B->x() + B->width(); });

    const TRect Client = R;
    for (QWidget* W : ByKind[1]) {
        W->setGeometry(R.Left, R.Top, std::max(R.Width(), 0), W->height());
        R.Top += W->height();
    }
    for (QWidget* W : ByKind[2]) {
        W->setGeometry(R.Left, R.Bottom - W->height(), std::max(R.Width(), 0), W->height());
        R.Bottom -= W->height();
    }
    for (QWidget* W : ByKind[3]) {
        W->setGeometry(R.Left, R.Top, W->width(), std::max(R.Height(), 0));
        R.Left += W->width();
    }
    for (QWidget* W : ByKind[4]) {
        W->setGeometry(R.Right - W->width(), R.Top, W->width(), std::max(R.Height(), 0));
        R.Right -= W->width();
    }
    for (QWidget* W : ByKind[5])
        W->setGeometry(R.Left, R.Top, std::max(R.Width(), 0), std::max(R.Height(), 0));

    // Right and bottom anchors keep the distance to the parent's edges.
    for (QWidget* W : ByKind[0]) {
        const TAnchors A = AnchorsOf(W);
        if ((A & (akRight | akBottom)) == 0)
            continue;
        int L = W->x(), T = W->y(), Wd = W->width(), H = W->height();
        const int DR = W->property(AnchorRightProp).toInt();
        const int DB = W->property(AnchorBottomProp).toInt();
        if (A & akRight) {
            if (A & akLeft)
                Wd = std::max(0, Client.Right - DR - L);
            else
                L = Client.Right - DR - Wd;
        }
        if (A & akBottom) {
            if (A & akTop)
                H = std::max(0, Client.Bottom - DB - T);
            else
                T = Client.Bottom - DB - H;
        }
        W->setGeometry(L, T, Wd, H);
    }
    aligningParents.erase(std::find(aligningParents.begin(), aligningParents.end(), Parent));
}

TWinControl::TWinControl(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    if (auto* P = ParentControl()) {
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
    return x() - (P ? ClientRectOf(P).Left : 0);
}

int TWinControl::Top() const
{
    const QWidget* P = parentWidget();
    return y() - (P ? ClientRectOf(P).Top : 0);
}

void TWinControl::SetBounds(int L, int T, int W, int H) { SetWidgetBounds(this, L, T, W, H); }

void TWinControl::SetClientSize(int W, int H) { SetBounds(Left(), Top(), W + 2 * borderWidth_, H + 2 * borderWidth_); }

TPoint TWinControl::ScreenToClient(TPoint P) const { return WidgetToClient(mapFromGlobal(QPoint(P.X, P.Y))); }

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

void TWinControl::ApplyParentFontAndColor()
{
    const TWinControl* P = ParentControl();
    if (!P)
        return;
    if (parentFont_) {
        font_ = P->Font();
        QWidget::setFont(font_.ToQFont());
    }
    if (parentColor_)
        color_ = P->Color();
    update();
}

void TWinControl::SetTabStop(bool V)
{
    tabStop_ = V;
    setFocusPolicy(V ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::SetFocus() { setFocus(Qt::OtherFocusReason); }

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
    setCursor(QCursor(ShapeOf(C)));
}

void TWinControl::PostMessage(int Msg) { QCoreApplication::postEvent(this, new TMessageEvent(Msg)); }

void TWinControl::CreateParams(TCreateParams& Params) { (void)Params; }

void TWinControl::RecreateWnd()
{
    TCreateParams P;
    CreateParams(P);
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
    if (NewStyleControls && Ctl3D) {
        Params.Style &= ~WS_BORDER;
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    }
}

void TWinControl::Realign() { AlignChildren(this, ClientRectOf(this)); }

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
        Guarded([&] { Show = HintShow(Info); });
        if (Show && !Info.HintStr.empty()) {
            const QRect R(ClientToWidget(Point(Info.CursorRect.Left, Info.CursorRect.Top)),
                          QSize(Info.CursorRect.Width(), Info.CursorRect.Height()));
            QToolTip::showText(H->globalPos(), QString::fromStdString(Info.HintStr), this, R, Info.HideTimeout);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    if (E->type() == QEvent::ParentChange)
        ApplyParentFontAndColor();
    return QWidget::event(E);
}

void TWinControl::mousePressEvent(QMouseEvent* E)
{
    Guarded([&] {
        const TPoint P = WidgetToClient(E->position().toPoint());
        if (E->button() == Qt::LeftButton)
            pressedInside_ = true;
        MouseDown(ButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), P.X, P.Y);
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
            if (PtInRect(ClientRect(), P))
                Click();
        }
        MouseUp(ButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), P.X, P.Y);
    });
}

void TWinControl::mouseDoubleClickEvent(QMouseEvent* E)
{
    Guarded([&] {
        // The second press of a double click: the double click first, then the press itself.
        // Its release is no click: only a plain press starts one.
        const TPoint P = WidgetToClient(E->position().toPoint());
        if (E->button() == Qt::LeftButton)
            DblClick();
        MouseDown(ButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()) | ssDouble, P.X, P.Y);
    });
}

bool TWinControl::KeyIsPassingBy() const
{
    const QWidget* Focus = QApplication::focusWidget();
    return Focus && Focus != this && isAncestorOf(Focus);
}

void TWinControl::keyPressEvent(QKeyEvent* E)
{
    if (KeyIsPassingBy()) {
        E->ignore();
        return;
    }
    Guarded([&] {
        Word Key = VirtualKeyOf(E->key());
        if (Key == 0) {
            QWidget::keyPressEvent(E);
            return;
        }
        const TShiftState Shift = ShiftStateOf(E->modifiers(), Qt::NoButton);
        if (auto* F = dynamic_cast<TForm*>(window()); F && F != this && F->KeyPreview() && F->OnKeyDown) {
            F->OnKeyDown(F, Key, Shift);
            if (Key == 0)
                return;
        }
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
        WMSetFocus();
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
        WMKillFocus();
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
    if (E->added() && E->child()->isWidgetType())
        E->child()->installEventFilter(this);
    if (E->added() || E->removed())
        Realign();
}

bool TWinControl::eventFilter(QObject* Watched, QEvent* E)
{
    // Showing or hiding an aligned child changes the room left to its siblings.
    const bool Shown = E->type() == QEvent::ShowToParent || E->type() == QEvent::HideToParent;
    if (Shown && Watched->parent() == this && AlignOf(static_cast<QWidget*>(Watched)) != alNone)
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
        P.drawRect(0, 0, W - 1, H - 1);
    } else if (borderWidth_ == 2) {
        // A sunken edge: dark lines top and left, light lines bottom and right.
        P.fillRect(0, 0, W, 1, Q(clBtnShadow));
        P.fillRect(0, 0, 1, H, Q(clBtnShadow));
        P.fillRect(0, H - 1, W, 1, Q(clBtnHighlight));
        P.fillRect(W - 1, 0, 1, H, Q(clBtnHighlight));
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

void TCustomControl::PaintInto(TDeviceContext& DC)
{
    EraseBackground(DC);
    PaintWindow(DC);
}

void TCustomControl::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    if (ClientWidth() > 0 && ClientHeight() > 0) {
        backBuffer_.SetSize(ClientWidth(), ClientHeight());
        backBuffer_.DC().Reset();
        // An error report cannot open inside a paint; it is shown once the paint is over.
        Guarded([&] { PaintInto(backBuffer_.DC()); }, true);
        P.drawImage(ClientToWidget(Point(0, 0)), backBuffer_.AsQImage());
    }
    PaintBorder(P);
}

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

bool TWinControl::WantsKey(Word, TShiftState) const { return false; }

int TWinControl::TabOrder() const { return tabOrder_; }

void TWinControl::SetTabOrder(int V) { tabOrder_ = V; }
